#include "windowkeeper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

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
      default: break;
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

#include "windowkeeper.moc"
