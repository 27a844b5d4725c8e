// What reaches assistive technology beyond each control's own name: the roles Qt
// would get wrong, the line said after each press, the help text's caret.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include "Unit1.h"
#include "Unit2.h"
#include "accessibility.h"
#include "ansi.h"
#include "fakes.h"
#include "helptext.h"
#include "numbering.h"
#include "prose.h"

using namespace Qt::StringLiterals;

using namespace Qt::StringLiterals;

namespace veliron {
namespace {

QAccessibleInterface* Iface(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

TEST(Announcement, RolesTheBusNeeds) {
  testing::FakePlatform platform;
  TForm1 form(platform);
  EXPECT_EQ(Iface(&form)->role(), QAccessible::Window);
  auto* announcer = form.findChild<TAnnouncer*>();
  ASSERT_NE(announcer, nullptr);
  // a notice in a status bar: said without the word for its role
  EXPECT_EQ(Iface(announcer)->role(), QAccessible::StatusBar);
  EXPECT_EQ(Iface(announcer->Notice())->role(), QAccessible::Notification);
  EXPECT_EQ(Iface(announcer->Notice())->parent()->object(), announcer);
  // a child widget that is not a window keeps Qt's own role
  EXPECT_EQ(Iface(form.ClientArea())->role(), QAccessible::Client);

  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // What a reader calls the window, once it is on screen (Qt 6.11 names a window only then).
  EXPECT_EQ(Iface(&form)->text(QAccessible::Name), "Велирон");
  for (QWidget* w : {static_cast<QWidget*>(announcer), static_cast<QWidget*>(announcer->Notice())}) {
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->size().isEmpty());  // never drawn
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
  }
}

TEST(Announcement, EachPressSaysWhatItShowed) {
  testing::FakePlatform platform;
  TForm1 form(platform);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const auto said = [&] { return Iface(form.findChild<TAnnouncer*>()->Notice())->text(QAccessible::Name); };

  struct Toss {
    int coin1, coin2, coin3;
    const char* expect;
  };
  // the line first, then the coins, in sentences with no mark a reader would name
  const Toss tosses[] = {
      {1, 0, 1, "Первая сплошная. Орёл, решка, орёл."},
      {0, 0, 0, "Вторая прерванная. Решка, решка, решка."},
      // the same faces as the toss before still count: the pictures stay, the line is new
      {0, 0, 0, "Третья прерванная. Решка, решка, решка."},
      {1, 1, 1, "Четвёртая сплошная. Орёл, орёл, орёл."},
      {0, 1, 0, "Пятая прерванная. Решка, орёл, решка."},
      {1, 1, 0, "Шестая сплошная, номер %1. Орёл, орёл, решка."},
  };
  QString sixth;
  for (const Toss& t : tosses) {
    platform.counter = testing::SeedFor(t.coin1, t.coin2, t.coin3);
    form.Button1Click();
    sixth = said();
    if (&t != &tosses[5]) {
      EXPECT_EQ(said(), QString::fromUtf8(t.expect)) << t.expect;
    }
  }

  form.Button1Click();
  const std::int32_t hexagram = form.Divination().State().hexagram;
  ASSERT_GE(hexagram, 1);
  // the number said after the sixth toss is that of the reading the next press shows
  EXPECT_EQ(sixth, QString::fromUtf8(tosses[5].expect).arg(hexagram));
  EXPECT_EQ(said(), FromAnsi(Spoken(readingtext(hexagram))));

  form.Button1Click();
  EXPECT_EQ(said(), FromAnsi(Spoken(InstructionsText())));

  platform.counter = testing::SeedFor(0, 1, 1);
  form.Button1Click();  // a new divination, and its first toss
  EXPECT_EQ(said(), "Первая сплошная. Решка, орёл, орёл.");
}

// What the notice said when a widget took the focus.
class FocusWitness : public QObject {
  Q_OBJECT

 public:
  FocusWitness(QWidget* watched, QWidget* notice) : notice_(notice) { watched->installEventFilter(this); }
  QStringList said_at_focus;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) said_at_focus << Iface(notice_)->text(QAccessible::Name);
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* notice_;
};

// At start-up the instructions are said once, after the window's activation has
// put the focus on the main button, and not again when the window is active again.
TEST(Announcement, InstructionsAreSaidOnceAtStartUp) {
  testing::FakePlatform platform;
  TForm1 form(platform);
  TNotice* notice = form.findChild<TAnnouncer*>()->Notice();
  const auto said = [&] { return Iface(notice)->text(QAccessible::Name); };
  const FocusWitness witness(form.Button1, notice);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QCoreApplication::processEvents();
  EXPECT_EQ(said(), FromAnsi(Spoken(InstructionsText())));
  EXPECT_EQ(witness.said_at_focus, QStringList({QString()})) << "said before the button had the focus";

  // a line said since, and the instructions still on show: the next activation says nothing
  form.findChild<TAnnouncer*>()->Announce(u"строка"_s);
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QCoreApplication::processEvents();
  ASSERT_TRUE(form.Label4->isVisible());
  EXPECT_EQ(said(), "строка") << "said again at the next activation";
}

// The arrows move by the screen's lines for the eye, and by spoken lines only while
// a screen reader listens; either way the text stays read-only.
TEST(Announcement, HelpTextIsReadLineByLineAndStaysReadOnly) {
  struct Case {
    bool listening;
    int after_down, after_up;  // the caret's block after Down, Down and after Up
  };
  // a line of spaces, then the title; for a listener the title's line and the next paragraph's
  for (const Case c : {Case{false, 2, 1}, Case{true, 26, 21}}) {
    TForm2 help;
    help.Speaker1->Listening = [&c] { return c.listening; };
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
    help.Memo1->setFocus();
    const QString text = help.Memo1->toPlainText();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(help.Memo1->textCursor().blockNumber(), 0);
    QTest::keyClick(help.Memo1, Qt::Key_Down);
    QTest::keyClick(help.Memo1, Qt::Key_Down);
    EXPECT_EQ(help.Memo1->textCursor().blockNumber(), c.after_down) << "listening " << c.listening;
    QTest::keyClick(help.Memo1, Qt::Key_Up);
    EXPECT_EQ(help.Memo1->textCursor().blockNumber(), c.after_up) << "listening " << c.listening;
    QTest::keyClick(help.Memo1, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(help.Memo1->textCursor().hasSelection());
    QTest::keyClicks(help.Memo1, u"abc"_s);
    QTest::keyClick(help.Memo1, Qt::Key_Delete);
    QTest::keyClick(help.Memo1, Qt::Key_Backspace);
    EXPECT_TRUE(help.Memo1->isReadOnly());
    EXPECT_EQ(help.Memo1->toPlainText(), text);
  }
}

// The line a screen reader reads at the caret, as it asks for it: at the very
// end of the text it asks for the line of the last character, or hears an empty
// line when that is a line break.
QString LineAtCaret(QPlainTextEdit* memo) {
  QAccessibleTextInterface* t = Iface(memo)->textInterface();
  int offset = t->cursorPosition();
  if (offset == t->characterCount()) {
    offset = std::max(0, offset - 1);
    if (t->text(offset, offset + 1) == u"\n"_s) return QString();
  }
  int start = 0, end = 0;
  return t->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
}

// The help as a listener takes it: the description once, a line of spaces as
// empty as it looks, and Ctrl+End on the last line with text.
TEST(Announcement, HelpIsHeardAsItReads) {
  TForm2 help;
  help.Speaker1->Listening = [] { return true; };
  help.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
  help.Memo1->setFocus();
  const QString description = Iface(help.Memo1)->text(QAccessible::Description);
  EXPECT_FALSE(description.isEmpty());
  QTest::keyClick(help.Memo1, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), help.Button1);
  QTest::keyClick(help.Button1, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), help.Memo1);
  EXPECT_EQ(Iface(help.Memo1)->text(QAccessible::Description), QString()) << "said again when Tab came back";

  // A listener's arrows go by spoken lines, the screen's caret at each one's start.
  QAccessibleTextInterface* t = Iface(help.Memo1)->textInterface();
  const QStringList spoken = t->text(0, t->characterCount()).split(u'\n');
  ASSERT_GT(spoken.size(), 100);
  EXPECT_TRUE(spoken[0].startsWith(u"Велирон. Книга перемен, по китайски Ицзин, один"_s)) << spoken[0].toStdString();
  const int blocks[] = {0, 21, 26, 38};  // the title, then the paragraphs' first lines
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(LineAtCaret(help.Memo1), spoken[n]) << "spoken line " << n;
    EXPECT_EQ(help.Memo1->textCursor().blockNumber(), blocks[n]) << "spoken line " << n;
    QTest::keyClick(help.Memo1, Qt::Key_Down);
  }
  QTest::keyClick(help.Memo1, Qt::Key_Up);
  EXPECT_EQ(LineAtCaret(help.Memo1), spoken[3]);
  QTest::keyClick(help.Memo1, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(LineAtCaret(help.Memo1), spoken.back());
  EXPECT_TRUE(spoken.back().startsWith(u"64. "_s));
}

// Ctrl+F, a reading's number and Enter: its head selected and said; Esc closes the field alone.
TEST(Announcement, HelpFindsAReadingByItsNumber) {
  TForm2 help;
  help.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
  help.Memo1->setFocus();
  EXPECT_FALSE(help.Find1->isVisible()) << "the first look has no field";
  // made with the window but not shown with it: Orca 43 would say the window again as the help opens
  auto* announcer = help.findChild<TAnnouncer*>();
  ASSERT_NE(announcer, nullptr);
  EXPECT_FALSE(announcer->isVisible());
  QTest::keyClick(help.Memo1, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(help.Find1->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), help.Find1);
  EXPECT_FALSE(help.Find1->geometry().intersects(help.Memo1->geometry()));
  EXPECT_FALSE(help.Find1->geometry().intersects(help.Button1->geometry()));
  for (const char* query : {"47", "47."}) {
    help.Find1->clear();
    QTest::keyClicks(help.Find1, QString::fromUtf8(query));
    QTest::keyClick(help.Find1, Qt::Key_Return);
    EXPECT_EQ(help.Memo1->textCursor().selectedText(), u"47."_s) << query;
    EXPECT_TRUE(help.Memo1->textCursor().block().text().trimmed().startsWith(u"47."_s)) << query;
    const QString said = Iface(help.findChild<TAnnouncer*>()->Notice())->text(QAccessible::Name);
    EXPECT_TRUE(said.startsWith(u"47. "_s)) << said.toStdString();
  }
  // words: the next match on F3, and a word that is not there said so
  help.Find1->setText(u"триграмм"_s);
  QTest::keyClick(help.Find1, Qt::Key_F3);
  const int first = help.Memo1->textCursor().position();
  QTest::keyClick(help.Find1, Qt::Key_Return);
  EXPECT_GT(help.Memo1->textCursor().position(), first);
  help.Find1->setText(u"абвгд"_s);
  QTest::keyClick(help.Find1, Qt::Key_Return);
  EXPECT_EQ(Iface(help.findChild<TAnnouncer*>()->Notice())->text(QAccessible::Name), u"Не найдено."_s);
  // Qt's own announcement needs nothing shown; a notice shown late, Orca 48 says as a notification, its role word first
  EXPECT_EQ(announcer->isVisible(), QT_VERSION < QT_VERSION_CHECK(6, 8, 0));
  QTest::keyClick(help.Find1, Qt::Key_Escape);
  EXPECT_TRUE(help.isVisible()) << "Esc closed the help with the field";
  EXPECT_FALSE(help.Find1->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), help.Memo1);
}

}  // namespace
}  // namespace veliron

#include "announcement_test.moc"
