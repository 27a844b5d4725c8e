#pragma once
// Ends a start-up harness at its first frame, the same way for the program and
// its baselines. Once the frame is painted it prints, on standard output:
//   frame_ns N        the monotonic clock, which the driver shares
//   frame_rss_kib N   the resident set at that moment
// With an idle window (the harness's first argument, in ms) it then runs the
// event loop that long and prints
//   idle_cpu_us N     the CPU the process used in it
// and leaves with _exit, so that no teardown is timed or counted.

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

#include "first_paint.h"

inline long long ClockNs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

inline long ResidentKiB() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Ran from the event loop, not inside a nested one: the program's work for
// after the frame waits for the loop it was posted to.
inline void AfterFirstFrame(bool child_painted, int idle_ms) {
  const long long frame_ns = ClockNs(CLOCK_MONOTONIC);
  const long rss = ResidentKiB();
  if (!child_painted) _exit(4);
  std::printf("frame_ns %lld\nframe_rss_kib %ld\n", frame_ns, rss);
  std::fflush(stdout);
  if (idle_ms <= 0) _exit(0);
  const long long cpu = ClockNs(CLOCK_PROCESS_CPUTIME_ID);
  QTimer::singleShot(idle_ms, qApp, [cpu] {
    const long long used = ClockNs(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    std::printf("idle_cpu_us %lld\n", used / 1000);
    std::fflush(stdout);
    _exit(0);
  });
}

inline int IdleWindowMs(int argc, char** argv) { return argc > 1 ? std::atoi(argv[1]) : 0; }

// `child` proves that the frame has content. The report waits for the frame's
// end: it is posted while the frame is painted and runs once that is done.
inline void EndAtFirstFrame(QWidget* window, QWidget* child, int idle_ms) {
  const auto* child_paint = new TFirstPaint(child);
  new TFirstPaint(window, [child_paint, idle_ms] {
    QMetaObject::invokeMethod(
        qApp, [child_paint, idle_ms] { AfterFirstFrame(child_paint->Seen(), idle_ms); }, Qt::QueuedConnection);
  });
  // A start that never paints fails rather than hangs; valgrind needs the margin.
  QTimer::singleShot(120000, qApp, [] { _exit(5); });
}
