// The desktop's keys and the text's context menu: F1 the help, Escape out of it,
// Ctrl+Q the exit, Ctrl+C and «Копировать» what the window shows, on the clipboard, Ctrl+R it said again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Unit1.h"
#include "Unit2.h"
#include "accessibility.h"
#include "ansi.h"
#include "drive_windows.h"
#include "fakes.h"
#include "numbering.h"
#include "prose.h"

using namespace Qt::StringLiterals;

namespace veliron {
namespace {

using testing::FakePlatform;
using testing::SeedForHeads;

const QString kUntouched = QStringLiteral("untouched");

class KeysTest : public ::testing::Test {
 protected:
  KeysTest() : form(platform) {
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    Activate();
    QGuiApplication::clipboard()->setText(kUntouched);
  }

  // One press of the main button, the coins falling with `heads` heads.
  void Press(int heads) {
    platform.counter = SeedForHeads(heads);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }

  // A key pressed in the main window, as the user would: on the control with the focus.
  void Key(QKeyCombination key) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &form, key.key(), key.keyboardModifiers());
  }

  void Activate() {
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  QString Clipboard() const { return QGuiApplication::clipboard()->text(); }

  // A right click on `on` (or, with none, the menu key while a button has the focus: the
  // platform turns it into a keyboard context menu event for the focus); the menu that
  // opens, if any, is read, and its item `choose` clicked (or the menu closed).
  QStringList RightClick(QWidget* on, const QString& choose = {}) {
    QStringList items;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      poll.stop();
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        items << action->text() + u'\t' + action->shortcut().toString();
        if (action->text() == choose) chosen = action;
      }
      if (chosen) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
      else menu->close();
    });
    poll.start(5);
    if (on) QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, on->mapTo(&form, QPoint(10, 5)));
    else {
      QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(), form.Button1->mapToGlobal(QPoint()));
      QApplication::sendEvent(form.Button1, &menu_key);
    }
    QApplication::processEvents();
    return items;
  }

  // What the nine presses leave the window showing, step by step.
  std::set<QString> Shown() const { return testing::ShownControls(form.ClientArea()); }

  FakePlatform platform;
  TForm1 form;
};

const int kHeads[9] = {3, 0, 2, 1, 3, 3, 0, 0, 1};  // hexagram 37, then a new divination

TEST_F(KeysTest, F1OpensTheHelpAndEscapeClosesIt) {
  Press(3);
  const bool ran =
      testing::WhileHelpIsOpen([&] { Key(Qt::Key_F1); },
                               [&](TForm2& help) {
                                 EXPECT_EQ(help.windowTitle(), "\"Велирон\"");
                                 EXPECT_EQ(QApplication::activeModalWidget(), &help);
                                 EXPECT_FALSE(form.isEnabled());
                                 QTest::keyClick(&help, Qt::Key_F1);  // no second help from inside the first
                                 EXPECT_EQ(testing::HelpWindows().size(), 1u);
                                 QTest::keyClick(&help, Qt::Key_Escape);
                                 EXPECT_FALSE(help.isVisible());
                               });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(testing::HelpWindows().empty());
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(form.Tag, 1);
}

TEST_F(KeysTest, CtrlQEndsTheLoopAsExitDoes) {
  Press(2);
  QTimer::singleShot(0, [&] { Key(Qt::CTRL | Qt::Key_Q); });
  QTimer::singleShot(5000, [] { QApplication::exit(1); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(form.isVisible());
}

// Ctrl+C at every step copies what the window shows as prose: the instructions with their
// line breaks joined, the reading as one paragraph with its number first, and while the
// coins fall the lines drawn so far; a screen reader is told. Ctrl+R says it again, the
// last coins with it.
TEST_F(KeysTest, CtrlCCopiesAndCtrlRRepeatsWhatTheWindowShows) {
  const QString instructions = FromAnsi(Prose(InstructionsText()));
  ASSERT_FALSE(instructions.contains(u"  "_s));
  ASSERT_FALSE(instructions.contains(u"-\n"_s));
  ASSERT_NE(instructions, FromAnsi(InstructionsText()));
  const QString reading = FromAnsi(Prose(readingtext(37)));
  ASSERT_TRUE(reading.startsWith(u"37. "));
  ASSERT_FALSE(reading.contains(u'\n'));
  const QString lines[] = {u"Первая сплошная."_s,      u"Вторая прерванная."_s, u"Третья сплошная."_s,
                           u"Четвёртая прерванная."_s, u"Пятая сплошная."_s,    u"Шестая сплошная."_s};
  const QString coins[] = {u"Решка, решка, решка."_s, u"Решка, орёл, решка."_s, u"Орёл, решка, орёл."_s,
                           u"Орёл, орёл, орёл."_s};  // by the heads of the toss
  TNotice* notice = form.findChild<TAnnouncer*>()->Notice();
  for (int step = 0; step <= 9; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (step > 0) Press(kHeads[step - 1]);
    QStringList drawn;
    for (int toss = 1; toss <= std::min(step, 6); ++toss) drawn << lines[toss - 1];
    if (step == 6) drawn.back() = u"Шестая сплошная, номер 37."_s;
    if (step == 9) drawn = {u"Первая прерванная."_s};
    QString copied = drawn.join(u' '), repeated = step == 0 ? QString() : (drawn << coins[kHeads[step - 1]]).join(u' ');
    if (step == 0 || step == 8) copied = instructions, repeated = FromAnsi(Spoken(InstructionsText()));
    if (step == 7) copied = reading, repeated = FromAnsi(Spoken(readingtext(37)));
    QGuiApplication::clipboard()->setText(kUntouched);
    Key(Qt::CTRL | Qt::Key_C);
    EXPECT_EQ(Clipboard(), copied);
    EXPECT_EQ(notice->accessibleName(), "Скопировано.");
    Key(Qt::CTRL | Qt::Key_R);
    EXPECT_EQ(notice->accessibleName(), repeated);
  }
}

TEST_F(KeysTest, TheTextsContextMenuOffersTheCopy) {
  const QStringList offered = {u"Копировать\t"_s + QKeySequence(QKeySequence::Copy).toString()};
  EXPECT_EQ(RightClick(form.Label4, u"Копировать"_s), offered);
  EXPECT_EQ(Clipboard(), FromAnsi(Prose(InstructionsText())));
  // nowhere but on the text, and not while the coins fall
  QGuiApplication::clipboard()->setText(kUntouched);
  EXPECT_TRUE(RightClick(form.Button1).isEmpty());
  for (int step = 1; step <= 6; ++step) Press(kHeads[step - 1]);
  EXPECT_TRUE(RightClick(form.Image4).isEmpty());
  EXPECT_TRUE(RightClick(nullptr).isEmpty());
  Press(kHeads[6]);
  EXPECT_EQ(RightClick(form.Label7, u"Копировать"_s), offered);
  EXPECT_EQ(Clipboard(), FromAnsi(Prose(readingtext(37))));
  // the menu key, from the button with the focus, offers it for the text shown
  QGuiApplication::clipboard()->setText(kUntouched);
  EXPECT_EQ(RightClick(nullptr, u"Копировать"_s), offered);
  EXPECT_EQ(Clipboard(), FromAnsi(Prose(readingtext(37))));
}

// The keys and the menu at every step change nothing of the divination: the same nine
// presses show the same controls and captions and count the same as without them.
TEST_F(KeysTest, NoneChangesWhatThePressesDo) {
  using Seen = std::tuple<std::set<QString>, QString, QString, std::int32_t, std::int32_t>;
  const auto seen = [&] {
    return Seen{Shown(), form.Button1->text(), form.Label7->text(), form.Tag, form.Button1->Tag};
  };
  std::vector<Seen> plain, with_keys;
  {
    FakePlatform other_platform;
    TForm1 other(other_platform);
    other.show();
    for (int heads : kHeads) {
      other_platform.counter = SeedForHeads(heads);
      QTest::mouseClick(other.Button1, Qt::LeftButton);
      plain.push_back({testing::ShownControls(other.ClientArea()), other.Button1->text(), other.Label7->text(),
                       other.Tag, other.Button1->Tag});
    }
  }
  Activate();
  for (int heads : kHeads) {
    Press(heads);
    const Seen before = seen();
    Key(Qt::CTRL | Qt::Key_C);
    RightClick(form.Label4, u"Копировать"_s);
    RightClick(form.Label7, u"Копировать"_s);
    Activate();
    EXPECT_TRUE(testing::WhileHelpIsOpen([&] { Key(Qt::Key_F1); },
                                         [](TForm2& help) { QTest::keyClick(&help, Qt::Key_Escape); }));
    Activate();
    EXPECT_EQ(seen(), before);
    with_keys.push_back(seen());
  }
  EXPECT_EQ(with_keys, plain);
}

}  // namespace
}  // namespace veliron
