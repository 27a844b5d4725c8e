#include "startup.h"

#include <memory>

#include "Unit1.h"
#include "Unit2.h"
#include "application.h"
#include "system_platform.h"

int RunProgram(int& argc, char** argv, const std::function<void(TApplication&, TForm1&)>& before_loop) {
  // The pictures are ready before any window, as the windows expect them.
  const TPictures pictures = TPictures::Builtin();
  TApplication application(argc, argv);
  veliron::TSystemPlatform platform;
  auto main_window = std::make_unique<TForm1>(platform, pictures);
  // Created hidden at start-up and never shown; every help press makes its own.
  auto startup_help = std::make_unique<TForm2>();
  Form2 = startup_help.get();
  main_window->show();
  if (before_loop) before_loop(application, *main_window);
  return application.exec();
}
