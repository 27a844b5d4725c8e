// What reaches assistive technology beyond each control's own name: the roles Qt
// would get wrong, the line said after each press, the help text's caret.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "Unit1.h"
#include "Unit2.h"
#include "accessibility.h"
#include "ansi.h"
#include "fakes.h"
#include "numbering.h"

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
  EXPECT_EQ(Iface(announcer)->role(), QAccessible::Notification);
  // a child widget that is not a window keeps Qt's own role
  EXPECT_EQ(Iface(form.ClientArea())->role(), QAccessible::Client);

  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // What a reader calls the window, once it is on screen (Qt 6.11 names a window only then).
  EXPECT_EQ(Iface(&form)->text(QAccessible::Name), "Велирон");
  EXPECT_TRUE(announcer->isVisible());
  EXPECT_TRUE(announcer->size().isEmpty());  // never drawn
  EXPECT_EQ(announcer->focusPolicy(), Qt::NoFocus);
}

TEST(Announcement, EachPressSaysWhatItShowed) {
  testing::FakePlatform platform;
  TForm1 form(platform);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const auto said = [&] { return Iface(form.findChild<TAnnouncer*>())->text(QAccessible::Name); };

  struct Toss {
    int coin1, coin2, coin3;
    const char* expect;
  };
  const Toss tosses[] = {
      {1, 0, 1, "левая монета: орёл, средняя монета: решка, правая монета: орёл; первая черта снизу: сплошная"},
      {0, 0, 0, "левая монета: решка, средняя монета: решка, правая монета: решка; вторая черта снизу: прерванная"},
      // the same faces as the toss before still count: the pictures stay, the line is new
      {0, 0, 0, "левая монета: решка, средняя монета: решка, правая монета: решка; третья черта снизу: прерванная"},
      {1, 1, 1, "левая монета: орёл, средняя монета: орёл, правая монета: орёл; четвертая черта снизу: сплошная"},
      {0, 1, 0, "левая монета: решка, средняя монета: орёл, правая монета: решка; пятая черта снизу: прерванная"},
      {1, 1, 0,
       "левая монета: орёл, средняя монета: орёл, правая монета: решка; шестая черта снизу: сплошная; "
       "гексаграмма построена"},
  };
  for (const Toss& t : tosses) {
    platform.counter = testing::SeedFor(t.coin1, t.coin2, t.coin3);
    form.Button1Click();
    EXPECT_EQ(said(), QString::fromUtf8(t.expect)) << t.expect;
  }

  form.Button1Click();
  const std::int32_t hexagram = form.Divination().State().hexagram;
  ASSERT_GE(hexagram, 1);
  EXPECT_EQ(said(), FromAnsi(readingtext(hexagram)));

  form.Button1Click();
  EXPECT_EQ(said(), FromAnsi(InstructionsText()));

  platform.counter = testing::SeedFor(0, 1, 1);
  form.Button1Click();  // a new divination, and its first toss
  EXPECT_EQ(said(), "левая монета: решка, средняя монета: орёл, правая монета: орёл; первая черта снизу: сплошная");
}

TEST(Announcement, HelpTextIsReadLineByLineAndStaysReadOnly) {
  TForm2 help;
  help.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
  help.Memo1->setFocus();
  const QString text = help.Memo1->toPlainText();
  ASSERT_FALSE(text.isEmpty());
  EXPECT_EQ(help.Memo1->textCursor().blockNumber(), 0);
  QTest::keyClick(help.Memo1, Qt::Key_Down);
  QTest::keyClick(help.Memo1, Qt::Key_Down);
  EXPECT_EQ(help.Memo1->textCursor().blockNumber(), 2);
  QTest::keyClick(help.Memo1, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_TRUE(help.Memo1->textCursor().hasSelection());
  QTest::keyClicks(help.Memo1, u"abc"_s);
  QTest::keyClick(help.Memo1, Qt::Key_Delete);
  QTest::keyClick(help.Memo1, Qt::Key_Backspace);
  EXPECT_TRUE(help.Memo1->isReadOnly());
  EXPECT_EQ(help.Memo1->toPlainText(), text);
  EXPECT_TRUE(Iface(help.Memo1)->text(QAccessible::Description).contains(u"таблица гексаграмм"_s));
}

}  // namespace
}  // namespace veliron
