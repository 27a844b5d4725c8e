// Run at QT_SCALE_FACTOR 1 and 2: the window scales as one piece, each
// control painting exactly its own rectangle times the scale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "Unit1.h"
#include "fakes.h"

namespace veliron {
namespace {

// The bounding box of the pixels that differ between two renderings.
QRect Difference(const QImage& a, const QImage& b) {
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(HighDpi, EveryControlScalesExactly) {
  testing::FakePlatform platform;
  TForm1 form(platform);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  for (int heads : {3, 0, 2, 1, 3, 0}) {
    platform.counter = testing::SeedForHeads(heads);
    form.Button1Click();
  }
  const qreal scale = form.devicePixelRatioF();
  const QString expected_scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
  EXPECT_DOUBLE_EQ(scale, expected_scale.toDouble());

  QWidget* client = form.ClientArea();
  const QImage shot = client->grab().toImage();
  EXPECT_EQ(shot.size(), client->size() * scale);
  int checked = 0;
  for (QWidget* w : client->findChildren<QWidget*>()) {
    if (w->isHidden() || w->objectName().isEmpty()) continue;
    SCOPED_TRACE(w->objectName().toStdString());
    w->hide();
    const QImage without = client->grab().toImage();
    w->show();
    const QRect scaled(QPoint(qRound(w->x() * scale), qRound(w->y() * scale)), w->size() * scale);
    const QRect drawn = Difference(shot, without);
    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(scaled.contains(drawn)) << "drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                                        << drawn.height();
    // a bar is black from edge to edge, so it shows the scaled width exactly
    if (w->objectName() == "Image13" || w->objectName() == "Image9") {
      EXPECT_EQ(drawn.left(), scaled.left());
      EXPECT_EQ(drawn.right(), scaled.right());
    }
    ++checked;
  }
  EXPECT_GE(checked, 15);  // three coins, six bars, three captions, three buttons
}

}  // namespace
}  // namespace veliron
