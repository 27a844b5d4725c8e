#pragma once
// Helpers for driving the real windows: modal boxes answered from a timer,
// pictures compared pixel by pixel.

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace veliron::testing {

struct SeenBox {
  bool seen = false;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// Runs `action`; the first message box it opens is read and closed with OK.
inline SeenBox AnswerMessageBox(const std::function<void()>& action) {
  SeenBox box;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* mb = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box = {true, mb->windowTitle(), mb->text(), mb->icon(), mb->standardButtons()};
      mb->button(QMessageBox::Ok)->click();
    }
  });
  poll.start(5);
  action();
  for (int i = 0; i < 200 && !box.seen; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return box;
}

// The part of a window's rendering that lies under `child`.
inline QImage Region(const QImage& shot, const QWidget* child, const QWidget* root) {
  const QRect r(child->mapTo(root, QPoint(0, 0)), child->size());
  return shot.copy(r).convertToFormat(QImage::Format_RGB32);
}

}  // namespace veliron::testing
