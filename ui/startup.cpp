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
#include "desktop.h"
#include "system_platform.h"

namespace {

// The help window of start-up is never shown, so it need not hold up the first
// frame: it is built right after it, or at the first input should that come
// sooner, so that it always precedes the help button's own window.
class TStartupHelp : public QObject {
  Q_OBJECT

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

// What the platform tried to connect to and was refused.
bool wayland_refused = false;
bool x11_refused = false;

QByteArray Variable(const char* name) {
  const QByteArray value = qgetenv(name);
  return value.isEmpty() ? QByteArrayLiteral("not set") : value;
}

// The socket the Wayland client library looks for: WAYLAND_DISPLAY, by default
// wayland-0, in XDG_RUNTIME_DIR unless it is a path of its own.
QByteArray WaylandTried() {
  const QByteArray socket = qgetenv("WAYLAND_DISPLAY");
  if (socket.startsWith('/')) return "WAYLAND_DISPLAY=" + socket;
  const QByteArray named = socket.isEmpty() ? QByteArrayLiteral("not set, the default wayland-0") : socket;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  return "WAYLAND_DISPLAY=" + named + (runtime.isEmpty() ? QByteArrayLiteral(", XDG_RUNTIME_DIR=not set") : " in " + runtime);
}

// Qt meets a display it cannot open with an abort and the advice to reinstall;
// the user is better served by one plain line that names what was tried, and a
// failure status.
[[noreturn]] void NoDisplay() {
  QByteArrayList tried;
  if (wayland_refused) tried << WaylandTried();
  if (x11_refused || !wayland_refused) tried << "DISPLAY=" + Variable("DISPLAY");
  std::fprintf(stderr, "veliron: no display could be opened (%s)\n", tried.join("; ").constData());
  std::fflush(stderr);
  std::_Exit(1);
}

QtMessageHandler previous_handler = nullptr;

// While the application connects: once a display has refused the connection,
// the platform's complaints about it give way to our one line. Anything else
// passes on as it is, a plugin that is missing for other reasons included.
void WhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("could not connect to display"))) x11_refused = true;
  if (message.contains(QLatin1String("Failed to create wl_display"))) wayland_refused = true;
  if (wayland_refused || x11_refused) {
    if (type == QtFatalMsg) NoDisplay();
    if (message.contains(QLatin1String("display")) || message.contains(QLatin1String("platform plugin"))) return;
  }
  if (previous_handler) previous_handler(type, context, message);
}

}  // namespace

int RunProgram(int& argc, char** argv, const std::function<void(TApplication&, TForm1&)>& before_loop) {
  // The pictures are ready before any window, as the windows expect them.
  const TPictures pictures = TPictures::Builtin();
  previous_handler = qInstallMessageHandler(WhileConnecting);
  PrepareDesktop();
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

#include "startup.moc"
