// Renders the windows to PNG at a chosen press of a divination, with a fixed
// clock and counter, so the pictures in the documentation are always current.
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

namespace {

class TFixedPlatform : public veliron::TPlatform {
 public:
  veliron::TSystemTime GetLocalTime() override { return {14, 5, 37, 0}; }
  bool QueryPerformanceCounter(std::int64_t& count) override {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    count = static_cast<std::int64_t>(state_ >> 16);
    return true;
  }
  std::uint32_t GetTickCount() override { return 0; }
  veliron::TTimeFormat LongTimeFormat() override { return {}; }

 private:
  std::uint64_t state_ = 20261218;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: veliron-shot OUT.png PRESSES [help]\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const int presses = std::atoi(argv[2]);
  const bool help = argc > 3 && std::string(argv[3]) == "help";
  TApplication app(argc, argv);
  TFixedPlatform platform;
  TForm1 form(platform);
  form.show();
  for (int i = 0; i < presses; ++i) form.Button1Click();
  bool ok = false;
  if (help) {
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<TForm2*>(w); f && f->isVisible()) {
          ok = f->grab().save(out);
          f->close();
        }
    });
    form.Button3Click();
  } else {
    ok = form.grab().save(out);
  }
  return ok ? 0 : 1;
}
