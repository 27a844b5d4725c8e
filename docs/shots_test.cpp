// The comparison that holds the pictures on other Qt versions: glyph details and
// scroll bars may differ, a control moved, a text changed or a picture gone not.
#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include "Unit1.h"
#include "Unit2.h"
#include "fakes.h"
#include "shots.h"

using namespace Qt::StringLiterals;

namespace veliron {
namespace {

// The same window coordinates as in the layout, so the rectangle fits the pixels of a shot.
QRect Within(const QWidget* w, const QWidget* window) { return {w->mapTo(window, QPoint(0, 0)), w->size()}; }

// The ink pixels of a text, in reading order.
std::vector<QPoint> Ink(const QImage& image, const QRect& r) {
  // Takes the corner pixel for the background, so the text must not touch the rectangle's top left
  // corner.
  const QRgb background = image.pixel(r.topLeft());
  std::vector<QPoint> ink;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixel(x, y) != background) ink.emplace_back(x, y);
  return ink;
}

TEST(ScreenshotComparison, ToleratesGlyphDetailsAndScrollBarsOnly) {
  testing::FakePlatform platform;
  // The first coin falls heads: the later steps need Image4 shown and Label1 reading "орёл" after
  // the toss.
  platform.counter = testing::SeedFor(1, 0, 1);
  TForm1 form(platform);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The instructions before the first toss, the coins and a line after it.
  const QImage instructions = shots::Shot(&form);
  // Rectangle and ink are taken while Label4 is shown and at its own place; the edits below paint
  // by them.
  const QRect label = Within(form.Label4, &form);
  const std::vector<QPoint> ink = Ink(instructions.convertToFormat(QImage::Format_RGB32), label);
  // Makes sure the label really shows text: ink[0] is used below, and every twentieth of more than
  // 1000 pixels gives at least 51 specks.
  ASSERT_GT(ink.size(), 1000u);
  const QPoint at = form.Label4->pos();
  // Puts the label back after the shot, so each variant differs from the instructions by one move
  // alone.
  const auto moved = [&](QPoint by) {
    form.Label4->move(at + by);
    QImage image = shots::Shot(&form);
    form.Label4->move(at);
    return image;
  };
  const QImage label_moved = moved({1, 0});
  const QImage label_lowered = moved({0, 1});
  // The press hides Label4 and shows the coins, so the variants of the instructions have to be
  // taken before it.
  form.Button1Click();
  const QImage tossed = shots::Shot(&form);
  form.Label1->SetCaption(u"решка"_s);
  const QImage caption_changed = shots::Shot(&form);
  // Restored before the next variant, which would otherwise differ in two things.
  form.Label1->SetCaption(u"орёл"_s);
  // A hidden widget gets no layout line, so this is caught before any pixel is compared.
  form.Image4->hide();
  const QImage picture_hidden = shots::Shot(&form);
  form.Image4->show();

  // A copy of a picture, edited.
  const auto edited = [](const QImage& shot, const std::function<void(QImage&)>& edit) {
    QImage image = shot.convertToFormat(QImage::Format_RGB32);
    // The edited copy keeps the shot's layout and so passes the layout check; its pixels alone
    // decide the verdict.
    image.setText(u"Layout"_s, shot.text(u"Layout"_s));
    edit(image);
    return image;
  };
  // The content of a control drawn `by` pixels off, within its own rectangle.
  const auto shifted = [](QRect r, QPoint by) {
    return [r, by](QImage& image) {
      // The content is cut by the shift so that it stays inside the rectangle, which works for
      // shifts right and down. For {1, 0} the last column is dropped and the first keeps its old
      // pixels.
      const QImage content = image.copy(r.adjusted(0, 0, -by.x(), -by.y()));
      QPainter(&image).drawImage(r.topLeft() + by, content);
    };
  };
  struct Case {
    const char* what;
    // Refers to the named shots above, which outlive the table; the rendered picture is held by
    // value because most are temporaries.
    const QImage& reference;
    QImage rendered;
    bool alike;
    const char* why;
  };
  // The cases sit close to the limits: specks a pixel high pass, while a 6x5 patch is one pixel
  // over the 5x4 limit each way. Shifting a whole text by one pixel joins differing pixels into
  // larger patches.
  const Case cases[] = {
      {"the same rendering", instructions, edited(instructions, [](QImage&) {}), true, "no text differs"},
      {"specks: every twentieth ink pixel drawn a pixel higher too", instructions,
       edited(instructions,
              [&](QImage& image) {
                // Specks stay inside the label. One above its edge would fall on another control's
                // pixels and could fail as an exact difference.
                for (std::size_t i = 0; i < ink.size(); i += 20)
                  if (label.contains(ink[i] - QPoint(0, 1))) image.setPixel(ink[i] - QPoint(0, 1), image.pixel(ink[i]));
              }),
       true, "texts differ in"},
      {"a glyph-sized patch", instructions,
       edited(instructions, [&](QImage& image) { QPainter(&image).fillRect(QRect(ink[0], QSize(6, 5)), Qt::black); }),
       false, "Label4 differs in 6x5 px"},
      {"a label moved right by a pixel", instructions, label_moved, false, "layout line"},
      {"a label moved down by a pixel", instructions, label_lowered, false, "layout line"},
      {"a label's text drawn a pixel to the right", instructions, edited(instructions, shifted(label, {1, 0})), false,
       "Label4 differs in"},
      {"a label's text drawn a pixel lower", instructions, edited(instructions, shifted(label, {0, 1})), false,
       "Label4 differs in"},
      {"a coin's caption drawn a pixel lower", tossed, edited(tossed, shifted(Within(form.Label1, &form), {0, 1})),
       false, "Label1 differs in"},
      {"a coin's caption changed", tossed, caption_changed, false, "layout line"},
      {"a picture missing", tossed,
       edited(tossed,
              [&](QImage& image) { QPainter(&image).fillRect(Within(form.Image4, &form), form.palette().window()); }),
       false, "of Image4 differs"},
      {"a picture box hidden", tossed, picture_hidden, false, "layout line"},
      {"another size", tossed,
       edited(tossed, [](QImage& image) { image = image.copy(0, 0, image.width() - 1, image.height()); }), false,
       "the reference"},
  };
  for (const Case& c : cases) {
    const shots::TVerdict verdict = shots::Compare(c.reference, c.rendered);
    EXPECT_EQ(verdict.alike, c.alike) << c.what << ": " << verdict.why.toStdString();
    // The reason is checked too, so a case cannot pass by being refused at an earlier stage than
    // the one it is meant for.
    EXPECT_TRUE(verdict.why.contains(QString::fromUtf8(c.why))) << c.what << ": " << verdict.why.toStdString();
  }
  // The pixels are still identical, so the missing layout is the one cause for refusal.
  QImage bare = tossed;
  bare.setText(u"Layout"_s, QString());
  EXPECT_FALSE(shots::Compare(bare, tossed).alike);
}

TEST(ScreenshotComparison, TheHelpsScrollBarMayBeDrawnOtherwiseButNotScrolled) {
  TForm2 help;
  help.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  const QImage reference = shots::Shot(&help);
  QScrollBar* bar = help.Memo1->verticalScrollBar();
  QImage restyled = reference.convertToFormat(QImage::Format_RGB32);
  // The bar's whole area changes colour, far beyond a mark's size, yet its kind "scroll" exempts
  // it. The layout is copied over unchanged.
  QPainter(&restyled).fillRect(Within(bar, &help), Qt::darkGray);
  restyled.setText(u"Layout"_s, reference.text(u"Layout"_s));
  EXPECT_TRUE(shots::Compare(reference, restyled).alike) << shots::Compare(reference, restyled).why.toStdString();

  // The bar must not be at its end already, as setValue() stops at the maximum. One step changes
  // the bar's own layout line and the memo's, which carries the scroll position as well.
  bar->setValue(bar->value() + 1);
  const shots::TVerdict scrolled = shots::Compare(reference, shots::Shot(&help));
  EXPECT_FALSE(scrolled.alike);
  EXPECT_TRUE(scrolled.why.contains(u"layout line"_s)) << scrolled.why.toStdString();
}

}  // namespace
}  // namespace veliron
