#include "application.h"

#include <QAccessible>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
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
#include <optional>

#include "accessibility.h"
#include "ansi.h"
#include "desktop.h"
#include "errorbox.h"
#include "helptext.h"
#include "icons.h"
#include "numbering.h"
#include "pictures.h"

using namespace Qt::StringLiterals;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // An ASCII name, so that the window's class matches the desktop entry. No
  // display name: Qt would append it to window titles that do not end with it.
  setApplicationName(QStringLiteral("Veliron"));
  setDesktopFileName(QStringLiteral("org.veliron.Veliron"));
  // The interface is Russian whatever the user's locale, Qt's own words too.
  if (LoadQtWords(qt_words_)) installTranslator(&qt_words_);
  // One face for the whole program, the error box and the help text's document included.
  AddOwnFaces();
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

// From the window's own handle: on Qt 6.11's Wayland the widget's frame geometry
// leaves out the decorations that the handle has drawn.
QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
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

  QPoint Designed() const { return designed_; }
  // Where the frame goes now: the designed place, inside the available area.
  QPoint Place() const { return PlaceOnScreen(QRect(designed_, Outer()), Available()); }

  // A new designed place, before the window shows.
  void Redesign(QPoint designed) {
    designed_ = designed;
    normal_ = QRect(Place(), Outer());
    window_->move(Place());
    window_->resize(Outer());
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        if (!placed_) Fit();
        WatchScreen();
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
    const QMargins margins = FrameMargins(window_);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    if (frame.width() > 0 || frame.height() > 0) {
      placed_ = true;
      const QPoint inset(margins.left(), margins.top());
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

  // The screen's available area changes under a shown window (a resolution, a panel,
  // a monitor gone): it is fitted to the area again as at start, from where it stands.
  void WatchScreen() {
    QWindow* handle = window_->windowHandle();
    if (!handle || watching_) return;
    watching_ = true;
    const auto follow = [this](QScreen* screen) {
      disconnect(area_changed_);
      if (screen) area_changed_ = connect(screen, &QScreen::availableGeometryChanged, this, [this] { Refit(); });
    };
    connect(handle, &QWindow::screenChanged, this, [this, follow](QScreen* screen) {
      follow(screen);
      Refit();
    });
    follow(handle->screen());
  }

  void Refit() {
    if (!window_->isVisible() || (window_->windowState() & kBlownUp)) return;
    const QScreen* screen = window_->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins margins = FrameMargins(window_);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize outer = outer_.boundedTo(area.size());
    window_->resize(outer - frame);
    window_->move(PlaceOnScreen(QRect(window_->frameGeometry().topLeft(), outer), area));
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
  bool watching_ = false;
  QMetaObject::Connection area_changed_;
};

WindowKeeper* KeeperOf(const QWidget* window) {
  return window->findChild<WindowKeeper*>(QString(), Qt::FindDirectChildrenOnly);
}

// Narrow faces in the order they are tried, the one the layout is drawn for first.
// Liberation Sans Narrow and Nimbus Sans Narrow share Arial Narrow's widths, so the
// texts fit at 11 px; Liberation's hinting is made for the screen and its line
// (ascent and descent) keeps within the 13 px pitch, where Nimbus's takes 16 px.
// DejaVu Sans Condensed is a fifth wider and needs a smaller size.
constexpr QStringView kNarrowFaces[] = {u"PT Sans Narrow", u"Liberation Sans Narrow", u"Nimbus Sans Narrow",
                                        u"DejaVu Sans Condensed"};

// The family a font is drawn in, less the foundry that Qt adds where two foundries
// give one family ("Nimbus Sans Narrow [urw]").
QString DrawnFamily(const QFont& font) {
  const QString family = QFontInfo(font).family();
  return family.left(family.indexOf(u" ["));
}

// Every character of the program's own texts, each once.
QString ProgramCharacters() {
  QString all = FromAnsi(veliron::InstructionsText());
  for (const std::string& line : veliron::HelpLines()) all += FromAnsi(line);  // the readings too
  for (std::int32_t coin : {0, 1}) all += FromAnsi(veliron::CoinCaption(coin));
  all += ProgramTitle() + u"\"НачатьДалееРезультатСначалаСправкаВыход"_s;
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  all.remove(u'\n');
  all.remove(u'\t');
  return all;
}

// Whether `family` is installed and draws every character of `chars` itself, bold too.
bool DrawsAll(QFont font, const QString& family, const QString& chars) {
  font.setFamily(family);
  if (DrawnFamily(font) != family.left(family.indexOf(u" ["))) return false;
  for (const bool bold : {false, true}) {
    font.setBold(bold);
    const QFontMetrics metrics(font);
    if (!std::all_of(chars.begin(), chars.end(), [&](QChar c) { return metrics.inFont(c); })) return false;
  }
  return true;
}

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

// The first face of these that draws every character: the narrow ones, the desktop's
// sans-serif, any sans-serif, any face at all. One face for every line, where Qt's
// own fallback would borrow the letters that one face lacks from another.
std::optional<QString> ChooseFamily(const QFont& font, const QString& desktop) {
  const QString chars = ProgramCharacters();
  QStringList families;
  for (const QStringView face : kNarrowFaces) families << face.toString();
  families << desktop;
  QStringList others;
  for (const QString& family : QFontDatabase::families(QFontDatabase::Cyrillic))
    if (!QFontDatabase::isFixedPitch(family)) others << family;
  std::stable_partition(others.begin(), others.end(), [](const QString& f) { return f.contains(u"Sans"); });
  families << others;
  for (const QString& family : families)
    if (DrawsAll(font, family, chars)) return family;
  return std::nullopt;
}

QFont ChooseWindowFont() {
  QFont font;
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  // The face's own widths whatever hinting the desktop asks for: the lines and the
  // help's tables are measured in them.
  font.setHintingPreference(QFont::PreferVerticalHinting);
  // Every character of the program's texts is in the chosen face: no fallback to look up.
  font.setStyleStrategy(QFont::NoFontMerging);
  const QString preferred = kNarrowFaces[0].toString();
  font.setFamily(preferred);
  if (DrawnFamily(font) == preferred) return font;
  QFont desktop = font;
  desktop.setFamily(u"sans-serif"_s);
  if (const auto family = ChooseFamily(font, DrawnFamily(desktop))) {
    font.setFamily(*family);
  } else {  // no face has them all: the desktop's, with Qt's fallback for the rest
    font = desktop;
    font.setStyleStrategy(QFont::PreferDefault);
  }
  // Another face: the texts must still fit between x 8 and the window's right edge.
  constexpr qreal kRoom = 389;
  while (font.pixelSize() > 6 && WidestLine(font) > kRoom) font.setPixelSize(font.pixelSize() - 1);
  return font;
}

}  // namespace

void KeepWindow(QWidget* window, QPoint designed, QSize outer) { new WindowKeeper(window, designed, outer); }

void KeepBeside(QWidget* window, const QWidget* owner) {
  WindowKeeper* kept = KeeperOf(window);
  const WindowKeeper* beside = KeeperOf(owner);
  if (!kept || !beside) return;
  const QPoint at = owner->frameGeometry().topLeft();
  // Within a pixel of its place the owner was not moved: at a scale that splits
  // pixels, its frame is known only to within one.
  const QPoint moved = at - beside->Place();
  if (std::abs(moved.x()) <= 1 && std::abs(moved.y()) <= 1) return;
  kept->Redesign(kept->Designed() + at - beside->Designed());
}

QFont WindowFont() {
  static const QFont font = ChooseWindowFont();
  return font;
}

bool WindowFontIsDesigned() { return DrawnFamily(WindowFont()) == kNarrowFaces[0]; }

#include "application.moc"
