// Start-up: the pictures ready, the application object, the main window with
// its instructions, the hidden help window, the message loop.

#include <memory>

#include "Unit1.h"
#include "Unit2.h"
#include "application.h"
#include "system_platform.h"

int main(int argc, char** argv) {
  const TPictures pictures = TPictures::Builtin();
  TApplication application(argc, argv);
  veliron::TSystemPlatform platform;
  auto main_window = std::make_unique<TForm1>(platform, pictures);
  auto startup_help = std::make_unique<TForm2>();
  Form2 = startup_help.get();
  main_window->show();
  return application.exec();
}
