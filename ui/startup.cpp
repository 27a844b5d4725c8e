#include "startup.h"

#include <QByteArray>
#include <QEvent>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Unit1.h"
#include "Unit2.h"
#include "application.h"
#include "system_platform.h"

namespace {

// The help window of start-up is never shown, so it need not hold up the first
// frame: it is built right after it, or at the first input should that come
// sooner, so that it always precedes the help button's own window.
class TStartupHelp : public QObject {
 public:
  explicit TStartupHelp(QWidget* main_window) : main_window_(main_window) { qApp->installEventFilter(this); }
  ~TStartupHelp() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Paint:
        if (!scheduled_ && watched->isWidgetType() &&
            (watched == main_window_ || main_window_->isAncestorOf(static_cast<QWidget*>(watched)))) {
          scheduled_ = true;
          QTimer::singleShot(0, this, [this] { Build(); });
        }
        break;
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
        Build();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Build() {
    if (window_) return;
    qApp->removeEventFilter(this);
    window_ = std::make_unique<TForm2>();
    Form2 = window_.get();
  }

  QWidget* main_window_;
  std::unique_ptr<TForm2> window_;
  bool scheduled_ = false;
};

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
  const TStartupHelp startup_help(main_window.get());
  main_window->show();
  if (before_loop) before_loop(application, *main_window);
  return application.exec();
}
