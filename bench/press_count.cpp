// One press of the main button at a given step, for callgrind's instruction
// counts, which do not drift with the machine's load as times do. Run as
//   valgrind --tool=callgrind --collect-atstart=no bench_press_count STEP [WARM]
// (WARM: that many whole divinations first, with the glyphs cached by them)
// it dumps two counts: the press, then the repaint after it (the posted events
// up to the end of the paint). The window idles before the press, as a user's
// would between presses.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Unit1.h"
#include "application.h"
#include "counting.h"
#include "fakes.h"
#include "first_paint.h"
#include "offscreen.h"

namespace {

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Runs the loop in slices until one slice passes almost without CPU.
void Idle() {
  for (int slice = 0; slice < 100; ++slice) {
    const double before = CpuMs();
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    if (CpuMs() - before < 10) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenPlatform();
  const int step = argc > 1 ? std::atoi(argv[1]) : 6;
  const int warm = argc > 2 ? std::atoi(argv[2]) : 0;  // whole divinations before the counted press
  if (step < 1 || step > 8 || warm < 0) return 2;
  int one = 1;
  TApplication application(one, argv);
  veliron::testing::SteppingPlatform platform{1};
  TForm1 form{platform};
  auto* painted = new TFirstPaint(&form);
  form.show();
  if (!WaitForFirstPaint(*painted, 60000)) return 3;
  delete painted;  // its filter would see every event of the press
  Idle();
  for (int press = 0; press < warm * 8; ++press) {
    form.Button1Click();
    QCoreApplication::processEvents();
  }
  Idle();
  for (int i = 0; form.Button1->Tag != step; ++i) {
    if (i > 9) return 4;
    form.Button1Click();
    Idle();
  }
  VELIRON_COUNT_ON;
  form.Button1Click();
  VELIRON_COUNT_DUMP("press");
  TFirstPaint repainted(&form);  // only now: its filter would see every event of the press
  QCoreApplication::sendPostedEvents();
  VELIRON_COUNT_DUMP("repaint");
  VELIRON_COUNT_OFF;
  if (!repainted.Seen()) return 5;
  std::printf("step %d counted\n", step);
  return 0;
}
