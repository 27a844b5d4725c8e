// The real start-up, ended at the end of the main window's first frame (see
// frame_end.h for what it reports).
//
//   bench_startup_veliron [IDLE_MS]

#include "Unit1.h"
#include "application.h"
#include "frame_end.h"
#include "startup.h"

int main(int argc, char** argv) {
  const int idle_ms = IdleWindowMs(argc, argv);
  int one = 1;  // the program itself takes no arguments
  return RunProgram(one, argv,
                    [idle_ms](TApplication&, TForm1& form) { EndAtFirstFrame(&form, form.Button1, idle_ms); });
}
