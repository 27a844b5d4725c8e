/*
 * Queries the accessible interfaces of the main window's and the help window's widgets and
 * compares names, descriptions, roles and visibility with the Russian wording expected. Read takes
 * one snapshot of a widget as a Said, and the tests take a new one after each step, since a press
 * can change what a widget reports. The main form runs on a fake platform whose counter fixes the
 * first toss, and is driven by calling Button1Click directly. The help window is driven by key
 * events instead.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "Unit1.h"
#include "Unit2.h"
#include "ansi.h"
#include "fakes.h"
#include "numbering.h"
#include "prose.h"

namespace veliron {
namespace {

// A value with all defaults means the widget has no accessible interface. Its invisible is then
// false, so only the empty name and the zero role tell it from a visible widget.
struct Said {
  QString name, description;
  QAccessible::Role role;
  bool invisible;
};

// The interface belongs to Qt's own cache, so it is not deleted here. The strings are copied out,
// and a Said stays as it was when the form moves on.
Said Read(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  if (!a) return {};
  return {a->text(QAccessible::Name), a->text(QAccessible::Description), a->role(), a->state().invisible != 0};
}

TEST(Accessibility, WhatAScreenReaderIsToldThroughADivination) {
  // Declared before the form so that it outlives it: the form goes on using this object, which is
  // how the counter set later takes effect.
  testing::FakePlatform platform;
  TForm1 form(platform);
  form.show();
  // Children of a window that is not shown count as invisible, so the states read below need the
  // window on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // the instructions are heard as prose, and shown as they are laid out
  EXPECT_EQ(Read(form.Label4).name, FromAnsi(Spoken(InstructionsText())));
  EXPECT_EQ(form.Label4->text(), FromAnsi(InstructionsText()));
  EXPECT_EQ(Read(form.Label4).description, "наставление");
  EXPECT_EQ(Read(form.Button1).name, "Начать");
  EXPECT_EQ(Read(form.Button1).role, QAccessible::Button);
  EXPECT_TRUE(Read(form.Image4).invisible);
  // a window, not a filler: "read the title" finds its frame
  EXPECT_EQ(Read(&form).role, QAccessible::Window);
  const std::pair<QWidget*, const char*> buttons[] = {
      {form.Button1, "бросить монеты"},
      {form.Button2, "закрыть программу"},
      {form.Button3, "открыть справку"},
  };
  for (const auto& [button, description] : buttons)
    EXPECT_EQ(Read(button).description, QString::fromUtf8(description)) << button->objectName().toStdString();

  // Set before the press that uses it. 1 stands for орёл and 0 for решка, so 1, 0, 1 must show
  // Image4, Image2 and Image6, and a solid first line, Image9.
  platform.counter = testing::SeedFor(1, 0, 1);
  form.Button1Click();
  struct Case {
    QWidget* w;
    const char* name;
    bool shown;
  };
  // Hidden boxes are listed too: each keeps its name while hidden, and only the invisible flag
  // tells which face or line is on show.
  const Case after_first_toss[] = {
      {form.Image4, "левая монета, орёл", true},
      {form.Image1, "левая монета, решка", false},
      {form.Image2, "средняя монета, решка", true},
      {form.Image5, "средняя монета, орёл", false},
      {form.Image6, "правая монета, орёл", true},
      {form.Image9, "первая черта сплошная", true},
      {form.Image12, "первая черта прерванная", false},
      {form.Image13, "шестая черта сплошная", false},
      {form.Image17, "пятая черта прерванная", false},
      {form.Image7, "третья черта сплошная", false},
      {form.Label1, "орёл", true},
      {form.Label2, "решка", true},
      {form.Button1, "Далее", true},
  };
  for (const auto& c : after_first_toss) {
    const Said s = Read(c.w);
    EXPECT_EQ(s.name, QString::fromUtf8(c.name)) << c.w->objectName().toStdString();
    EXPECT_EQ(s.invisible, !c.shown) << c.w->objectName().toStdString();
  }
  EXPECT_EQ(Read(form.Image4).role, QAccessible::Graphic);
  // The name is just the face that fell; the description adds whose face it is.
  EXPECT_EQ(Read(form.Label1).description, "сторона левой монеты");

  // One toss is already made, so five of these presses finish the six lines and the last one shows
  // the reading.
  for (int k = 0; k < 6; ++k) form.Button1Click();  // through the sixth toss and the reading
  const Said reading = Read(form.Label7);
  EXPECT_FALSE(reading.invisible);
  // The number is taken from the form's state, so the expected text follows whatever the later
  // tosses gave.
  EXPECT_EQ(reading.name, FromAnsi(Spoken(readingtext(form.Divination().State().hexagram))));
  EXPECT_EQ(form.Label7->text(), FromAnsi(readingtext(form.Divination().State().hexagram)));
  EXPECT_EQ(reading.description, "толкование гексаграммы");
  EXPECT_EQ(Read(form.Button1).name, "Сначала");
  // Both faces are checked, so the result does not depend on how the left coin last fell.
  EXPECT_TRUE(Read(form.Image4).invisible && Read(form.Image1).invisible);
}

// The main button tells what it does under each caption: a reader that asks where it is
// hears what the next press will do.
TEST(Accessibility, TheMainButtonsDescriptionFollowsItsCaption) {
  testing::FakePlatform platform;
  TForm1 form(platform);
  // Entry k is the state after k presses. Press 6 makes the last toss, press 7 shows the reading
  // and press 8 returns to the instructions, where the caption is now Далее and not Начать.
  const std::pair<const char*, const char*> after[] = {
      {"Начать", "бросить монеты"},         {"Далее", "бросить монеты"},
      {"Далее", "бросить монеты"},          {"Далее", "бросить монеты"},
      {"Далее", "бросить монеты"},          {"Далее", "бросить монеты"},
      {"Результат", "показать толкование"}, {"Сначала", "вернуться к наставлению"},
      {"Далее", "бросить монеты"},          {"Далее", "бросить монеты"},
  };
  for (std::size_t press = 0; press < std::size(after); ++press) {
    if (press > 0) form.Button1Click();
    EXPECT_EQ(Read(form.Button1).name, QString::fromUtf8(after[press].first)) << "press " << press;
    EXPECT_EQ(Read(form.Button1).description, QString::fromUtf8(after[press].second)) << "press " << press;
  }
}

// What a screen reader calls each picture box: its coin and face, or its line from the bottom,
// in words only.
TEST(Accessibility, EveryPictureBoxIsNamed) {
  testing::FakePlatform platform;
  TForm1 form(platform);
  // Box numbers do not follow line numbers: within each group of three they run downwards, so
  // Image7, Image8 and Image9 are lines three, two and one.
  const std::pair<QWidget*, const char*> names[] = {
      {form.Image1, "левая монета, решка"},       {form.Image2, "средняя монета, решка"},
      {form.Image3, "правая монета, решка"},      {form.Image4, "левая монета, орёл"},
      {form.Image5, "средняя монета, орёл"},      {form.Image6, "правая монета, орёл"},
      {form.Image7, "третья черта сплошная"},     {form.Image8, "вторая черта сплошная"},
      {form.Image9, "первая черта сплошная"},     {form.Image10, "третья черта прерванная"},
      {form.Image11, "вторая черта прерванная"},  {form.Image12, "первая черта прерванная"},
      {form.Image13, "шестая черта сплошная"},    {form.Image14, "пятая черта сплошная"},
      {form.Image15, "четвёртая черта сплошная"}, {form.Image16, "шестая черта прерванная"},
      {form.Image17, "пятая черта прерванная"},   {form.Image18, "четвёртая черта прерванная"},
  };
  for (const auto& [box, name] : names) {
    EXPECT_EQ(Read(box).name, QString::fromUtf8(name)) << box->objectName().toStdString();
    EXPECT_EQ(Read(box).role, QAccessible::Graphic) << box->objectName().toStdString();
  }
}

TEST(Accessibility, HelpTextAndButtonAreReachedByTab) {
  TForm2 help;
  help.show();
  // focusWidget() is null until the application has an active window, so the focus checks must
  // wait for this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
  help.Memo1->setFocus();
  QTest::keyClick(help.Memo1, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), help.Button1);
  // Coming back to the memo on the second Tab shows that the cycle has just these two stops.
  QTest::keyClick(help.Button1, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), help.Memo1);
  EXPECT_EQ(Read(help.Memo1).name, "справка");
  // the title's quotes are not read out
  EXPECT_EQ(Read(&help).name, "Велирон");
  EXPECT_EQ(Read(&help).role, QAccessible::Dialog);
  EXPECT_EQ(Read(help.Button1).name, "Выход");
  // Kept for the end because it closes the window the other checks read.
  QTest::keyClick(help.Button1, Qt::Key_Return);  // Enter presses the focused button here too
  EXPECT_FALSE(help.isVisible());
}

}  // namespace
}  // namespace veliron
