#pragma once
// One press timed as the program's benchmark and its stock-widget floor both time
// it: the handler, then the repaint it caused, from the press to the end of the
// paint. Shared, so that the two stop at exactly the same point.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
// Counts the paint events that reach any widget.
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

// What the event loop does between presses: the posted work and the repaint.
inline void Repaint() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// The repaint is the window's posted update request; delivering the posted
// events (no timers) paints the window and returns when the paint is done.
template <typename Press>
TPressTimes TimedPress(Press&& press) {
  const auto start = std::chrono::steady_clock::now();
  press();
  const auto pressed = std::chrono::steady_clock::now();
  TPaintCount paints;  // only now: its filter would see every event of the press
  QCoreApplication::sendPostedEvents();
  const auto painted = std::chrono::steady_clock::now();
  TPressTimes t{std::chrono::duration<double>(pressed - start).count(),
                std::chrono::duration<double>(painted - start).count(), paints.count > 0};
  Repaint();
  return t;
}

// The press to the end of its repaint as the iteration's time; the handler alone,
// and the share of presses that painted at all (a toss that draws the faces
// already shown changes nothing), as counters.
struct TPressTotals {
  double press_us = 0;
  double painted = 0;

  void Record(benchmark::State& state, const TPressTimes& t) {
    state.SetIterationTime(t.repaint);
    press_us += t.press * 1e6;
    painted += t.painted ? 1 : 0;
  }
  void Report(benchmark::State& state) const {
    state.counters["press_us"] = benchmark::Counter(press_us, benchmark::Counter::kAvgIterations);
    state.counters["painted"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
  }
};
