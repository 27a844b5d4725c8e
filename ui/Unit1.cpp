#include "Unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

#include "Unit2.h"
#include "application.h"

TForm1* Form1 = nullptr;

namespace {

// Picture boxes are graphics to assistive technology, not empty panes.
QAccessibleInterface* PictureBoxAccessibility(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("TImage") && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
  return nullptr;
}

}  // namespace

using veliron::TViewControl;

QString FromAnsi(std::string_view text) {
  static QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
  if (!decoder.isValid()) throw std::runtime_error("Qt has no Windows-1251 codec (it needs ICU)");
  // The captions come from a small fixed set; decoding a reading costs more than its press.
  static QHash<QByteArray, QString> decoded;
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  if (const auto it = decoded.constFind(bytes); it != decoded.constEnd()) return *it;
  QString s = decoder.decode(bytes);
  s.replace(u'\r', u'\n');
  if (decoded.size() > 1024) decoded.clear();  // never more than the program's own texts, but bounded all the same
  decoded.insert(bytes, s);
  return s;
}

TImage::TImage(QWidget* parent, std::shared_ptr<TJPEGImage> picture, bool stretch)
    : QWidget(parent), picture_(std::move(picture)), stretch_(stretch) {
  static const bool installed = (QAccessible::installFactory(PictureBoxAccessibility), true);
  (void)installed;
}

void TImage::paintEvent(QPaintEvent*) {
  TApplication::Guard([this] {
    const QImage& image = picture_->Image();
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretch_) painter.drawImage(rect(), image);
    else painter.drawImage(QPoint(0, 0), image);
  }, TApplication::Report::AfterPaint);
}

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
  setAutoDefault(false);
  setDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
    if (!event->isAutoRepeat()) click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

TLabel::TLabel(QWidget* parent, const QString& caption, const QFont& font, const QColor& color) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAutoFillBackground(true);
  setFont(font);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, color);
  setPalette(p);
  SetCaption(caption);
}

void TLabel::SetCaption(const QString& caption) {
  setText(caption);
  resize(TextSize(caption));
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    sizes_.clear();
    resize(TextSize(text()));
  }
}

// The size a label takes for its text, measured once per text: the label's own
// sizing measures three times, and its captions come from a small fixed set.
QSize TLabel::TextSize(const QString& caption) {
  if (caption.isEmpty()) return {};  // nothing to draw: no need to load the font yet
  if (const auto it = sizes_.constFind(caption); it != sizes_.constEnd()) return *it;
  const QSize size =
      fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, caption).size();
  sizes_.insert(caption, size);
  return size;
}

TForm1::TForm1(veliron::TPlatform& platform, const TPictures& pictures, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      divination_(platform) {
  Form1 = this;
  setWindowTitle(TApplication::Title());
  setFont(WindowFont());
  move(476, 228);
  KeepOuterSize(this, QSize(406, 327));

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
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

  const QColor text = palette().color(QPalette::WindowText);
  QFont bold = WindowFont();
  bold.setBold(true);
  Label7 = new TLabel(client_, QString(), WindowFont(), text);
  Label7->move(8, 16);
  Label1 = new TLabel(client_, QString(), bold, Qt::blue);
  Label1->move(36, 168);
  Label2 = new TLabel(client_, QString(), bold, Qt::blue);
  Label2->move(132, 168);
  Label3 = new TLabel(client_, QString(), bold, Qt::blue);
  Label3->move(228, 168);
  Label4 = new TLabel(client_, QStringLiteral("Label4"), WindowFont(), text);
  Label4->move(8, 16);

  Button1 = new TButton(client_, QStringLiteral("Начать"));
  Button1->setGeometry(304, 192, 75, 25);
  Button2 = new TButton(client_, QStringLiteral("Выход"));
  Button2->setGeometry(304, 256, 75, 25);
  Button3 = new TButton(client_, QStringLiteral("Справка"));
  Button3->setGeometry(304, 224, 75, 25);
  for (auto* b : {Button1, Button2, Button3}) b->raise();
  NameControls();
  DescribeControls();  // buttons lie above pictures and labels
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  Button1->setFocus();

  connect(Button1, &QPushButton::clicked, this, [this] { TApplication::Guard([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { TApplication::Guard([this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { TApplication::Guard([this] { Button3Click(); }); });

  client_->installEventFilter(this);
  FormActivate();  // the creation event
}

// While the user reads the instructions, the labels learn the sizes of every
// caption they can get, one at a time so that input is never held up; laying out
// a reading's text is most of what its press would otherwise cost.
void TForm1::MeasureCaptions(int k) {
  if (k == 0) {
    for (TLabel* coin : {Label1, Label2, Label3})
      for (const char* face : {"орёл", "решка"}) coin->TextSize(QString::fromUtf8(face));
  } else {
    Label7->TextSize(FromAnsi(veliron::readingtext(k)));
  }
  if (k < 64) QTimer::singleShot(0, this, [this, k] { MeasureCaptions(k + 1); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Paint) {
    client_->removeEventFilter(this);
    QTimer::singleShot(0, qApp, [] { TApplication::SetIcon(); });
    QTimer::singleShot(0, this, [this] { MeasureCaptions(0); });
  }
  return QWidget::eventFilter(watched, event);
}

// What a screen reader says of each control; a label's own name is its text.
void TForm1::DescribeControls() {
  const char* coins[3] = {"левая монета", "средняя монета", "правая монета"};
  TImage* faces[6] = {Image1, Image2, Image3, Image4, Image5, Image6};
  for (int i = 0; i < 6; ++i)
    faces[i]->setAccessibleName(QString::fromUtf8(coins[i % 3]) + (i < 3 ? u": решка"_qs : u": орёл"_qs));
  // toss k draws the k-th line from the bottom
  const std::pair<TImage*, const char*> lines[12] = {
      {Image9, "первая"},  {Image8, "вторая"},    {Image7, "третья"},  {Image15, "четвертая"},
      {Image14, "пятая"},  {Image13, "шестая"},   {Image12, "первая"}, {Image11, "вторая"},
      {Image10, "третья"}, {Image18, "четвертая"}, {Image17, "пятая"},  {Image16, "шестая"},
  };
  for (int i = 0; i < 12; ++i)
    lines[i].first->setAccessibleName(QString::fromUtf8(lines[i].second) + u" черта снизу: "_qs +
                                      (i < 6 ? u"сплошная"_qs : u"прерванная"_qs));
  Label1->setAccessibleDescription(u"сторона левой монеты"_qs);
  Label2->setAccessibleDescription(u"сторона средней монеты"_qs);
  Label3->setAccessibleDescription(u"сторона правой монеты"_qs);
  Label4->setAccessibleDescription(u"наставление"_qs);
  Label7->setAccessibleDescription(u"толкование гексаграммы"_qs);
  Button1->setAccessibleDescription(u"бросить монеты или показать толкование"_qs);
  Button2->setAccessibleDescription(u"закрыть программу"_qs);
  Button3->setAccessibleDescription(u"открыть справку"_qs);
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
void TForm1::Button1Click() { Batched([this] { divination_.Button1Click(*this); }); }

void TForm1::Button3Click() {
  auto help = std::make_unique<TForm2>();
  Form2 = help.get();
  help->setWindowTitle(QStringLiteral("\"Велирон\""));
  help->ShowModal();
}

QWidget* TForm1::Control(TViewControl control) const {
  switch (control) {
    case TViewControl::Form1: return const_cast<TForm1*>(this);
    case TViewControl::Button1: return Button1;
    case TViewControl::Label1: return Label1;
    case TViewControl::Label2: return Label2;
    case TViewControl::Label3: return Label3;
    case TViewControl::Label4: return Label4;
    case TViewControl::Label7: return Label7;
    default: break;
  }
  const std::array<TImage*, 18> images = {Image1,  Image2,  Image3,  Image4,  Image5,  Image6,
                                          Image7,  Image8,  Image9,  Image10, Image11, Image12,
                                          Image13, Image14, Image15, Image16, Image17, Image18};
  return images[static_cast<std::size_t>(static_cast<int>(control) - static_cast<int>(TViewControl::Image1))];
}

// Nothing repaints inside a handler, so showing and hiding can wait for its end;
// then a coin face hidden and shown again in one press costs nothing.
template <typename Handler>
void TForm1::Batched(Handler&& handler) {
  struct Apply {
    TForm1& form;
    ~Apply() {
      for (std::size_t i = 0; i < form.wishes_.size(); ++i) {
        if (!form.wishes_[i]) continue;
        form.Control(static_cast<TViewControl>(i))->setVisible(*form.wishes_[i]);
        form.wishes_[i].reset();
      }
      form.batching_ = false;
    }
  };
  batching_ = true;
  const Apply apply{*this};  // also when the handler ends with an error
  handler();
}

void TForm1::SetShown(TViewControl control, bool shown) {
  if (batching_) wishes_[static_cast<std::size_t>(control)] = shown;
  else Control(control)->setVisible(shown);
}

void TForm1::SetCaptionText(TViewControl control, std::string_view text) {
  const QString caption = FromAnsi(text);
  if (control == TViewControl::Button1) Button1->setText(caption);
  else if (auto* label = dynamic_cast<TLabel*>(Control(control))) label->SetCaption(caption);
  else setWindowTitle(caption);
}

std::int32_t TForm1::GetTag(TViewControl control) { return control == TViewControl::Form1 ? Tag : Button1->Tag; }

void TForm1::SetTag(TViewControl control, std::int32_t value) {
  (control == TViewControl::Form1 ? Tag : Button1->Tag) = value;
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) divination_.ReloadTimeFormat();
  QWidget::changeEvent(event);
}

