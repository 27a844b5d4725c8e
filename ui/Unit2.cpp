#include "Unit2.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "ansi.h"
#include "application.h"
#include "errorbox.h"
#include "helptables.h"
#include "helptext.h"

using namespace Qt::StringLiterals;

QPointer<TForm2> Form2;

namespace {

constexpr QSize kOuter(411, 637);  // the frame included

// Said once, when the text first takes the focus: what the text holds that a
// listener cannot take in at a glance.
QString HelpDescription() { return u"Справка о гадании, её таблицы нарисованы знаками, в конце все толкования."_s; }

}  // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Справка"));
  setFont(WindowFont());
  setSizeGripEnabled(false);
  KeepWindow(this, QPoint(473, 227), kOuter);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setReadOnly(true);
  // Still read-only, but the arrows move a caret, so that a screen reader reads line by line.
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setAccessibleDescription(HelpDescription());
  Memo1->installEventFilter(this);  // the description goes once the text has had the focus
  Memo1->setTabChangesFocus(true);  // the text and the button are both reached by Tab
  Memo1->setAccessibleName(u"текст справки"_s);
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
  // The title's quotes would be read out as words.
  setAccessibleName(u"Велирон, справка"_s);
  setTabOrder(Memo1, Button1);
  connect(Button1, &QPushButton::clicked, this, [this] { Guard([this] { Button1Click(); }); });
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
const QString& HelpText() {
  static const QString text = [] {
    QStringList lines;
    for (const auto& line : veliron::HelpLines()) lines << FromAnsi(line);
    if (!WindowFontIsDesigned()) lines = AlignHelpTables(lines, WindowFont());
    for (QString& line : lines)
      if (line.count(u' ') == line.size()) line.clear();
    return lines.join(u'\n');
  }();
  return text;
}

}  // namespace

// The text goes in when the window is first shown: the help window of start-up
// is never shown and so never pays for it.
void TForm2::showEvent(QShowEvent* event) {
  if (Memo1->document()->isEmpty()) Memo1->setPlainText(HelpText());
  QDialog::showEvent(event);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1 && event->type() == QEvent::FocusOut) {
    Memo1->setAccessibleDescription(QString());
    Memo1->removeEventFilter(this);
  }
  return QDialog::eventFilter(watched, event);
}

void TForm2::Button1Click() { close(); }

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
