#include "startup.h"

#include <QByteArray>
#include <QEvent>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "Unit1.h"
#include "Unit2.h"
#include "application.h"
#include "commandline.h"
#include "desktop.h"
#include "system_platform.h"

using namespace Qt::StringLiterals;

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
      case QEvent::KeyPress: Build(); break;
      default: break;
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
QByteArray x11_argument;  // -display's value, where given
// A platform plugin that is missing or does not load, and Qt's words of it, held back
// until it is known whether Qt goes on without it.
QString plugin_failed;
bool plugin_missing = false;
QStringList held_back;

QByteArray Variable(const char* name) {
  const QByteArray value = qgetenv(name);
  return value.isEmpty() ? QByteArray(name) + " не задан" : QByteArray(name) + '=' + value;
}

// The socket the Wayland client library looks for: WAYLAND_DISPLAY, by default
// wayland-0, in XDG_RUNTIME_DIR unless it is a path of its own.
QByteArray WaylandTried() {
  const QByteArray socket = qgetenv("WAYLAND_DISPLAY");
  if (socket.startsWith('/')) return "WAYLAND_DISPLAY=" + socket;
  const QByteArray named = socket.isEmpty() ? QByteArrayLiteral("WAYLAND_DISPLAY не задан, по умолчанию wayland-0")
                                            : "WAYLAND_DISPLAY=" + socket;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  return named + (runtime.isEmpty() ? QByteArrayLiteral(", XDG_RUNTIME_DIR не задан") : " в " + runtime);
}

// Qt meets a display it cannot open, or a platform it cannot load, with an abort and
// the advice to reinstall; the user is better served by one plain line that names
// what was tried, and a failure status.
[[noreturn]] void Refuse(const QString& line) {
  TellUser(stderr, u"veliron: "_s + line + u'\n');
  std::_Exit(1);
}

[[noreturn]] void NoDisplay() {
  QByteArrayList tried;
  if (wayland_refused) tried << WaylandTried();
  if (x11_refused || !wayland_refused)
    tried << (x11_argument.isNull() ? Variable("DISPLAY") : "-display " + x11_argument);
  Refuse(u"не удалось открыть дисплей (%1)"_s.arg(QString::fromUtf8(tried.join("; "))));
}

QtMessageHandler previous_handler = nullptr;

// While the application connects: once a display has refused the connection,
// the platform's complaints about it give way to our one line, and so do Qt's words
// of a platform that failed, where no other could take its place. Anything else
// passes on as it is.
void WhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("could not connect to display"))) x11_refused = true;
  if (message.contains(QLatin1String("Failed to create wl_display"))) wayland_refused = true;
  static const QRegularExpression plugin(uR"re(^Could not (find|load) the Qt platform plugin "([^"]*)")re"_s);
  if (const QRegularExpressionMatch failed = plugin.match(message); failed.hasMatch()) {
    if (!wayland_refused && !x11_refused) {
      plugin_missing = failed.captured(1) == u"find";
      plugin_failed = failed.captured(2);
    }
    held_back << message;
    return;
  }
  if (type == QtFatalMsg) {
    if (wayland_refused || x11_refused) NoDisplay();
    if (!plugin_failed.isEmpty())
      Refuse((plugin_missing ? u"платформа Qt «%1» не найдена"_s : u"платформа Qt «%1» не загружается"_s)
                 .arg(plugin_failed.left(80)));
  }
  if ((wayland_refused || x11_refused) &&
      (message.contains(QLatin1String("display")) || message.contains(QLatin1String("platform plugin"))))
    return;
  if (previous_handler) previous_handler(type, context, message);
}

// Where the argument names the X display, -display :1 as Qt takes it.
QByteArray DisplayArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (qstrcmp(argv[i], "-display") == 0 || qstrcmp(argv[i], "--display") == 0) return QByteArray(argv[i + 1]);
  return {};
}

}  // namespace

int RunProgram(int& argc, char** argv, const std::function<void(TApplication&, TForm1&)>& before_loop) {
  // The pictures are ready before any window, as the windows expect them.
  const TPictures pictures = TPictures::Builtin();
  x11_argument = DisplayArgument(argc, argv);
  previous_handler = qInstallMessageHandler(WhileConnecting);
  PrepareDesktop();
  TApplication application(argc, argv);
  qInstallMessageHandler(previous_handler);
  // Another platform took the place of one that failed: Qt's words of that one after all.
  for (const QString& message : std::as_const(held_back)) qWarning().noquote() << message;
  veliron::TSystemPlatform platform;
  auto main_window = std::make_unique<TForm1>(platform, pictures);
  // Created hidden at start-up and never shown; every help press makes its own.
  const TStartupHelp startup_help(main_window.get());
  main_window->show();
  if (before_loop) before_loop(application, *main_window);
  return application.exec();
}

#include "startup.moc"
