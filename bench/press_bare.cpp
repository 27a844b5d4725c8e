// The floor for a press: the program's controls in stock widgets, shown and
// hidden (show/hide) and captioned (QLabel::setText) as each press of a
// divination changes them, from a handler of the button's click, timed to the
// end of the repaint as press_bench.cpp times the program's own. None of the
// program's window code runs in a press here: what is left is what Qt asks.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "bare_font.h"
#include "bare_shape.h"
#include "collector.h"
#include "cp1251.h"
#include "first_paint.h"
#include "numbering.h"
#include "offscreen.h"
#include "pictures.h"
#include "timed_press.h"

namespace {

QString Text(std::string_view ansi) {
  QString s = QString::fromStdU16String(veliron::FromCp1251(ansi));
  s.replace(u'\r', u'\n');
  return s;
}

// The main window's shape, as bench_startup_floor builds it, showing the instructions alone.
struct TBareWindow {
  QWidget window;
  TBareShape shape = BuildBareShape(window);
  QLabel* reading = shape.labels[0];       // Label7
  QLabel* instructions = shape.labels[4];  // Label4
  QPushButton* button = shape.buttons[0];  // Button1
  // The controls a press shows and hides: Image1..Image18, Label7, Label1..Label3, Label4.
  std::array<QWidget*, 23> controls{};
  std::array<std::optional<bool>, 23> wishes{};
  const QString captions[2] = {Text(veliron::CoinCaption(0)), Text(veliron::CoinCaption(1))};
  std::int32_t step = 0;
  std::uint32_t seed = 1;

  static constexpr std::size_t kReading = 18, kFaces = 19, kInstructions = 22;

  TBareWindow() {
    window.setFont(BareFont());
    // As the program does: a grabbed pan gesture would put every event of a press through its filter.
    shape.scroll->viewport()->ungrabGesture(Qt::PanGesture);
    std::ranges::copy(shape.panes, controls.begin());
    std::ranges::copy(shape.labels, controls.begin() + kReading);
    for (QLabel* label : shape.labels) label->setTextFormat(Qt::PlainText);
    for (std::size_t i = 0; i < kInstructions; ++i) controls[i]->hide();
    // sized once: a child without a size of its own is laid out again at every show
    for (std::size_t i = kFaces; i < kFaces + 3; ++i) controls[i]->resize(60, 13);
    instructions->setText(Text(veliron::InstructionsText()));
    instructions->adjustSize();
    QObject::connect(button, &QPushButton::clicked, &window, [this] { Press(); });
    // Away from the screen's corner, as the program's window stands: the offscreen cursor
    // lies there, and inside the window every show and hide would pay for enter and leave events.
    window.setGeometry(QRect(QPoint(300, 200), QSize(406, 327)));
  }

  bool Coin() {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 16) & 1;
  }

  // The control of a picture, by the program's own rules of which shows what.
  static std::size_t Pane(veliron::TViewControl picture) {
    return static_cast<std::size_t>(static_cast<int>(picture) - static_cast<int>(veliron::ImageControl(1)));
  }

  // A press changes a control once, by its net wish: a face hidden and shown again stays.
  void Want(std::size_t control, bool shown) { wishes[control] = shown; }

  // One toss: the three faces and their captions, and the line of this toss.
  void Toss(int toss) {
    int heads = 0;
    for (int slot = 1; slot <= 3; ++slot) {
      const std::int32_t coin = Coin() ? 1 : 0;
      heads += coin;
      Want(Pane(veliron::CoinPicture(slot, coin)), true);
      Want(Pane(veliron::CoinPicture(slot, 1 - coin)), false);
      shape.labels[static_cast<std::size_t>(slot)]->setText(captions[coin]);
    }
    Want(Pane(veliron::LinePicture(toss, heads > 1)), true);
  }

  // What one press of the program changes, step by step.
  void Press() {
    Want(kInstructions, false);
    switch (step) {
      case 6:
        for (std::size_t i = 0; i < kReading; ++i) Want(i, false);
        for (std::size_t i = kFaces; i < kFaces + 3; ++i) Want(i, false);
        button->setText(QStringLiteral("Сначала"));
        reading->setText(Text(veliron::readingtext(static_cast<std::int32_t>(seed % 64 + 1))));
        reading->adjustSize();
        Want(kReading, true);
        step = 7;
        break;
      case 7:
        Want(kInstructions, true);
        Want(kReading, false);  // behind the instructions, and not drawn
        button->setText(QStringLiteral("Далее"));
        step = 8;
        break;
      case 8:
      case 0:
        Want(kReading, false);
        for (std::size_t i = kFaces; i < kFaces + 3; ++i) Want(i, true);
        button->setText(QStringLiteral("Далее"));
        Toss(1);
        step = 1;
        break;
      default:
        Toss(step + 1);
        if (step == 5) button->setText(QStringLiteral("Результат"));
        ++step;
        break;
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
      if (auto& wish = wishes[i]) {
        controls[i]->setVisible(*wish);
        wish.reset();
      }
  }

  // Whether the window shows what the program's does after the press made at `made`.
  bool ShowsAfter(std::int32_t made) const {
    const auto visible = [](const QWidget* w) { return w->isVisible(); };
    const auto panes = std::ranges::count_if(shape.panes, visible);
    const auto faces = std::ranges::count_if(shape.labels.begin() + 1, shape.labels.begin() + 4, visible);
    if (made == 6) return panes == 0 && faces == 0 && reading->isVisible();
    if (made == 7) return panes == 0 && faces == 0 && instructions->isVisible() && !reading->isVisible();
    return faces == 3 && panes == 3 + (made == 8 ? 1 : made + 1);
  }
};

// As BM_PressAtStep: the press made at one step, the others between made and repainted.
void BM_BarePressAtStep(benchmark::State& state) {
  const auto step = static_cast<std::int32_t>(state.range(0));
  TBareWindow w;
  auto* painted = new TFirstPaint(&w.window);
  w.window.show();
  const bool shown = WaitForFirstPaint(*painted);
  delete painted;  // its filter would see every event of the presses
  if (!shown) return state.SkipWithError("the window was never painted");
  TPressTotals totals;
  for (auto _ : state) {
    while (w.step != step) {
      w.button->click();
      Repaint();
    }
    totals.Record(state, TimedPress([&] { w.button->click(); }));
    if (!w.ShowsAfter(step)) return state.SkipWithError("the press showed other controls than the program's");
  }
  totals.Report(state);
}
BENCHMARK(BM_BarePressAtStep)->DenseRange(1, 8)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenPlatform();
  QApplication application(argc, argv);
  application.setFont(BareFont());
  TCollector collector;
  if (!collector.RunAll(argc, argv)) return 1;
  collector.PrintSteps("BM_BarePressAtStep/", "floor");
  return 0;
}
