#include "Unit2.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QShortcut>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "accessibility.h"
#include "ansi.h"
#include "errorbox.h"
#include "helptables.h"
#include "helptext.h"
#include "windowfont.h"
#include "windowkeeper.h"

using namespace Qt::StringLiterals;

QPointer<TForm2> Form2;

namespace {

constexpr QSize kOuter(411, 637);  // the frame included

// Said once, when the text first takes the focus: what the text holds that a
// listener cannot take in at a glance.
QString HelpDescription() { return u"Справка о гадании, её таблицы пересказаны словами, в конце все толкования."_s; }

const QStringList& HelpText();

}  // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Справка"));
  setFont(WindowFont());
  setSizeGripEnabled(false);
  KeepWindow(this, QPoint(473, 227), kOuter);

  Memo1 = new QPlainTextEdit(this);
  Speaker1 = new THelpSpeaker(Memo1);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setReadOnly(true);
  // Still read-only, but the arrows move a caret, so that a screen reader reads line by line.
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setAccessibleDescription(HelpDescription());
  Memo1->installEventFilter(this);  // the description goes once the text has had the focus
  Memo1->setTabChangesFocus(true);  // the text and the button are both reached by Tab
  // Short: a reader says it, the role and the read-only state before the first sentence.
  Memo1->setAccessibleName(u"справка"_s);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setWordWrapMode(QTextOption::WordWrap);
  // The text lies directly on the window's colour, whichever palette is in force.
  Memo1->viewport()->setBackgroundRole(QPalette::Window);
  // A memo's tab stops stand every 32 dialog units: eight average characters.
  Memo1->setTabStopDistance(8 * QFontMetricsF(Memo1->font()).averageCharWidth());

  Button1 = new TButton(this, QStringLiteral("Выход"));
  Button1->setAutoDefault(false);
  Button1->setAccessibleDescription(u"закрыть справку"_s);
  // The title without its quotes, which would be read out as words; short, as the text box's name:
  // a reader says both, with their roles and the read-only state, before the first sentence.
  setAccessibleName(u"Велирон"_s);
  setTabOrder(Memo1, Button1);
  connect(Button1, &QPushButton::clicked, this, [this] { Guard([this] { Button1Click(); }); });

  // Hidden: shown with the window, Orca 43 says the window a second time as the help opens. Qt 6.8
  // on announces from the window and never shows it (shown late, Orca 48 would say it as a
  // notification, its role word first, beside the line); before, the first find shows it.
  announcer_ = new TAnnouncer(this);
  announcer_->hide();
  Find1 = new QLineEdit(this);
  Find1->setAccessibleName(u"найти в справке"_s);
  Find1->setAccessibleDescription(u"номер толкования или слова, Enter или F3 ищет дальше, Esc закрывает"_s);
  Find1->hide();
  Find1->installEventFilter(this);  // Enter and Esc belong to the field, not to the dialog
  connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this,
          [this] { Guard([this] { FindOpen(); }); });
  connect(new QShortcut(QKeySequence::FindNext, this), &QShortcut::activated, this,
          [this] { Guard([this] { FindNext(); }); });
  // While a screen reader listens, the help's spoken form is made ahead, the program idle: made as
  // Enter opens the help, it kept Orca 48 waiting at that key for an answer from the program.
  QTimer::singleShot(0, this, [] {
    if (QAccessible::isActive()) THelpSpeaker::Prepare(HelpText());
  });
  // By the frame no smaller than keeps the button whole beside 100 px of text, and three lines of text above it.
  setMinimumSize(kOuter - QSize(398 - 100, 561 - 3 * 13));
  LayOut();
}

// At the designed outer size the text box and the button stand as designed; a window
// larger or smaller by the screen or by its frame stretches the text box by as much,
// and moves the button with its corner.
void TForm2::LayOut() {
  const QMargins margins = FrameMargins(this);
  const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
  const QSize grown = size() - (kOuter - frame);
  Memo1->setGeometry(5, 0, std::max(0, 398 + grown.width()), std::max(0, 561 + grown.height()));
  Button1->setGeometry(312 + grown.width(), 568 + grown.height(), 75, 25);
  Find1->setGeometry(5, 568 + grown.height(), std::max(0, 297 + grown.width()), 25);
}

void TForm2::resizeEvent(QResizeEvent* event) {
  LayOut();
  QDialog::resizeEvent(event);
}

namespace {

// The same text for every window: decoded once. Its tables are spaced for the face
// the layout is drawn for; in another face they are spaced again for that one. A line
// of spaces only shows nothing and is kept empty, so that a screen reader says it is
// empty, as it looks.
const QStringList& HelpText() {
  static const QStringList text = [] {
    QStringList lines;
    for (const auto& line : veliron::HelpLines()) lines << FromAnsi(line);
    if (!WindowFontIsDesigned()) lines = AlignHelpTables(lines, WindowFont());
    for (QString& line : lines)
      if (line.count(u' ') == line.size()) line.clear();
    return lines;
  }();
  return text;
}

}  // namespace

// The text goes in when the window is first shown: the help window of start-up
// is never shown and so never pays for it.
void TForm2::showEvent(QShowEvent* event) {
  if (Memo1->document()->isEmpty()) Speaker1->SetLines(HelpText());
  QDialog::showEvent(event);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Find1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) Guard([this] { FindClose(); });
    if (key == Qt::Key_Return || key == Qt::Key_Enter) Guard([this] { FindNext(); });
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  }
  if (watched == Memo1 && event->type() == QEvent::FocusOut) {
    Memo1->setAccessibleDescription(QString());
    Memo1->removeEventFilter(this);
  }
  return QDialog::eventFilter(watched, event);
}

void TForm2::Button1Click() { close(); }

void TForm2::FindOpen() {
  Find1->show();
  // The focus before the selection: a reader told of a caret in a field not yet focused
  // says that instead of the field. (A shortcut's or Tab's focus selects before it is told.)
  Find1->setFocus(Qt::OtherFocusReason);
  Find1->selectAll();
}

void TForm2::FindNext() {
  const QString found = Speaker1->FindNext(Find1->text());
  announcer_->Announce(found.isEmpty() ? u"Не найдено."_s : found);
}

void TForm2::FindClose() {
  Find1->hide();
  Memo1->setFocus(Qt::OtherFocusReason);
}

int TForm2::ShowModal() {
  const QPointer<QWidget> had_focus = QApplication::focusWidget();
  std::vector<QPointer<QWidget>> disabled;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != this && w->isVisible() && w->isEnabled()) {
      w->setEnabled(false);
      disabled.emplace_back(w);
    }
  }
  const int result = exec();
  for (const auto& w : disabled)
    if (w) w->setEnabled(true);
  // Disabling took the focus from its owner; a closed dialog gives it back.
  if (had_focus && had_focus->isVisible()) {
    had_focus->activateWindow();
    had_focus->setFocus(Qt::OtherFocusReason);
  }
  return result;
}
