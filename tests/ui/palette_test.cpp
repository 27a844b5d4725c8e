// The windows under a dark palette, as a desktop's dark scheme gives it, measured
// in the pixels on the screen: every text stands out from what lies behind it,
// the pictures lie on the window's own colour, and a palette change while the
// program runs repaints both windows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTest>

#include <algorithm>

#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Unit1.h"
#include "Unit2.h"
#include "ansi.h"
#include "colours.h"
#include "fakes.h"
#include "label.h"
#include "numbering.h"
#include "windowfont.h"

namespace veliron {
namespace {

using testing::FakePlatform;
using testing::SeedForHeads;

// Light text on a dark window, and a link colour that is too dark for that window
// (3.07:1), as dark schemes often have it.
QPalette DarkScheme() {
  const QColor text(0xE6, 0xE6, 0xE6), window(0x2D, 0x31, 0x36), button(0x3A, 0x3F, 0x45);
  QPalette p(text, button, button.lighter(150), button.darker(150), button.darker(120), text, Qt::white,
             QColor(0x1E, 0x21, 0x24), window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Link, QColor(0x2F, 0x7F, 0xC0));
  return p;
}

// A light scheme of other colours than the designed ones, to go to from the dark one.
QPalette SepiaScheme() {
  const QColor text(0x2B, 0x21, 0x17), window(0xF3, 0xEA, 0xD8), button(0xE6, 0xDA, 0xC2);
  QPalette p(text, button, button.lighter(120), button.darker(150), button.darker(120), text, Qt::white,
             QColor(0xFB, 0xF6, 0xEC), window);
  p.setColor(QPalette::Link, QColor(0x8A, 0x4B, 0x08));
  return p;
}

// A window as the screen shows it, as the active window unless told otherwise (the help
// text's caret and the focus frames show only there): what its last paint left, once the repaints asked for
// have come. The platform times them to the screen's frames, later on a busy machine:
// the picture counts once it has held for a while.
QImage OnScreen(QWidget* window, bool activate = true) {
  if (activate) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  }
  const auto grab = [&] {
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  QImage shot = grab();
  for (int held = 0, tries = 0; held < 4 && tries < 200; ++tries) {
    QTest::qWait(25);
    QImage next = grab();
    held = next == shot ? held + 1 : 0;
    shot = std::move(next);
  }
  return shot;
}

QRect Where(const QWidget* part, const QWidget* window, int inset = 0) {
  return QRect(part->mapTo(window, QPoint(0, 0)), part->size()).adjusted(inset, inset, -inset, -inset);
}

// A text as a reader sees it in a rectangle of a window's picture: the colour behind
// it, the most frequent one there, and the contrast of its strongest stroke.
struct Seen {
  std::string what;
  bool on_window = true;  // or on a button
  QRgb ground = 0;
  double contrast = 1;
  int strokes = 0;  // pixels that differ from the ground
};

Seen Look(const std::string& what, const QImage& shot, const QRect& rect) {
  std::map<QRgb, int> count;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) ++count[shot.pixel(x, y)];
  Seen seen{what};
  int most = 0;
  for (const auto& [colour, n] : count)
    if (n > most) {
      most = n;
      seen.ground = colour;
    }
  for (const auto& [colour, n] : count) {
    if (colour == seen.ground) continue;
    seen.strokes += n;
    seen.contrast = std::max(seen.contrast, Contrast(QColor(colour), QColor(seen.ground)));
  }
  return seen;
}

// A button's caption, inside its frame.
Seen LookAtButton(const QImage& shot, const QPushButton* button, const QWidget* window) {
  Seen seen = Look("button " + button->text().toStdString(), shot, Where(button, window, 4));
  seen.on_window = false;
  return seen;
}

std::string Hex(QRgb c) { return QColor(c).name().toStdString(); }

// Each text has strokes, stands out by 4.5:1, and, where it lies on the window, lies
// on the window's colour.
void ExpectLegible(const std::vector<Seen>& texts, QRgb window) {
  for (const Seen& s : texts) {
    std::cout << "  " << s.what << ": " << s.contrast << ":1 on " << Hex(s.ground) << "\n";
    EXPECT_GT(s.strokes, 20) << s.what << ": no text drawn";
    EXPECT_GE(s.contrast, 4.5) << s.what << " on " << Hex(s.ground);
    if (s.on_window) {
      EXPECT_EQ(Hex(s.ground), Hex(window)) << s.what << " does not lie on the window's colour";
    }
  }
}

class DarkPalette : public ::testing::Test {
 protected:
  // A steady caret, so that two pictures of the help text can be compared.
  DarkPalette() : designed_(QApplication::palette()), flash_(QApplication::cursorFlashTime()) {
    QApplication::setCursorFlashTime(0);
  }
  ~DarkPalette() override {
    QApplication::setPalette(designed_);
    QApplication::setCursorFlashTime(flash_);
  }

  // Solid and broken lines, both faces of the coins.
  static std::int64_t Seed(int press) { return SeedForHeads(press % 2 == 0 ? 2 : 1); }
  void Press(int times) {
    for (int i = 0; i < times; ++i, ++presses_) {
      platform.counter = Seed(presses_);
      form->Button1Click();
    }
  }
  void Open() {
    presses_ = 0;
    form = std::make_unique<TForm1>(platform);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    help = std::make_unique<TForm2>();
    help->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help.get()));
  }
  QRgb Window() const { return QApplication::palette().color(QPalette::Window).rgb(); }

  // The texts of the main window after six tosses and of the help window.
  std::vector<Seen> TossedAndHelp() {
    const QImage main = OnScreen(form.get());
    const QImage shown = OnScreen(help.get());
    std::vector<Seen> out;
    for (TLabel* caption : {form->Label1, form->Label2, form->Label3})
      out.push_back(Look("coin caption " + caption->objectName().toStdString(), main, Where(caption, form.get())));
    for (TButton* b : {form->Button1, form->Button2, form->Button3}) out.push_back(LookAtButton(main, b, form.get()));
    const int margin = static_cast<int>(help->Memo1->document()->documentMargin());
    out.push_back(Look("help text", shown, Where(help->Memo1->viewport(), help.get(), margin)));
    out.push_back(LookAtButton(shown, help->Button1, help.get()));
    return out;
  }

  QPalette designed_;
  int flash_;
  int presses_ = 0;
  FakePlatform platform;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TForm2> help;
};

// Contrasts as the web's accessibility guidelines work them out, to two places.
TEST(Contrast, AsTheGuidelinesWorkItOut) {
  const struct {
    QRgb a, b;
    double ratio;
  } cases[] = {
      {0x000000, 0xFFFFFF, 21.00}, {0xFFFFFF, 0xFFFFFF, 1.00}, {0x767676, 0xFFFFFF, 4.54}, {0x0000FF, 0xFFFFFF, 8.59},
      {0xFF0000, 0x000000, 5.25},  {0x2F7FC0, 0x2D3136, 3.07}, {0x0A0A0A, 0x000000, 1.06}, {0x000000, 0xEFEFEF, 18.26},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Contrast(QColor(c.a), QColor(c.b)), c.ratio, 0.005) << std::hex << c.a << " on " << c.b;
    EXPECT_DOUBLE_EQ(Contrast(QColor(c.a), QColor(c.b)), Contrast(QColor(c.b), QColor(c.a)));
  }
}

TEST_F(DarkPalette, EveryTextStandsOut) {
  QApplication::setPalette(DarkScheme());
  Open();
  const QImage start = OnScreen(form.get());
  std::vector<Seen> texts = {Look("instructions", start, Where(form->Label4, form.get())),
                             LookAtButton(start, form->Button1, form.get())};
  Press(6);
  for (const Seen& s : TossedAndHelp()) texts.push_back(s);
  Press(1);
  texts.push_back(Look("reading", OnScreen(form.get()), Where(form->Label7, form.get())));
  ExpectLegible(texts, Window());
}

// The coins and the bars on the window's colour: the ground of each picture, the
// rows above and below a bar and its gap, is the window's, but for the decoder's
// ripple and the coin's drop shade (15 levels deep at the box's lower edge as drawn);
// a coin keeps its own colours; a bar stands out from the window by 3:1. So also where
// the scheme gives a window that is not the active one a colour of its own.
TEST_F(DarkPalette, PicturesLieOnTheWindowsColour) {
  QPalette scheme = DarkScheme();
  scheme.setColor(QPalette::Inactive, QPalette::Window, scheme.color(QPalette::Window).lighter(130));
  QApplication::setPalette(scheme);
  Open();
  Press(6);
  const TPictures designed = TPictures::Builtin();
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    SCOPED_TRACE(group == QPalette::Active ? "the active window" : "behind another window");
    if (group == QPalette::Inactive) {
      help->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(help.get()));
    }
    const QImage shot = OnScreen(form.get(), group == QPalette::Active);
    const QColor window = scheme.color(group, QPalette::Window);
    constexpr int kNear = 16;
    const auto off_window = [&](const QRect& r) {
      int worst = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          const QColor c(shot.pixel(x, y));
          worst = std::max({worst, std::abs(c.red() - window.red()), std::abs(c.green() - window.green()),
                            std::abs(c.blue() - window.blue())});
        }
      return worst;
    };
    int coins = 0, bars = 0;
    for (TImage* box : form->ClientArea()->findChildren<TImage*>()) {
      if (box->isHidden()) continue;
      const QRect r = Where(box, form.get());
      const std::string name = box->objectName().toStdString();
      if (box->width() == 92) {
        ++coins;
        // the ring along the box's edge
        for (const QRect& edge : {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
                                  QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())})
          EXPECT_LE(off_window(edge), kNear) << name << ": the box's edge shows";
        // the coin itself as it is drawn
        const QImage& drawn =
            box->Picture() == form->Image1->Picture() ? designed.tails->Image() : designed.heads->Image();
        int changed = 0;
        for (int y = 6; y < 86; ++y)
          for (int x = 6; x < 86; ++x)
            if (std::hypot(x - 45.5, y - 45.5) < 40 && shot.pixel(r.left() + x, r.top() + y) != drawn.pixel(x, y))
              ++changed;
        EXPECT_EQ(changed, 0) << name << ": the coin's own colours changed";
      } else {
        ++bars;
        EXPECT_LE(off_window(QRect(r.left(), r.top(), r.width(), 3)), kNear) << name << ": the ground above the bar";
        EXPECT_LE(off_window(QRect(r.left(), r.top() + 12, r.width(), 3)), kNear) << name << ": the ground below it";
        const double bar = Contrast(QColor(shot.pixel(r.left() + 10, r.top() + 7)), window);
        std::cout << "  " << name << " bar: " << bar << ":1\n";
        EXPECT_GE(bar, 3.0) << name;
        if (box->Picture() == form->Image10->Picture()) {
          EXPECT_LE(off_window(QRect(r.left() + 36, r.top() + 3, 8, 9)), kNear) << name << ": the gap";
        }
      }
    }
    EXPECT_EQ(coins, 3);
    EXPECT_EQ(bars, 6);
    // the captions above the coins on that colour too
    for (TLabel* caption : {form->Label1, form->Label2, form->Label3}) {
      const Seen seen = Look("coin caption", shot, Where(caption, form.get()));
      EXPECT_EQ(Hex(seen.ground), window.name().toStdString());
      EXPECT_GE(seen.contrast, 4.5);
    }
  }
}

// A desktop that changes its palette while the program runs sets the application's
// palette (KDE does so): both windows are painted anew exactly as windows made under
// that palette, the labels shown only after the change too, the line bars in the new ink
// when only the text colour changes, and painted back exactly as windows made under the
// designed palette.
TEST_F(DarkPalette, FollowsAChangeWhileRunning) {
  Open();
  Press(6);
  const auto expect_as_made = [&](int presses, const char* what) {
    FakePlatform fresh_platform;
    TForm1 fresh(fresh_platform);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    for (int i = 0; i < presses; ++i) {
      fresh_platform.counter = Seed(i);
      fresh.Button1Click();
    }
    TForm2 fresh_help;
    fresh_help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh_help));
    EXPECT_EQ(OnScreen(form.get()), OnScreen(&fresh)) << what;
    EXPECT_EQ(OnScreen(help.get()), OnScreen(&fresh_help)) << what << ", the help window";
  };
  QApplication::setPalette(DarkScheme());
  ExpectLegible(TossedAndHelp(), Window());
  expect_as_made(6, "six tosses");
  QPalette warmer = DarkScheme();
  warmer.setColor(QPalette::WindowText, QColor(0xF0, 0xD8, 0x90));
  QApplication::setPalette(warmer);
  expect_as_made(6, "only the text colour changed");
  QApplication::setPalette(SepiaScheme());
  expect_as_made(6, "another scheme");
  Press(2);  // the reading, then the instructions over it
  expect_as_made(8, "the instructions over the reading");
  QApplication::setPalette(designed_);
  expect_as_made(8, "the designed palette again");
}

// After «Сначала» the instructions stand in front of the reading and cover it wholly:
// the window looks as it did before the first press, but for the button's caption, after
// each of the 64 readings, under the designed palette and a dark one, in whichever face
// and at whichever scale the window is drawn (the font sets and the scaled run give it
// others); and a screen reader finds the reading behind them as not showing.
TEST_F(DarkPalette, TheInstructionsCoverTheReading) {
  for (const QPalette& palette : {designed_, DarkScheme()}) {
    QApplication::setPalette(palette);
    Open();
    help->hide();
    // what a press may change there: the button's caption
    const auto shot = [&] {
      QImage image = form->grab().toImage();
      QPainter(&image).fillRect(Where(form->Button1, form.get()), Qt::magenta);
      return image;
    };
    const QImage first_sight = shot();
    std::set<std::int32_t> readings;
    for (int lines = 0; lines < 64; ++lines) {
      for (int toss = 0; toss < 6; ++toss) {
        platform.counter = SeedForHeads((lines >> toss) & 1 ? 3 : 0);
        form->Button1Click();
      }
      form->Button1Click();  // the reading
      const QString reading = form->Label7->text();
      readings.insert(form->Divination().State().hexagram);
      form->Button1Click();  // «Сначала»: the instructions over it
      ASSERT_EQ(form->Label7->text(), reading) << "the reading stays behind the instructions";
      ASSERT_FALSE(form->Label4->isHidden());
      EXPECT_EQ(shot(), first_sight) << "reading " << form->Divination().State().hexagram;
      QAccessibleInterface* behind = QAccessible::queryAccessibleInterface(form->Label7);
      ASSERT_NE(behind, nullptr);
      EXPECT_TRUE(behind->state().invisible) << "reading " << form->Divination().State().hexagram;
      EXPECT_FALSE(QAccessible::queryAccessibleInterface(form->Label4)->state().invisible);
    }
    EXPECT_EQ(readings.size(), 64u);
  }
}

// While the help window is open the main window is disabled, and its texts and
// pictures look as they did.
TEST_F(DarkPalette, TextsLookTheSameWhileTheHelpIsOpen) {
  for (const QPalette& palette : {designed_, DarkScheme()}) {
    QApplication::setPalette(palette);
    Open();
    for (const int presses : {6, 2}) {  // six tosses; the instructions over the reading
      Press(presses);
      form->setEnabled(true);
      const QImage enabled = OnScreen(form.get());
      form->setEnabled(false);
      const QImage disabled = OnScreen(form.get());
      for (QWidget* w : form->ClientArea()->findChildren<QWidget*>()) {
        if (w->isHidden() || qobject_cast<QPushButton*>(w)) continue;
        const QRect r = Where(w, form.get());
        EXPECT_EQ(enabled.copy(r), disabled.copy(r)) << w->objectName().toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace veliron
