#pragma once
// Watches for a widget's first paint event, so that a measurement can stop at
// the first painted frame. Shared by the harnesses and their baselines alike,
// so that both stop at exactly the same point.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

class TFirstPaint : public QObject {
  Q_OBJECT

 public:
  // Lives as long as `widget`; `then` runs when the first paint event reaches
  // it or any widget inside it, just before that widget paints. A window that
  // its children cover whole gets no paint event of its own, hence the
  // application-wide filter.
  explicit TFirstPaint(QWidget* widget, std::function<void()> then = {})
      : QObject(widget), widget_(widget), then_(std::move(then)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool Seen() const { return seen_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (seen_ || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w == widget_ || widget_->isAncestorOf(w)) {
      seen_ = true;
      if (then_) then_();
    }
    return false;
  }

 private:
  QWidget* widget_;
  std::function<void()> then_;
  bool seen_ = false;
};

// Runs the event loop until `watch` has seen its paint. The window and its
// children are painted in one go, so the whole frame is done on return.
inline bool WaitForFirstPaint(const TFirstPaint& watch, int patience_ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!watch.Seen()) {
    if (timer.elapsed() > patience_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return true;
}

// A start-up harness's exit status: the loop's own, or a failure when the
// frame never came or came without the child that proves it has content.
inline int FrameVerdict(int loop_status, bool window_painted, bool child_painted) {
  if (loop_status != 0) return loop_status;
  if (!window_painted) return 3;
  if (!child_painted) return 4;
  return 0;
}
