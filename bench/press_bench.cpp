// The main button through the real window, shown on the offscreen platform:
// one press, each step of a divination, and a whole divination of nine
// presses. The press is the benchmark's time; the repaint after it, from the
// press to the end of the window's next paint, is the counter repaint_us.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "Unit1.h"
#include "application.h"
#include "collector.h"
#include "counting.h"
#include "fakes.h"
#include "first_paint.h"
#include "offscreen.h"
#include "stats.h"

namespace {

// A new seed for every window, so coins and readings vary from window to window.
std::uint64_t NextSeed() {
  static std::uint64_t seed = 0;
  return ++seed;
}

const TPictures& Pictures() {
  static const TPictures pictures = TPictures::Builtin();
  return pictures;
}

struct TShownWindow {
  veliron::testing::SteppingPlatform platform{NextSeed()};
  TForm1 form{platform, Pictures()};

  bool Show() {
    auto* painted = new TFirstPaint(&form);
    form.show();
    const bool ok = WaitForFirstPaint(*painted);
    delete painted;  // its filter would see every event of the presses
    return ok;
  }
};

// What the event loop does after a press: the posted work and the repaint.
void Repaint() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Counts the paint events that reach the window's widgets.
class TPaintCount : public QObject {
  Q_OBJECT

 public:
  TPaintCount() { QCoreApplication::instance()->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

struct TPressTimes {
  double press = 0;    // seconds in the handler
  double repaint = 0;  // seconds from the press to the end of the paint it caused
  bool painted = false;
};

// The repaint is the window's posted update request; delivering the posted
// events (no timers) paints the window and returns when the paint is done.
template <typename Press>
TPressTimes TimedPress(Press&& press) {
  const auto start = std::chrono::steady_clock::now();
  VELIRON_COUNT_ON;  // under callgrind --collect-atstart=no, the timed presses alone are counted
  press();
  VELIRON_COUNT_OFF;
  const auto pressed = std::chrono::steady_clock::now();
  TPaintCount paints;  // only now: its filter would see every event of the press
  QCoreApplication::sendPostedEvents();
  const auto painted = std::chrono::steady_clock::now();
  TPressTimes t{std::chrono::duration<double>(pressed - start).count(),
                std::chrono::duration<double>(painted - start).count(), paints.count > 0};
  Repaint();
  return t;
}

struct TRepaints {
  double micros = 0;
  double painted = 0;
};

// The press as the iteration's time; the repaint, and the share of presses
// that painted at all (a toss that draws the faces already shown changes
// nothing), as counters.
void Record(benchmark::State& state, const TPressTimes& t, TRepaints& total) {
  state.SetIterationTime(t.press);
  total.micros += t.repaint * 1e6;
  total.painted += t.painted ? 1 : 0;
}

void Report(benchmark::State& state, const TRepaints& total) {
  state.counters["repaint_us"] = benchmark::Counter(total.micros, benchmark::Counter::kAvgIterations);
  state.counters["painted"] = benchmark::Counter(total.painted, benchmark::Counter::kAvgIterations);
}

void BM_Press(benchmark::State& state) {
  TShownWindow w;
  if (!w.Show()) return state.SkipWithError("the window was never painted");
  TRepaints repaint;
  for (auto _ : state) Record(state, TimedPress([&] { w.form.Button1Click(); }), repaint);
  Report(state, repaint);
}
BENCHMARK(BM_Press)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(4000);

// The same press as a user's click makes it: the signal and the error guard too.
void BM_PressByClick(benchmark::State& state) {
  TShownWindow w;
  if (!w.Show()) return state.SkipWithError("the window was never painted");
  TRepaints repaint;
  for (auto _ : state) Record(state, TimedPress([&] { w.form.Button1->click(); }), repaint);
  Report(state, repaint);
}
BENCHMARK(BM_PressByClick)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(4000);

// The press made at one step (Button1's tag): 1..5 tosses, 6 the reading,
// 7 the instructions, 8 a new divination and its first toss.
void BM_PressAtStep(benchmark::State& state) {
  const auto step = static_cast<std::int32_t>(state.range(0));
  TShownWindow w;
  if (!w.Show()) return state.SkipWithError("the window was never painted");
  TRepaints repaint;
  for (auto _ : state) {
    for (int i = 0; w.form.Button1->Tag != step; ++i) {
      if (i > 9) return state.SkipWithError("the step never came round");
      w.form.Button1Click();
      Repaint();
    }
    Record(state, TimedPress([&] { w.form.Button1Click(); }), repaint);
  }
  Report(state, repaint);
}
BENCHMARK(BM_PressAtStep)->DenseRange(1, 8)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// A fresh window pressed nine times: six tosses, the reading, the
// instructions, and the first toss of the next divination.
void BM_Divination(benchmark::State& state) {
  for (auto _ : state) {
    TShownWindow w;
    if (!w.Show()) return state.SkipWithError("the window was never painted");
    double seconds = 0;
    for (int press = 1; press <= 9; ++press) {
      seconds += TimedPress([&] { w.form.Button1Click(); }).press;
      if (press == 7 && (w.form.Label7->isHidden() || w.form.Label7->text().isEmpty()))
        return state.SkipWithError("the seventh press showed no reading");
    }
    if (w.form.Tag != 1 || w.form.Button1->Tag != 1 || w.form.Image1->isHidden() == w.form.Image4->isHidden())
      return state.SkipWithError("the ninth press did not start a new divination");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_Divination)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenPlatform();
  TApplication application(argc, argv);
  TCollector collector;
  if (!collector.RunAll(argc, argv)) return 1;

  const auto& m = collector.micros;
  if (m.count("BM_Press")) {
    const double press = m.at("BM_Press");
    std::cout << "ROW\tOne press of Button1, mean over the cycle\t-\t" << Fixed(press, 1) << " us\t< 50 us\t"
              << (press < 50 ? "met" : "NOT met") << "\n";
  }
  if (const auto [step, us] = collector.Slowest("BM_PressAtStep/"); step != 0) {
    std::cout << "ROW\tSlowest press: step " << step << ", " << PressStep(step) << "\t-\t" << Fixed(us, 1)
              << " us\t< 20 us\t" << (us < 20 ? "met" : "NOT met") << "\n";
  }
  // The target for the reading's repaint, in microseconds.
  constexpr double kReadingRepaintTarget = 200;
  const auto& r = collector.repaint;
  for (const auto& [step, what] : {std::pair{6, "the reading"}, std::pair{7, "the instructions"}}) {
    const std::string name = "BM_PressAtStep/" + std::to_string(step);
    if (!r.count(name)) continue;
    const double us = r.at(name);
    if (step == 6)
      std::cout << "ROW\tRepaint after the press at step 6, " << what << "\t-\t" << Fixed(us, 1) << " us\t<= "
                << Fixed(kReadingRepaintTarget, 0) << " us\t" << (us <= kReadingRepaintTarget ? "met" : "NOT met")
                << "\n";
    else
      std::cout << "ROW\tRepaint after the press at step " << step << ", " << what << "\t-\t" << Fixed(us, 1)
                << " us\t-\t-\n";
  }
  if (m.count("BM_Divination"))
    std::cout << "ROW\tWhole divination, nine presses\t-\t" << Fixed(m.at("BM_Divination"), 1) << " us\t-\t-\n";
  return 0;
}

#include "press_bench.moc"
