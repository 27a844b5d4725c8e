// Run on offscreen screens of several sizes and scales (tests/CMakeLists.txt): both
// windows lie wholly on the available area with every button on it, at their
// designed size and place wherever those fit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <string>

#include "Unit1.h"
#include "Unit2.h"
#include "drive_windows.h"
#include "fakes.h"

namespace veliron {
namespace {

std::string Text(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

// A control's rectangle on the screen, and whether the user sees it whole: inside the
// screen's available area and inside every widget between it and its window.
QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
bool WhollySeen(const QWidget* w, const QRect& area) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (!OnScreen(p).contains(OnScreen(w))) return false;
  return area.contains(OnScreen(w));
}

// The design's outer rectangle where the area holds it; elsewhere the window lies
// inside the area and is as large as the design, less what the area lacks (at a
// scale that splits pixels, less one more, kept spare for the frame's rounding).
void ExpectFits(const QRect& frame, const QRect& designed, const QRect& area) {
  if (area.contains(designed)) {
    EXPECT_EQ(frame, designed) << Text(frame);
    return;
  }
  EXPECT_TRUE(area.contains(frame)) << Text(frame);
  const qreal scale = qApp->devicePixelRatio();
  const int spare = scale == std::floor(scale) ? 0 : 1;
  EXPECT_EQ(frame.size(), designed.size().boundedTo(area.size() - QSize(spare, spare))) << Text(frame);
}

TEST(Screens, BothWindowsWhollyOnTheAvailableArea) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  std::cout << "available area " << Text(area) << " at scale " << qApp->devicePixelRatio() << "\n";
  testing::FakePlatform platform;
  TForm1 form(platform);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QApplication::processEvents();
  std::cout << "main window " << Text(form.frameGeometry()) << "\n";
  ExpectFits(form.frameGeometry(), QRect(476, 228, 406, 327), area);
  for (const TButton* b : {form.Button1, form.Button2, form.Button3})
    EXPECT_TRUE(WhollySeen(b, area)) << b->text().toStdString() << " at " << Text(OnScreen(b));

  const bool ran = testing::WhileHelpIsOpen(
      [&] { form.Button3Click(); },
      [&](TForm2& help) {
        QApplication::processEvents();
        const QRect frame = help.frameGeometry();
        std::cout << "help window " << Text(frame) << ", its button " << Text(OnScreen(help.Button1)) << "\n";
        ExpectFits(frame, QRect(473, 227, 411, 637), area);
        EXPECT_TRUE(WhollySeen(help.Button1, area)) << Text(OnScreen(help.Button1));
        // the button keeps the corner it has at the designed outer size (312 + 75 of the
        // client width, 568 + 25 of its height), and the text box reaches down to above it
        const QSize margins = frame.size() - help.size();
        const QPoint corner = help.Button1->geometry().bottomRight() + QPoint(1, 1);
        EXPECT_EQ(QPoint(help.width(), help.height()) - corner,
                  QPoint(411 - margins.width() - 387, 637 - margins.height() - 593));
        EXPECT_EQ(help.Button1->y() - (help.Memo1->geometry().bottom() + 1), 568 - 561);
        EXPECT_EQ(help.Memo1->geometry().topLeft(), QPoint(5, 0));
      });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace veliron
