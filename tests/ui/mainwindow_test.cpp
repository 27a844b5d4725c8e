#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <optional>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QGlyphRun>
#include <QMenu>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

#include "Unit1.h"
#include "Unit2.h"
#include "ansi.h"
#include "drive_windows.h"
#include "fakes.h"
#include "helptext.h"
#include "numbering.h"
#include "pictures.h"
#include "windowfont.h"
#include "windowkeeper.h"

using namespace Qt::StringLiterals;

namespace veliron {
namespace {

using testing::FakePlatform;
using testing::SeedForHeads;

// GoogleTest builds a new fixture for each test, so a test starts with both Tag counters at 0 and
// none of the lines drawn by another one.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : form(platform) {
    form.show();
    // A constructor cannot use the ASSERT macros, which return from the function, so a window that
    // is never exposed is only recorded as a failure and the test body still runs.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  }

  void Click(int heads) {
    // The counter has to be in place before the click, because the coins are tossed while the
    // click is being handled. Presses that toss nothing, such as the one that brings up the
    // reading, can be given any number of heads.
    platform.counter = SeedForHeads(heads);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }

  // Which of the logic's controls are shown.
  std::set<QString> Shown() const { return testing::ShownControls(form.ClientArea()); }

  // Declared before form, which takes it in its constructor: members are built in this order and
  // destroyed in reverse, so the platform outlives the window using it.
  FakePlatform platform;
  TForm1 form;
};

const std::set<QString> kAlwaysShown = {"Button1", "Button2", "Button3"};

// Takes the base set by value, so that kAlwaysShown stays as it is and each expectation starts
// from the three buttons alone.
std::set<QString> With(std::set<QString> base, std::initializer_list<const char*> more) {
  for (const char* m : more) base.insert(m);
  return base;
}

TEST_F(MainWindowTest, FirstSight) {
  EXPECT_EQ(form.windowTitle(), "Велирон");
  EXPECT_EQ(Shown(), With(kAlwaysShown, {"Label4"}));
  EXPECT_EQ(form.Label4->text(), FromAnsi(InstructionsText()));
  EXPECT_TRUE(form.Label7->text().isEmpty());
  EXPECT_EQ(form.Button1->text(), "Начать");
  EXPECT_EQ(form.Button2->text(), "Выход");
  EXPECT_EQ(form.Button3->text(), "Справка");
  EXPECT_EQ(form.Tag, 0);
  EXPECT_EQ(form.Button1->Tag, 0);
  EXPECT_EQ(form.Label4->textFormat(), Qt::PlainText);
  EXPECT_TRUE(form.Label4->text().contains(u'\n'));
  EXPECT_FALSE(form.Label4->text().contains(u'\r'));
}

TEST_F(MainWindowTest, GeometryOfEveryControl) {
  struct Box {
    const QWidget* w;
    QRect r;
  };
  const Box boxes[] = {
      {form.Image1, {8, 188, 92, 92}},    {form.Image2, {104, 188, 92, 92}},  {form.Image3, {200, 188, 92, 92}},
      {form.Image4, {8, 188, 92, 92}},    {form.Image5, {104, 188, 92, 92}},  {form.Image6, {200, 188, 92, 92}},
      {form.Image7, {32, 112, 80, 15}},   {form.Image8, {32, 128, 80, 15}},   {form.Image9, {32, 144, 80, 15}},
      {form.Image10, {32, 112, 80, 15}},  {form.Image11, {32, 128, 80, 15}},  {form.Image12, {32, 144, 80, 15}},
      {form.Image13, {32, 48, 80, 15}},   {form.Image14, {32, 64, 80, 15}},   {form.Image15, {32, 80, 80, 15}},
      {form.Image16, {32, 48, 80, 15}},   {form.Image17, {32, 64, 80, 15}},   {form.Image18, {32, 80, 80, 15}},
      {form.Button1, {304, 192, 75, 25}}, {form.Button2, {304, 256, 75, 25}}, {form.Button3, {304, 224, 75, 25}},
  };
  for (const auto& b : boxes) EXPECT_EQ(b.w->geometry(), b.r) << b.w->objectName().toStdString();
  const std::map<const QWidget*, QPoint> labels = {{form.Label7, {8, 16}},
                                                   {form.Label1, {36, 168}},
                                                   {form.Label2, {132, 168}},
                                                   {form.Label3, {228, 168}},
                                                   {form.Label4, {8, 16}}};
  for (const auto& [w, p] : labels) EXPECT_EQ(w->pos(), p) << w->objectName().toStdString();

  // creation order is drawing order: later siblings above earlier ones, buttons on top
  const auto children = form.ClientArea()->children();
  std::vector<QString> order;
  for (QObject* c : children)
    if (auto* w = qobject_cast<QWidget*>(c)) order.push_back(w->objectName());
  const std::vector<QString> expected = {"Image1",  "Image2",  "Image3",  "Image4",  "Image5",  "Image6",  "Image7",
                                         "Image8",  "Image9",  "Image10", "Image11", "Image12", "Image13", "Image14",
                                         "Image15", "Image16", "Image17", "Image18", "Label7",  "Label1",  "Label2",
                                         "Label3",  "Label4",  "Button1", "Button2", "Button3"};
  EXPECT_EQ(order, expected);

  // offscreen there is no frame, so the outer size is the client's
  EXPECT_EQ(form.frameGeometry().size(), QSize(406, 327));
  EXPECT_EQ(form.ClientArea()->mapTo(&form, QPoint(0, 0)), QPoint(0, 0));
}

TEST_F(MainWindowTest, WindowFlagsAndFonts) {
  const auto flags = form.windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_EQ(form.font().pixelSize(), 11);
  EXPECT_TRUE(form.Label1->font().bold());
  // the coin captions' strokes in pure blue
  Click(3);
  // In RGB32 a pixel reads back with full alpha, as qRgb() gives it, so the comparison comes down
  // to the colour. Smoothed edges blend with the background, hence one pure pixel is enough.
  const QImage caption = form.Label1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int blue = 0;
  for (int y = 0; y < caption.height(); ++y)
    for (int x = 0; x < caption.width(); ++x) blue += caption.pixel(x, y) == qRgb(0, 0, 255);
  EXPECT_GT(blue, 0);
  EXPECT_FALSE(form.Label4->font().bold());
  for (auto* b : {form.Button1, form.Button2, form.Button3}) {
    EXPECT_FALSE(b->isDefault());
    EXPECT_FALSE(b->autoDefault());
  }
}

TEST_F(MainWindowTest, WholeDivinationByMouse) {
  const int heads[6] = {3, 0, 2, 1, 3, 3};  // hexagram 37
  const char* lines[6] = {"Image9", "Image11", "Image7", "Image18", "Image14", "Image13"};
  const std::map<int, std::set<QString>> coins = {{0, {"Image1", "Image2", "Image3"}},
                                                  {1, {"Image1", "Image5", "Image3"}},
                                                  {2, {"Image4", "Image2", "Image6"}},
                                                  {3, {"Image4", "Image5", "Image6"}}};
  const std::map<int, QStringList> captions = {{0, {"решка", "решка", "решка"}},
                                               {1, {"решка", "орёл", "решка"}},
                                               {2, {"орёл", "решка", "орёл"}},
                                               {3, {"орёл", "орёл", "орёл"}}};
  std::set<QString> drawn;
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k + 1);
    Click(heads[k]);
    drawn.insert(lines[k]);
    auto expected = With(kAlwaysShown, {"Label1", "Label2", "Label3"});
    expected.insert(drawn.begin(), drawn.end());
    expected.insert(coins.at(heads[k]).begin(), coins.at(heads[k]).end());
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(form.Button1->text(), k == 5 ? "Результат" : "Далее");
    EXPECT_EQ(form.Tag, k + 1);
    EXPECT_EQ(form.Button1->Tag, k + 1);
    const auto& c = captions.at(heads[k]);
    EXPECT_EQ(form.Label1->text(), c[0]);
    EXPECT_EQ(form.Label2->text(), c[1]);
    EXPECT_EQ(form.Label3->text(), c[2]);
    // coin captions size themselves and stay put
    EXPECT_EQ(form.Label1->size(), form.Label1->sizeHint());
    EXPECT_EQ(form.Label3->pos(), QPoint(228, 168));
  }
  Click(0);
  EXPECT_EQ(Shown(), With(kAlwaysShown, {"Label7"}));
  EXPECT_EQ(form.Label7->text(), FromAnsi(readingtext(37)));
  EXPECT_EQ(form.Button1->text(), "Сначала");
  EXPECT_EQ(form.Button1->Tag, 7);
  Click(0);  // the reading stays behind the instructions, not shown
  EXPECT_EQ(Shown(), With(kAlwaysShown, {"Label4"}));
  EXPECT_EQ(form.Label7->text(), FromAnsi(readingtext(37)));
  EXPECT_EQ(form.Button1->text(), "Далее");
  EXPECT_EQ(form.Tag, 6);
  EXPECT_EQ(form.Button1->Tag, 8);
  Click(1);
  EXPECT_EQ(Shown(), With(kAlwaysShown, {"Label1", "Label2", "Label3", "Image1", "Image5", "Image3", "Image12"}));
  EXPECT_EQ(form.Tag, 1);
  EXPECT_EQ(form.Button1->Tag, 1);
}

TEST_F(MainWindowTest, KeyboardTabSpaceAndEnter) {
  form.activateWindow();
  // Keyboard focus exists only in an active window; without the wait focusWidget() could be null
  // when the first Tab is sent.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.Button1->setFocus();
  // The chain ends where it began, which shows that Tab stops nowhere but on the buttons and
  // leaves Button1 focused for the keys that follow.
  const QWidget* chain[] = {form.Button2, form.Button3, form.Button1};
  for (const QWidget* next : chain) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
  }
  ASSERT_EQ(QApplication::focusWidget(), form.Button1);
  QTest::keyClick(form.Button1, Qt::Key_Space);
  EXPECT_EQ(form.Tag, 1);
  // A QPushButton that is neither default nor autoDefault does not by default react to Enter, so
  // these presses depend on the program's own key handling. With Ctrl held the key must not count,
  // and Tag stays at 3.
  QTest::keyClick(form.Button1, Qt::Key_Return);
  EXPECT_EQ(form.Tag, 2);
  QTest::keyClick(form.Button1, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(form.Tag, 3);
  QTest::keyClick(form.Button1, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(form.Tag, 3);
}

TEST_F(MainWindowTest, PicturesWhereTheyBelong) {
  const TPictures pictures = TPictures::Builtin();
  platform.counter = testing::SeedFor(1, 0, 1);
  QTest::mouseClick(form.Button1, Qt::LeftButton);  // heads, tails, heads; two heads: a solid line
  const QImage shot = form.ClientArea()->grab().toImage();
  const QImage heads = pictures.heads->Image().convertToFormat(QImage::Format_RGB32);
  const QImage tails = pictures.tails->Image().convertToFormat(QImage::Format_RGB32);
  const QImage solid = pictures.solid->Image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(testing::Region(shot, form.Image4, form.ClientArea()), heads);
  EXPECT_EQ(testing::Region(shot, form.Image2, form.ClientArea()), tails);
  EXPECT_EQ(testing::Region(shot, form.Image6, form.ClientArea()), heads);
  EXPECT_EQ(testing::Region(shot, form.Image9, form.ClientArea()), solid);
  EXPECT_TRUE(form.Image12->isHidden());
  EXPECT_NE(testing::Region(shot, form.Image7, form.ClientArea()), solid);  // not drawn yet
  EXPECT_EQ(heads.size(), QSize(92, 92));
  EXPECT_EQ(solid.size(), QSize(80, 15));
}

TEST_F(MainWindowTest, SmallerWindowScrollsAndKeepsControlsInPlace) {
  form.resize(200, 150);
  QApplication::processEvents();
  auto* area = form.findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(area->verticalScrollBar()->isVisible());
  // Geometry is relative to the client area inside the scroll area, so it must stay the same
  // whether the window is smaller or larger than its contents.
  EXPECT_EQ(form.Button2->geometry(), QRect(304, 256, 75, 25));
  EXPECT_EQ(form.Image3->geometry(), QRect(200, 188, 92, 92));
  form.resize(600, 500);
  QApplication::processEvents();
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  EXPECT_EQ(form.Button2->geometry(), QRect(304, 256, 75, 25));
}

// Closing the main window in the middle of a divination ends the message loop.
TEST_F(MainWindowTest, ExitButtonEndsTheLoop) {
  Click(2);
  // exec() blocks, so the click is queued beforehand and arrives once the loop is running.
  QTimer::singleShot(0, [&] { QTest::mouseClick(form.Button2, Qt::LeftButton); });
  // A guard against hanging: if the click does not end the loop, it is left after five seconds
  // with code 1, which the check for 0 reports.
  QTimer::singleShot(5000, [] { QApplication::exit(1); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(form.isVisible());
}

// The lowest row holding ink in a label's rendering, or -1.
int LowestInk(TLabel* label) {
  // The scan runs upwards from the last row and stops at the first pixel that is not background.
  // Rows count from 0, so ink on the last row of a 26 px label gives 25.
  const QImage shot = label->grab().toImage();
  const QRgb background = label->palette().color(QPalette::Window).rgb();
  for (int y = shot.height() - 1; y >= 0; --y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) != background) return y;
  // Reached for a label without ink, such as one with an empty caption; callers have to rule it
  // out before using the row.
  return -1;
}

// Every reading and the instructions: 13 px a line, no line cut off at the bottom
// (a label made taller shows no ink below its own height), none above its top (no
// glyph rises above its line's row), and all of it inside the window above the coins.
TEST(Labels, EveryTextAtThirteenPixelsALineUnclipped) {
  FakePlatform platform;
  TForm1 form(platform);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  struct Text {
    TLabel* label;
    QString caption;
    std::string name;
    int ink_limit;  // window row the ink must stay above
  };
  // Row 188 is where the coins begin, so text above it never touches them.
  std::vector<Text> texts = {{form.Label4, FromAnsi(InstructionsText()), "instructions", 188}};
  for (int k = 1; k <= kReadingCount; ++k)
    texts.push_back({form.Label7, FromAnsi(readingtext(k)), "reading " + std::to_string(k), 188});
  const QFontMetrics metrics(form.Label7->font());
  // Distance from the top of a line's row to its baseline, with the descent at the foot of the
  // row: a descent of 3 px would leave 10 of the 13. A glyph rising higher would reach into the
  // line above.
  const int baseline = TLabel::kLinePitch - metrics.descent();
  int lowest_instructions = 0, lowest_reading = 0;
  for (auto& t : texts) {
    SCOPED_TRACE(t.name);
    const int lines = static_cast<int>(t.caption.count(u'\n')) + 1;
    // Eleven lines starting at y 16 end at 16 + 11 * 13 = 159, so the last row is 158, the same as
    // that of the lowest line picture (144 + 15 - 1).
    if (lines == 11) t.ink_limit = 160;  // the longest readings end where the hexagram's lines stood
    t.label->SetCaption(t.caption);
    t.label->show();
    const QSize natural = t.label->size();
    EXPECT_EQ(natural.height(), 13 * lines);
    // The last column may be 397 at most, which leaves 8 px free in a client area 406 px wide, as
    // much as on the left.
    EXPECT_LT(t.label->geometry().right(), 398) << natural.width() << " px wide";
    // The 20 extra pixels make visible any ink that the natural height would cut off. After the
    // label is put back to its own size, the lowest ink must be on the same row.
    t.label->resize(natural + QSize(0, 20));
    const int lowest = LowestInk(t.label);
    t.label->resize(natural);
    ASSERT_GE(lowest, 0);
    EXPECT_LT(lowest, natural.height()) << "ink below the label's own height would be cut off";
    EXPECT_EQ(LowestInk(t.label), lowest);
    EXPECT_LT(t.label->y() + lowest, t.ink_limit);
    for (QChar c : t.caption) {
      if (c.isSpace()) continue;
      // tightBoundingRect() measures from the baseline with y pointing down, so a negated top is
      // the glyph's rise above it.
      EXPECT_LE(-metrics.tightBoundingRect(QString(c)).top(), baseline) << QString(c).toStdString();
    }
    // The reference picks which of the two maxima this text updates; they are only printed at the
    // end, not checked.
    int& lowest_of_kind = t.label == form.Label4 ? lowest_instructions : lowest_reading;
    lowest_of_kind = std::max(lowest_of_kind, t.label->y() + lowest);
  }
  std::cout << "lowest ink in the window: instructions row " << lowest_instructions << ", readings row "
            << lowest_reading << "\n";
}

// An error in a handler: the standard box, then the program goes on.
class FailingClock : public FakePlatform {
 public:
  TSystemTime GetLocalTime() override {
    if (fail) throw std::runtime_error("Clock stopped.");
    return FakePlatform::GetLocalTime();
  }
  bool fail = true;
};

void ExpectErrorBox(const std::optional<testing::SeenBox>& box, const char* text) {
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Велирон");
  EXPECT_EQ(box->text, QString::fromUtf8(text));
  EXPECT_EQ(box->icon, QMessageBox::Critical);
  EXPECT_EQ(box->buttons, QMessageBox::Ok);
}

// The button's handler fails by the mouse and by the keyboard: under the sanitizers an
// error that unwound through Qt's own frames would leave what they hold behind.
TEST(MainWindow, HandlerErrorIsShownAndTheProgramGoesOn) {
  const struct {
    const char* road;
    std::function<void(TForm1&)> press;
  } roads[] = {
      {"mouse", [](TForm1& form) { QTest::mouseClick(form.Button1, Qt::LeftButton); }},
      {"Space", [](TForm1& form) { QTest::keyClick(form.Button1, Qt::Key_Space); }},
      {"Enter", [](TForm1& form) { QTest::keyClick(form.Button1, Qt::Key_Return); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    FailingClock platform;
    TForm1 form(platform);
    form.show();
    ExpectErrorBox(testing::AnswerMessageBox([&] { road.press(form); }), "Clock stopped.");
    EXPECT_EQ(form.Tag, 1);  // the toss counted before the clock failed
    // and what it showed before then shows
    EXPECT_TRUE(form.Label4->isHidden());
    EXPECT_FALSE(form.Label1->isHidden());
    EXPECT_FALSE(form.Button1->isDown());
    platform.fail = false;
    road.press(form);
    EXPECT_EQ(form.Tag, 2);
    EXPECT_FALSE(form.Image8->isHidden() && form.Image11->isHidden());
  }
}

// What no signal runs, a paint here, fails under the application's own guard: the box
// opens once the paint is over, not inside it, and the next paint is drawn.
class FailingPaint : public QWidget {
 public:
  bool fail = false;
  int painted = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (fail) throw std::runtime_error("Paint failed");
    ++painted;
  }
};

TEST(MainWindow, EventHandlerErrorIsShownOnceTheEventIsOver) {
  FailingPaint widget;
  widget.resize(40, 40);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  widget.painted = 0;
  widget.fail = true;
  testing::BoxAnswerer boxes;
  widget.repaint();
  EXPECT_TRUE(boxes.seen.empty()) << "the box opened inside the paint";
  boxes.WaitFor(1);
  ASSERT_EQ(boxes.seen.size(), 1u);
  ExpectErrorBox(boxes.seen.front(), "Paint failed.");
  widget.fail = false;
  widget.repaint();
  EXPECT_EQ(widget.painted, 1);
}

TEST(MainWindow, TimeFormatReadAgainOnLocaleChange) {
  FakePlatform platform;
  platform.time = {10, 5, 37, 0};
  TForm1 form(platform);
  // Changed only after the form has been built: the first press must still use the format read at
  // construction, and only the LocaleChange event makes the form read this one.
  platform.format = {true, false, false, "AM", "PM", ':'};
  form.Button1Click();
  EXPECT_EQ(form.Divination().State().timetext, "10:05:37");  // still the format of start-up
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(&form, &change);
  form.Button1Click();
  EXPECT_EQ(form.Divination().State().timetext, "10:05:37 AM");
}

TEST(MainWindow, IconSetAfterTheFirstFrame) {
  FakePlatform platform;
  TForm1 form(platform);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Gives work queued behind the first frame a chance to run before the icon is read.
  QApplication::processEvents();
  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {48, 64}) {
    // QIcon can scale a larger picture down to the size asked for, so the exact size must be among
    // those available before its pixels are compared.
    ASSERT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    // the window's icon is the desktop's own picture of that size
    const QImage expected = QImage(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../data/icons/veliron-%1.png").arg(size))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // QImage reports a file it cannot load only by being null, and that would otherwise look like
    // a difference in pixels.
    ASSERT_FALSE(expected.isNull()) << size;
    EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected) << size;
  }
}

// A coin's caption turning back to a face it showed before, also after a font
// change in between, sizes and draws as when a fresh label is given it.
TEST(Labels, ACaptionGivenAgainShowsAsAFreshOne) {
  const QString heads = FromAnsi(CoinCaption(1)), tails = FromAnsi(CoinCaption(0));
  QFont big = WindowFont();
  big.setPixelSize(16);
  big.setBold(true);
  struct Case {
    const char* what;
    std::vector<QString> captions;  // given in turn; the last is compared
    bool font_change;               // the big font set before the last caption
  };
  for (const Case& c :
       {Case{"back to the first", {heads, tails, heads}, false},
        Case{"the same twice, then back", {heads, tails, tails, heads}, false},
        Case{"back to empty", {heads, tails, QString()}, false},
        Case{"back after a font change", {heads, tails, heads}, true},
        Case{"a third caption, then the second", {heads, tails, FromAnsi(InstructionsText()), tails}, false}}) {
    TLabel label(nullptr, QString(), WindowFont(), QPalette::Link);
    for (std::size_t i = 0; i < c.captions.size(); ++i) {
      if (c.font_change && i + 1 == c.captions.size()) label.setFont(big);
      label.SetCaption(c.captions[i]);
    }
    TLabel fresh(nullptr, QString(), c.font_change ? big : WindowFont(), QPalette::Link);
    fresh.SetCaption(c.captions.back());
    EXPECT_EQ(label.text(), fresh.text()) << c.what;
    EXPECT_EQ(label.size(), fresh.size()) << c.what;
    if (!fresh.size().isEmpty()) {
      EXPECT_EQ(label.grab().toImage(), fresh.grab().toImage()) << c.what;
    }
  }
}

// A label sizes itself to its text again when its font changes.
TEST(Labels, FollowAFontChange) {
  FakePlatform platform;
  TForm1 form(platform);
  QFont big = form.Label4->font();
  big.setPixelSize(16);
  form.Label4->setFont(big);
  // No events are processed in between, so the label must have its new size by the time setFont()
  // returns.
  EXPECT_EQ(form.Label4->size(), form.Label4->sizeHint());
  EXPECT_GT(form.Label4->width(), 350);
}

// The face the layout is drawn for, or, where the machine lacks it, the one that
// the font set named by VELIRON_EXPECT_FACE should give, and every text still fits
// into the window. The font sets are fontconfigs of their own (tests/CMakeLists.txt).
QString FaceName(const QString& family) { return family.left(family.indexOf(u" [")); }

TEST(WindowFont, EveryTextFitsTheWindow) {
  const QString expected = qEnvironmentVariableIsSet("VELIRON_EXPECT_FACE")
                               ? qEnvironmentVariable("VELIRON_EXPECT_FACE")
                               : u"PT Sans Narrow"_s;
  const QFont font = WindowFont();
  const QFontInfo face(font);
  std::cout << "window face: " << face.family().toStdString() << ", " << face.pixelSize() << " px\n";
  // Qt may write a family as "Name [Foundry]"; FaceName cuts from the bracket on. Without a
  // bracket indexOf() gives -1, for which left() returns the whole name.
  EXPECT_EQ(FaceName(face.family()), expected);
  if (expected == u"PT Sans Narrow"_s) {
    // The pixel size is fixed only for the face the layout is drawn for; a substitute may come in
    // another size as long as the texts fit.
    EXPECT_EQ(face.pixelSize(), 11);
  }
  FakePlatform platform;
  TForm1 form(platform);
  for (int k = 1; k <= kReadingCount; ++k) {
    form.Label7->SetCaption(FromAnsi(readingtext(k)));
    EXPECT_LT(form.Label7->geometry().right(), 398) << "reading " << k << " is " << form.Label7->width() << " px wide";
  }
  EXPECT_LT(form.Label4->geometry().right(), 398) << "the instructions are " << form.Label4->width() << " px wide";
}

// Every line the windows show is drawn by the window face alone: no character
// comes from another face, none is a missing glyph.
TEST(WindowFont, OneFaceDrawsEveryLine) {
  FakePlatform platform;
  TForm1 form(platform);
  TForm2 help;
  help.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  const std::string face = FaceName(QFontInfo(WindowFont()).family()).toStdString();
  std::map<std::string, int> faces;  // each face drawn, with the number of runs drawn in it
  std::vector<QString> missing;
  const auto record = [&](const QList<QGlyphRun>& runs, const QString& line) {
    for (const QGlyphRun& run : runs) {
      ++faces[FaceName(run.rawFont().familyName()).toStdString()];
      if (run.glyphIndexes().contains(0)) missing.push_back(line);
    }
  };
  const auto lay_out = [&](const QString& text, const QFont& font) {
    for (const QString& line : text.split(u'\n')) {
      QTextLayout layout(line, font);
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      record(layout.glyphRuns(), line);
    }
  };
  lay_out(FromAnsi(InstructionsText()), form.Label4->font());
  for (int k = 1; k <= kReadingCount; ++k) lay_out(FromAnsi(readingtext(k)), form.Label7->font());
  for (std::int32_t coin : {0, 1}) lay_out(FromAnsi(CoinCaption(coin)), form.Label1->font());
  lay_out(u"Начать\nДалее\nРезультат\nСначала\nСправка\nВыход"_s, form.Button1->font());
  // the help as its memo lays it out
  QTextDocument& doc = *help.Memo1->document();
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    doc.documentLayout()->blockBoundingRect(block);
    record(block.layout()->glyphRuns(), block.text());
  }
  std::string drawn;
  for (const auto& [name, runs] : faces) drawn += " '" + name + "' (" + std::to_string(runs) + " runs)";
  ASSERT_EQ(faces.size(), 1u) << "drawn in" << drawn << "; the window face is " << face;
  EXPECT_EQ(faces.begin()->first, face);
  EXPECT_TRUE(missing.empty()) << missing.size()
                               << " lines with a missing glyph, the first: " << missing.front().toStdString();
}

// The face has every character the program shows, so that it can do without
// looking up a fallback face: no text may lose a glyph silently.
TEST(WindowFont, HasEveryCharacterOfEveryText) {
  QString all = FromAnsi(InstructionsText());
  for (int k = 1; k <= kReadingCount; ++k) all += FromAnsi(readingtext(k));
  for (const std::string& line : HelpLines()) all += FromAnsi(line);
  for (std::int32_t coin : {0, 1}) all += FromAnsi(CoinCaption(coin));
  all += u"ВелиронНачатьДалееРезультатСначалаСправкаВыход\"0123456789"_s;
  QFont bold = WindowFont();
  bold.setBold(true);
  for (const QFont& font : {WindowFont(), bold}) {
    const QFontMetrics metrics(font);
    std::set<char16_t> missing;
    for (QChar c : all)
      if (c != u'\n' && c != u'\t' && !metrics.inFont(c)) missing.insert(c.unicode());
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters missing from " << font.family().toStdString()
                                 << (font.bold() ? " bold" : "");
  }
}

// Qt's own words are Russian whatever the locale: the help text's context menu.
TEST(WindowFont, QtsOwnWordsAreRussian) {
  TForm2 help;
  const std::unique_ptr<QMenu> menu(help.Memo1->createStandardContextMenu());
  ASSERT_FALSE(menu->actions().isEmpty());
  QStringList texts;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0);  // less the shortcut
  EXPECT_TRUE(texts.join(u'|').contains(u"Копировать"_s)) << texts.join(u'|').toStdString();
  for (const QString& text : texts)
    EXPECT_FALSE(text.contains(QRegularExpression(u"[A-Za-z]{3}"_s))) << text.toStdString();
}

// A window keeps its designed place where it fits and otherwise moves by the least amount.
TEST(WindowPlace, InsideTheAvailableArea) {
  struct Case {
    QRect frame, available;
    QPoint expected;
  };
  const Case cases[] = {
      {{476, 228, 406, 327}, {0, 0, 1280, 1024}, {476, 228}},      // fits: stays
      {{473, 227, 411, 637}, {0, 0, 1366, 768}, {473, 131}},       // too low: up by 96
      {{473, 227, 411, 637}, {0, 0, 1366, 740}, {473, 103}},       // a task bar below
      {{473, 227, 411, 637}, {0, 30, 1366, 738}, {473, 131}},      // a task bar above
      {{473, 227, 411, 637}, {0, 0, 1280, 720}, {473, 83}},        // scale 2 on 2560x1440: 1280x720 to the program
      {{476, 228, 406, 327}, {0, 0, 800, 600}, {394, 228}},        // too far right
      {{-50, -20, 406, 327}, {0, 0, 800, 600}, {0, 0}},            // off the top left
      {{473, 227, 411, 637}, {0, 0, 400, 500}, {0, 0}},            // larger than the area: top left inside
      {{900, 100, 406, 327}, {1280, 0, 1920, 1080}, {1280, 100}},  // a second screen to the right
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlaceOnScreen(c.frame, c.available), c.expected)
        << c.frame.x() << "," << c.frame.y() << " in " << c.available.width() << "x" << c.available.height();
}

}  // namespace
}  // namespace veliron
