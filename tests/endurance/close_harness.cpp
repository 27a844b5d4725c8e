// The real start-up, pressed to a button step and then closed; the exit status tells the outcome.
//
//   endurance_close MODE STEP
//     main             close the main window, as its close box does
//     help             open the help, close it while open, then close the main window
//     main-under-help  open the help, close the main window behind it, then the help
//     leak             as main, with one block deliberately lost (proves the leak checker is on)
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Unit1.h"
#include "Unit2.h"
#include "application.h"
#include "drive_windows.h"
#include "startup.h"

namespace {

int* volatile lost = nullptr;

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string mode = argc == 3 ? argv[1] : "";
  const int step = argc == 3 ? std::atoi(argv[2]) : -1;
  if ((mode != "main" && mode != "help" && mode != "main-under-help" && mode != "leak") || step < 0 || step > 8) {
    std::fprintf(stderr, "usage: endurance_close main|help|main-under-help|leak STEP(0..8)\n");
    return 2;
  }

  std::string fault;
  bool help_seen = false;
  int presses = 0;
  const auto fail = [&](const char* what) {
    if (fault.empty()) fault = what;
  };

  const int status = RunProgram(argc, argv, [&](TApplication& app, TForm1& form) {
    QTimer::singleShot(30000, &app, [&] {
      fail("still running after 30 s");
      QApplication::exit(9);
    });

    const auto finish = [&] {
      if (form.Button1->Tag != step) fail("the presses did not reach the step");
      if (mode == "main" || mode == "leak") {
        if (mode == "leak") {
          lost = new int[8];
          lost = nullptr;
        }
        form.close();
        return;
      }
      // The help opens modally, as its button does; a timer closes it from inside its loop.
      auto* closer = new QTimer(&app);
      QObject::connect(closer, &QTimer::timeout, [&, closer] {
        TForm2* help = veliron::testing::ShownHelpWindow();
        if (!help) return;
        closer->stop();
        help_seen = true;
        if (QApplication::activeModalWidget() != help || form.isEnabled()) fail("help not modal");
        if (mode == "main-under-help") form.close();
        help->close();
      });
      closer->start(5);
      QTest::mouseClick(form.Button3, Qt::LeftButton);
      if (!help_seen) fail("the help never opened");
      // Only the hidden one made at start-up may remain.
      if (veliron::testing::ShownHelpWindow() || veliron::testing::HelpWindows().size() != 1)
        fail("a help window outlived its closing");
      if (mode == "help") {
        if (!form.isEnabled()) fail("main window left disabled");
        form.close();
      }
    };

    // One press a turn of the message loop, as a person's clicks arrive.
    auto* presser = new QTimer(&app);
    QObject::connect(presser, &QTimer::timeout, [&, presser, finish] {
      if (presses == step) {
        presser->stop();
        finish();
        return;
      }
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      ++presses;
    });
    presser->start(0);
  });

  // Both clear themselves when their window goes.
  if (Form1 || !Form2.isNull()) fail("a window outlived the program");
  if (!fault.empty()) {
    std::fprintf(stderr, "endurance_close %s %d: %s\n", mode.c_str(), step, fault.c_str());
    return 3;
  }
  return status;
}
