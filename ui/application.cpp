#include "application.h"

#include <QAccessible>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <exception>

#include "accessibility.h"
#include "ansi.h"
#include "errorbox.h"
#include "icons.h"
#include "numbering.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // An ASCII name, so that the window's class matches the desktop entry. No
  // display name: Qt would append it to window titles that do not end with it.
  setApplicationName(QStringLiteral("Veliron"));
  setDesktopFileName(QStringLiteral("org.veliron.Veliron"));
  // The interface is Russian whatever the user's locale, Qt's own words too.
  if (LoadQtWords(qt_words_)) installTranslator(&qt_words_);
  // One face for the whole program, the error box and the help text's document included.
  setFont(WindowFont());
  QAccessible::installFactory(ProgramAccessibility);
  InstallBusRepairs();
}

TApplication::~TApplication() {
  RemoveBusRepairs();
  QAccessible::removeFactory(ProgramAccessibility);
}

bool LoadQtWords(QTranslator& words) {
  return words.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void TApplication::SetIcon() {
  if (!windowIcon().isNull()) return;
  // The sizes a window manager draws a window's own icon at (title bar, task list,
  // window switcher); docks and menus take the larger theme icons that the desktop
  // entry names.
  QIcon icon;
  for (const TIconPixels& picture : WindowIconPixels())
    icon.addPixmap(QPixmap::fromImage(
        QImage(picture.pixels, picture.size, picture.size, QImage::Format_ARGB32_Premultiplied)));
  setWindowIcon(icon);
}

// The last resort for an error that a handler let through.
bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowExceptionLater(QString::fromUtf8(e.what()));
    return true;
  }
}

QPoint PlaceOnScreen(const QRect& frame, const QRect& available) {
  const auto axis = [](int at, int length, int low, int high) {
    if (at + length > high) at = high - length;
    return std::max(at, low);
  };
  return {axis(frame.x(), frame.width(), available.left(), available.right() + 1),
          axis(frame.y(), frame.height(), available.top(), available.bottom() + 1)};
}

namespace {

constexpr Qt::WindowStates kBlownUp = Qt::WindowMaximized | Qt::WindowFullScreen;

class WindowKeeper : public QObject {
  Q_OBJECT

 public:
  WindowKeeper(QWidget* window, QPoint designed, QSize outer)
      : QObject(window), window_(window), designed_(designed), outer_(outer), normal_(Place(), Outer()) {
    window->move(Place());
    window->resize(Outer());  // until a frame is known
    settle_.setSingleShot(true);
    settle_.setInterval(250);
    connect(&settle_, &QTimer::timeout, this, [this] {
      if (!(window_->windowState() & kBlownUp)) normal_ = window_->geometry();
    });
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        if (!placed_) Fit();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        // A window manager tells the frame as it maps the window, which moves it.
        if (!placed_) QTimer::singleShot(0, this, [this] { Fit(); });
        // The geometry to go back to is one that held a moment, not a step of a maximise.
        if (!(window_->windowState() & kBlownUp)) settle_.start();
        break;
      case QEvent::WindowStateChange:
        if (window_->windowState() & kBlownUp) {
          settle_.stop();
          QTimer::singleShot(0, this, [this] { Restore(); });
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // Once the frame is known: the outer size and the frame's place, once.
  void Fit() {
    if (placed_) return;
    const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
    if (frame.width() > 0 || frame.height() > 0) {
      placed_ = true;
      const QPoint inset = window_->geometry().topLeft() - window_->frameGeometry().topLeft();
      normal_ = QRect(Place() + inset, Outer() - frame);
      window_->resize(Outer() - frame);
      // A window manager may shift a new window by its frame: put the frame itself in place.
      if (window_->frameGeometry().topLeft() != Place()) window_->move(Place());
      settle_.start();
      return;
    }
    // Where windows have no frame (offscreen), there is nothing to wait for.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    if (++tries_ < 20) QTimer::singleShot(50, this, [this] { Fit(); });
  }

  // The available area of the screen the window opens on.
  QRect Available() const {
    const QScreen* screen = QGuiApplication::screenAt(designed_);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return QRect(designed_, outer_);
    QRect area = screen->availableGeometry();
    // At a scale that splits pixels the frame is known only to within a pixel: a window
    // that must be moved or cut to fit keeps that pixel spare, so as not to overhang.
    const qreal scale = screen->devicePixelRatio();
    if (scale != std::floor(scale) && !area.contains(QRect(designed_, outer_))) area.adjust(0, 0, -1, -1);
    return area;
  }

  // The outer size: the designed one, less what the available area lacks.
  QSize Outer() const { return outer_.boundedTo(Available().size()); }

  // The frame's place: the designed one, inside the available area.
  QPoint Place() const { return PlaceOnScreen(QRect(designed_, Outer()), Available()); }

  // Neither window may be maximised: whatever asked, it goes back to its own size and place.
  void Restore() {
    if (!(window_->windowState() & kBlownUp)) return;
    window_->setWindowState(window_->windowState() & ~kBlownUp);
    // A Wayland compositor sends the size to go back to itself, and until it has, a
    // window of any other size breaks the protocol and is disconnected.
    if (normal_.isValid() && !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
      window_->setGeometry(normal_);
  }

  QWidget* window_;
  QPoint designed_;
  QSize outer_;
  QRect normal_;
  bool placed_ = false;
  QTimer settle_;
  int tries_ = 0;
};

// Narrow faces, the one the layout is drawn for first.
const char* const kNarrowFaces[] = {"PT Sans Narrow", "Liberation Sans Narrow", "Nimbus Sans Narrow",
                                    "DejaVu Sans Condensed", "Arial Narrow"};

// The widest line of the instructions and the readings, the widest texts the main window shows.
qreal WidestLine(const QFont& font) {
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  const auto measure = [&](std::string_view text) {
    for (const QString& line : FromAnsi(text).split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  };
  measure(veliron::InstructionsText());
  for (std::int32_t k = 1; k <= veliron::kReadingCount; ++k) measure(veliron::readingtext(k));
  return widest;
}

QFont ChooseWindowFont() {
  QFont font;
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  const QString preferred = QString::fromUtf8(kNarrowFaces[0]);
  font.setFamily(preferred);
  if (QFontInfo(font).family() == preferred) {
    // Every character of the program's texts is in this face: no fallback to look up.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
  }
  const QStringList families = QFontDatabase::families();
  font.setFamily(QString());
  for (const char* face : kNarrowFaces) {
    if (!families.contains(QString::fromUtf8(face))) continue;
    font.setFamily(QString::fromUtf8(face));
    break;
  }
  // Another face: the texts must still fit between x 8 and the window's right edge.
  constexpr qreal kRoom = 389;
  while (font.pixelSize() > 6 && WidestLine(font) > kRoom) font.setPixelSize(font.pixelSize() - 1);
  return font;
}

}  // namespace

void KeepWindow(QWidget* window, QPoint designed, QSize outer) { new WindowKeeper(window, designed, outer); }

QFont WindowFont() {
  static const QFont font = ChooseWindowFont();
  return font;
}

#include "application.moc"
