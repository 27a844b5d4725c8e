// The main button through the real window, shown on the offscreen platform,
// clicked as a user clicks it: the press at each step of a divination, timed
// from the click to the end of the repaint it causes, and a whole divination
// of nine presses. press_bare.cpp makes the same changes in stock widgets.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

#include "Unit1.h"
#include "application.h"
#include "collector.h"
#include "fakes.h"
#include "first_paint.h"
#include "offscreen.h"
#include "timed_press.h"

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

// The press made at one step (Button1's tag): 1..5 tosses, 6 the reading,
// 7 the instructions, 8 a new divination and its first toss.
void BM_PressAtStep(benchmark::State& state) {
  const auto step = static_cast<std::int32_t>(state.range(0));
  TShownWindow w;
  if (!w.Show()) return state.SkipWithError("the window was never painted");
  TPressTotals totals;
  for (auto _ : state) {
    for (int i = 0; w.form.Button1->Tag != step; ++i) {
      if (i > 9) return state.SkipWithError("the step never came round");
      w.form.Button1->click();
      Repaint();
    }
    totals.Record(state, TimedPress([&] { w.form.Button1->click(); }));
  }
  totals.Report(state);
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
      seconds += TimedPress([&] { w.form.Button1->click(); }).repaint;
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
  collector.PrintSteps("BM_PressAtStep/", "program");
  if (collector.micros.count("BM_Divination"))
    std::cout << "DIVINATION\t" << Fixed(collector.micros.at("BM_Divination"), 2) << "\n";
  return 0;
}
