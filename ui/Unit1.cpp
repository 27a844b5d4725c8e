#include "Unit1.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "Unit2.h"
#include "ansi.h"
#include "application.h"
#include "errorbox.h"
#include "pictures.h"
#include "prose.h"
#include "windowfont.h"
#include "windowkeeper.h"

using namespace Qt::StringLiterals;

TForm1* Form1 = nullptr;

using veliron::TViewControl;

TForm1::TForm1(veliron::TPlatform& platform, const TPictures& pictures, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      divination_(platform) {
  Form1 = this;
  setWindowTitle(ProgramTitle());
  setFont(WindowFont());
  KeepWindow(this, QPoint(476, 228), QSize(406, 327));

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  // No touch panning here; the grab would put every event of a press through the gesture filter.
  scroll_->viewport()->ungrabGesture(Qt::PanGesture);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);
  client_ = new QWidget;
  client_->setMinimumSize(379, 281);  // the controls' extent
  scroll_->setWidget(client_);

  const auto image = [&](int left, int top, int w, int h, const std::shared_ptr<TJPEGImage>& pic) {
    auto* box = new TImage(client_, pic, true);
    box->setGeometry(left, top, w, h);
    return box;
  };
  Image1 = image(8, 188, 92, 92, pictures.tails);
  Image2 = image(104, 188, 92, 92, pictures.tails);
  Image3 = image(200, 188, 92, 92, pictures.tails);
  Image4 = image(8, 188, 92, 92, pictures.heads);
  Image5 = image(104, 188, 92, 92, pictures.heads);
  Image6 = image(200, 188, 92, 92, pictures.heads);
  Image7 = image(32, 112, 80, 15, pictures.solid);
  Image8 = image(32, 128, 80, 15, pictures.solid);
  Image9 = image(32, 144, 80, 15, pictures.solid);
  Image10 = image(32, 112, 80, 15, pictures.broken);
  Image11 = image(32, 128, 80, 15, pictures.broken);
  Image12 = image(32, 144, 80, 15, pictures.broken);
  Image13 = image(32, 48, 80, 15, pictures.solid);
  Image14 = image(32, 64, 80, 15, pictures.solid);
  Image15 = image(32, 80, 80, 15, pictures.solid);
  Image16 = image(32, 48, 80, 15, pictures.broken);
  Image17 = image(32, 64, 80, 15, pictures.broken);
  Image18 = image(32, 80, 80, 15, pictures.broken);

  QFont bold = WindowFont();
  bold.setBold(true);
  Label7 = new TLabel(client_, QString(), WindowFont(), QPalette::WindowText);
  Label7->move(8, 16);
  // The coin captions in the palette's link colour: pure blue in the designed palette.
  Label1 = new TLabel(client_, QString(), bold, QPalette::Link);
  Label1->move(36, 168);
  Label2 = new TLabel(client_, QString(), bold, QPalette::Link);
  Label2->move(132, 168);
  Label3 = new TLabel(client_, QString(), bold, QPalette::Link);
  Label3->move(228, 168);
  // The instructions at once: the design-time caption would be laid out and never seen.
  Label4 = new TLabel(client_, FromAnsi(veliron::InstructionsText()), WindowFont(), QPalette::WindowText);
  Label4->move(8, 16);

  Button1 = new TButton(client_, QStringLiteral("Начать"));
  Button1->setGeometry(304, 192, 75, 25);
  Button2 = new TButton(client_, QStringLiteral("Выход"));
  Button2->setGeometry(304, 256, 75, 25);
  Button3 = new TButton(client_, QStringLiteral("Справка"));
  Button3->setGeometry(304, 224, 75, 25);
  for (auto* b : {Button1, Button2, Button3}) b->raise();
  announcer_ = new TAnnouncer(this);
  announcer_->Greet(Label4);
  NameControls();
  IndexControls();
  Apply(TViewControl::Label7, true);  // the form shows the reading's label, behind the instructions
  // buttons lie above pictures and labels
  DescribeControls([this](TViewControl c) { return Control(c); }, Button1, Button2, Button3);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  Button1->setFocus();

  connect(Button1, &QPushButton::clicked, this, [this] { Guard([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Guard([this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { Guard([this] { Button3Click(); }); });

  AddKeys();
  client_->installEventFilter(this);
  FormActivate();  // the creation event
}

// The desktop's keys: F1 and Ctrl+Q do what "Справка" and "Выход" do, Ctrl+C copies
// the text shown, Ctrl+R says it again; the copy is offered in the text's context menu too.
void TForm1::AddKeys() {
  const auto key = [this](const QList<QKeySequence>& keys, void (TForm1::*handler)()) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    addAction(action);
    return action;
  };
  key({QKeySequence(Qt::Key_F1)}, &TForm1::Button3Click);
  key({QKeySequence(Qt::CTRL | Qt::Key_Q)}, &TForm1::Button2Click);
  key({QKeySequence(Qt::CTRL | Qt::Key_R)}, &TForm1::Repeat);
  copy_ = key(QKeySequence::keyBindings(QKeySequence::Copy), &TForm1::Copy);
  copy_->setText(u"Копировать"_s);
}

// The text in front: the instructions where they are shown, else the reading, if any.
TLabel* TForm1::FrontText() const {
  if (!Label4->isHidden()) return Label4;
  if (!Label7->isHidden() && !Reading().empty()) return Label7;
  return nullptr;
}

QString TForm1::ShownText(bool coins) {
  if (const TLabel* text = FrontText()) return text->accessibleName();
  return PressAnnouncement([this](TViewControl c) { return !Control(c)->isHidden(); },
                           [this](TViewControl c) { return Control(c); }, divination_.ComingHexagram(*this), coins);
}

void TForm1::Copy() {
  const TLabel* text = FrontText();
  const QString copied = !text            ? ShownText(false)
                         : text == Label4 ? FromAnsi(veliron::Prose(veliron::InstructionsText()))
                                          : FromAnsi(veliron::Prose(Reading()));
  if (copied.isEmpty()) return;
  QGuiApplication::clipboard()->setText(copied);
  announcer_->Announce(u"Скопировано."_s);
}

void TForm1::Repeat() { announcer_->Announce(ShownText(true)); }

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  const TLabel* front = FrontText();
  const bool keyboard = event->reason() != QContextMenuEvent::Mouse;
  const auto under = [&](const TLabel* label) {
    return !label->isHidden() && label->rect().contains(label->mapFromGlobal(event->globalPos()));
  };
  if (!front || !(keyboard || under(Label4) || under(Label7))) {
    event->ignore();
    return;
  }
  QMenu menu(this);
  menu.addAction(copy_);
  menu.exec(keyboard ? front->mapToGlobal(QPoint(0, 0)) : event->globalPos());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Paint) {
    client_->removeEventFilter(this);
    QTimer::singleShot(0, qApp, [] { TApplication::SetIcon(); });
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::NameControls() {
  const std::pair<QWidget*, const char*> names[] = {
      {Image1, "Image1"},   {Image2, "Image2"},   {Image3, "Image3"},   {Button1, "Button1"}, {Button2, "Button2"},
      {Image4, "Image4"},   {Image5, "Image5"},   {Image6, "Image6"},   {Image7, "Image7"},   {Image8, "Image8"},
      {Image9, "Image9"},   {Image10, "Image10"}, {Image11, "Image11"}, {Image12, "Image12"}, {Image13, "Image13"},
      {Image14, "Image14"}, {Image15, "Image15"}, {Image16, "Image16"}, {Image17, "Image17"}, {Image18, "Image18"},
      {Button3, "Button3"}, {Label7, "Label7"},   {Label1, "Label1"},   {Label2, "Label2"},   {Label3, "Label3"},
      {Label4, "Label4"}};
  for (const auto& [w, name] : names) w->setObjectName(QLatin1String(name));
  setObjectName(QStringLiteral("Form1"));
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::Button2Click() { close(); }
void TForm1::FormActivate() { divination_.FormActivate(*this); }
void TForm1::Button1Click() {
  Batched([this] { divination_.Button1Click(*this); });
}

void TForm1::Button3Click() {
  auto help = std::make_unique<TForm2>();
  Form2 = help.get();
  help->setWindowTitle(QStringLiteral("\"Велирон\""));
  KeepBeside(help.get(), this);
  // The main window's dialog: kept above it, and treated so by the window manager.
  help->winId();
  if (QWindow* own = windowHandle()) help->windowHandle()->setTransientParent(own);
  help->ShowModal();
}

// The view names controls by number; the window looks them up in one table.
void TForm1::IndexControls() {
  const std::pair<TViewControl, QWidget*> controls[] = {
      {TViewControl::Form1, this},    {TViewControl::Button1, Button1}, {TViewControl::Label1, Label1},
      {TViewControl::Label2, Label2}, {TViewControl::Label3, Label3},   {TViewControl::Label4, Label4},
      {TViewControl::Label7, Label7},
  };
  for (const auto& [control, widget] : controls) controls_[static_cast<std::size_t>(control)] = widget;
  const std::array<TImage*, 18> images = {Image1,  Image2,  Image3,  Image4,  Image5,  Image6,
                                          Image7,  Image8,  Image9,  Image10, Image11, Image12,
                                          Image13, Image14, Image15, Image16, Image17, Image18};
  for (int n = 1; n <= 18; ++n)
    controls_[static_cast<std::size_t>(veliron::ImageControl(n))] = images[static_cast<std::size_t>(n - 1)];
}

// Showing and hiding wait for the handler's end, so that the announcer hears the
// press's net change: a coin face hidden and shown again in one press is said as shown.
template <typename Handler>
void TForm1::Batched(Handler&& handler) {
  struct Apply {
    TForm1& form;
    void operator()() const {
      std::array<bool, kControlCount> shown{};
      for (std::size_t i = 0; i < kControlCount; ++i) {
        auto& wish = form.wishes_[i];
        if (!wish) continue;
        shown[i] = *wish;
        form.Apply(static_cast<TViewControl>(i), *wish);
        wish.reset();
      }
      form.batching_ = false;
      // a screen reader hears what the press showed, the faces again included
      form.announcer_->Announce(PressAnnouncement([&](TViewControl c) { return shown[static_cast<std::size_t>(c)]; },
                                                  [&](TViewControl c) { return form.Control(c); },
                                                  form.divination_.ComingHexagram(form)));
    }
  };
  batching_ = true;
  const Apply apply{*this};
  try {
    handler();
  } catch (...) {
    apply();  // what the press showed before its error, which goes on to the handler's guard
    throw;
  }
  apply();
}

void TForm1::SetShown(TViewControl control, bool shown) {
  if (batching_) wishes_[static_cast<std::size_t>(control)] = shown;
  else Apply(control, shown);
}

// The instructions stand in front of the reading, which stays behind them; they are
// narrower than many of its lines, so it is neither drawn nor offered to a screen
// reader while they show.
void TForm1::Apply(TViewControl control, bool shown) {
  if (control == TViewControl::Label7) reading_behind_ = shown;
  else Control(control)->setVisible(shown);
  if (control == TViewControl::Label7 || control == TViewControl::Label4)
    Label7->setVisible(reading_behind_ && Label4->isHidden());
}

void TForm1::SetCaptionText(TViewControl control, std::string_view text) {
  // Every reading sets the instructions again, every toss a coin's face it often had.
  std::string& had = captions_[static_cast<std::size_t>(control)];
  if (had == text) return;
  const QString caption = FromAnsi(text);
  if (control == TViewControl::Button1) {
    // told only when it changes: a reader says a description change of the focus aloud
    if (const QString does = ButtonDescription(caption); does != Button1->accessibleDescription())
      Button1->setAccessibleDescription(does);
    Button1->setText(caption);
  } else if (control == TViewControl::Form1) setWindowTitle(caption);
  else if (auto* label = qobject_cast<TLabel*>(Control(control))) {
    // The reading and the instructions are heard as prose, not as the lines they are laid out in.
    if (control == TViewControl::Label4 || control == TViewControl::Label7) label->setAccessibleName(SpokenAnsi(text));
    label->SetCaption(caption);
  }
  // a picture box has no caption: nothing to set
  had = text;
}

std::int32_t TForm1::GetTag(TViewControl control) { return control == TViewControl::Form1 ? Tag : Button1->Tag; }

void TForm1::SetTag(TViewControl control, std::int32_t value) {
  (control == TViewControl::Form1 ? Tag : Button1->Tag) = value;
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) divination_.ReloadTimeFormat();
  QWidget::changeEvent(event);
}
