// Renders the windows to PNG at a chosen press of a divination, with a fixed
// clock and counter, so the pictures in the documentation are always current.
// Each carries its layout, for the comparison on other Qt versions.
//
//   veliron-shot OUT.png PRESSES [help]

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Unit1.h"
#include "Unit2.h"
#include "application.h"
#include "drive_windows.h"
#include "fakes.h"
#include "offscreen.h"
#include "shots.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: veliron-shot OUT.png PRESSES [help]\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const int presses = std::atoi(argv[2]);
  const bool help = argc > 3 && std::string(argv[3]) == "help";
  UseOffscreenPlatform();
  TApplication app(argc, argv);
  veliron::testing::SteppingPlatform platform;
  TForm1 form(platform);
  form.show();
  for (int i = 0; i < presses; ++i) form.Button1Click();
  bool ok = false;
  if (help) {
    QTimer::singleShot(0, [&] {
      if (TForm2* shown = veliron::testing::ShownHelpWindow()) {
        ok = veliron::shots::Shot(shown).save(out);
        shown->close();
      }
    });
    form.Button3Click();
  } else {
    ok = veliron::shots::Shot(&form).save(out);
  }
  return ok ? 0 : 1;
}
