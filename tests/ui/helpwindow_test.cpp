#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

#include "Unit1.h"
#include "Unit2.h"
#include "ansi.h"
#include "drive_windows.h"
#include "fakes.h"
#include "helptext.h"

namespace veliron {
namespace {

using testing::HelpWindows;

// Clicks "Справка"; `inside` runs once the help window is shown, then the window is closed by its own button.
bool WhileHelpIsOpen(TForm1& form, const std::function<void(TForm2&)>& inside) {
  return testing::WhileHelpIsOpen([&] { QTest::mouseClick(form.Button3, Qt::LeftButton); }, inside);
}

class HelpWindowTest : public ::testing::Test {
 protected:
  HelpWindowTest() : form(platform) {
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  testing::FakePlatform platform;
  TForm1 form;
};

TEST_F(HelpWindowTest, OpensModallyWithItsCaptionAndText) {
  for (int k = 0; k < 3; ++k) form.Button1Click();
  const QString reading_before = form.Label7->text();
  const bool ran = WhileHelpIsOpen(form, [&](TForm2& help) {
    EXPECT_EQ(help.windowTitle(), "\"Велирон\"");
    EXPECT_TRUE(help.isModal());
    EXPECT_FALSE(form.isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), &help);
    EXPECT_EQ(Form2.data(), &help);
    // a click on the main window does nothing meanwhile
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(form.Tag, 3);
    EXPECT_TRUE(help.Memo1->isReadOnly());
    EXPECT_EQ(help.Memo1->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(help.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(help.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(help.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(help.Memo1->document()->blockCount(), 744);
    // the help's lines, those of spaces only kept empty: they show the same
    QStringList expected;
    for (const auto& l : HelpLines())
      expected << (l.find_first_not_of(' ') == std::string::npos ? QString() : FromAnsi(l));
    EXPECT_EQ(help.Memo1->toPlainText(), expected.join(u'\n'));
    // typing changes nothing
    const QString text = help.Memo1->toPlainText();
    help.Memo1->setFocus();
    QTest::keyClicks(help.Memo1, "abc");
    QTest::keyClick(help.Memo1, Qt::Key_Delete);
    EXPECT_EQ(help.Memo1->toPlainText(), text);
    EXPECT_EQ(help.Button1->text(), "Выход");
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(form.Tag, 3);
  EXPECT_EQ(form.Button1->Tag, 3);
  EXPECT_EQ(form.Label7->text(), reading_before);
  form.Button1Click();
  EXPECT_EQ(form.Tag, 4);
}

TEST_F(HelpWindowTest, EveryOpeningIsFreshAndNothingIsLeftBehind) {
  for (int k = 0; k < 12; ++k) {
    const bool ran = WhileHelpIsOpen(form, [&](TForm2& help) {
      EXPECT_EQ(help.Memo1->verticalScrollBar()->value(), 0) << "opening " << k;
      EXPECT_EQ(help.Memo1->textCursor().position(), 0);
      help.Memo1->verticalScrollBar()->setValue(help.Memo1->verticalScrollBar()->maximum());
    });
    ASSERT_TRUE(ran) << k;
    QApplication::processEvents();
    EXPECT_TRUE(HelpWindows().empty()) << "after opening " << k;
    EXPECT_TRUE(Form2.isNull());
  }
}

// Where the screen holds the designed size (offscreen: 800x800), the text box and the
// button stand as designed; a resize by the frame stretches the text box by as much and
// carries the button with the bottom right corner: no grey field, nothing cut off.
TEST_F(HelpWindowTest, TextFillsTheWindowAndTheButtonKeepsItsCorner) {
  TForm2 help;
  help.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  EXPECT_EQ(help.windowTitle(), "Справка");
  EXPECT_FALSE(help.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(help.windowFlags() & Qt::WindowMinimizeButtonHint);
  ASSERT_EQ(help.frameGeometry().size(), QSize(411, 637));
  EXPECT_EQ(help.Memo1->geometry(), QRect(5, 0, 398, 561));
  EXPECT_EQ(help.Button1->geometry(), QRect(312, 568, 75, 25));
  const QSize designed = help.size();
  const QColor window = help.palette().color(QPalette::Window);
  for (const QSize size : {QSize(700, 780), QSize(300, 400), designed}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    help.resize(size);
    QApplication::processEvents();
    const QSize by = size - designed;
    EXPECT_EQ(help.Memo1->geometry(), QRect(5, 0, 398 + by.width(), 561 + by.height()));
    EXPECT_EQ(help.Button1->geometry(), QRect(312 + by.width(), 568 + by.height(), 75, 25));
    // what the user sees: text down to the foot of the text box, the whole button inside the window
    const QImage shot = help.grab().toImage();
    const QRect memo = help.Memo1->geometry();
    const QImage foot = shot.copy(memo.left(), memo.bottom() - 60, memo.width() - 30, 60);
    EXPECT_TRUE(std::any_of(foot.constBits(), foot.constBits() + foot.sizeInBytes(), [&](uchar b) {
      return b < window.lightness() - 80;
    })) << "no text at the foot of the text box";
    EXPECT_TRUE(help.rect().contains(help.Button1->geometry()));
  }
  // no smaller than keeps the button whole and some of the text beside and above it
  help.resize(40, 40);
  QApplication::processEvents();
  EXPECT_TRUE(help.rect().contains(help.Button1->geometry()));
  EXPECT_GE(help.Memo1->width(), 100);
  EXPECT_GE(help.Memo1->height(), 3 * 13);
}

TEST_F(HelpWindowTest, CloseBoxEndsTheModalDisplayToo) {
  const bool ran = WhileHelpIsOpen(form, [](TForm2& help) {
    help.close();  // what the close box, the system menu and Alt+F4 do
    EXPECT_FALSE(help.isVisible());
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(HelpWindows().empty());
  EXPECT_TRUE(form.isEnabled());
}

}  // namespace
}  // namespace veliron
