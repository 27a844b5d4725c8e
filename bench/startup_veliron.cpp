// The real start-up, ended right after the main window's first paint event:
// the process's whole life up to its first frame, and its exit.

#include <QCoreApplication>
#include <QTimer>

#include "Unit1.h"
#include "application.h"
#include "first_paint.h"
#include "startup.h"

int main(int argc, char** argv) {
  bool window_painted = false;
  bool button_painted = false;
  const int status = RunProgram(argc, argv, [&](TApplication& application, TForm1& form) {
    new TFirstPaint(&form, [&] {
      window_painted = true;
      QCoreApplication::exit(0);
    });
    new TFirstPaint(form.Button1, [&] { button_painted = true; });
    QTimer::singleShot(10000, &application, [] { QCoreApplication::exit(5); });
  });
  return FrameVerdict(status, window_painted, button_painted);
}
