#include "startup.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Unit1.h"
#include "Unit2.h"
#include "application.h"
#include "system_platform.h"

namespace {

// Qt meets a display it cannot open with an abort and the advice to reinstall;
// the user is better served by one plain line and a failure status.
[[noreturn]] void NoDisplay() {
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "veliron: no display could be opened (DISPLAY=%s)\n",
               display && *display ? display : "not set");
  std::fflush(stderr);
  std::_Exit(1);
}

bool NeedsDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  return platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
}

QtMessageHandler previous_handler = nullptr;

// While the application connects: the platform's own complaints give way to ours.
void WhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool about_the_display = message.contains(QLatin1String("display")) ||
                                 message.contains(QLatin1String("platform plugin"));
  if (type == QtFatalMsg && about_the_display) NoDisplay();
  if (about_the_display) return;
  if (previous_handler) previous_handler(type, context, message);
}

}  // namespace

int RunProgram(int& argc, char** argv, const std::function<void(TApplication&, TForm1&)>& before_loop) {
  if (NeedsDisplay() && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    NoDisplay();
  // The pictures are ready before any window, as the windows expect them.
  const TPictures pictures = TPictures::Builtin();
  previous_handler = qInstallMessageHandler(WhileConnecting);
  TApplication application(argc, argv);
  qInstallMessageHandler(previous_handler);
  veliron::TSystemPlatform platform;
  auto main_window = std::make_unique<TForm1>(platform, pictures);
  // Created hidden at start-up and never shown; every help press makes its own.
  auto startup_help = std::make_unique<TForm2>();
  Form2 = startup_help.get();
  main_window->show();
  if (before_loop) before_loop(application, *main_window);
  return application.exec();
}
