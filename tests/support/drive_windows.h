#pragma once
// Helpers for driving the real windows: the help windows found, modal message
// boxes answered from a timer, pictures compared pixel by pixel.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "Unit2.h"

namespace veliron::testing {

// Every help window alive, shown or not.
inline std::vector<TForm2*> HelpWindows() {
  std::vector<TForm2*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* help = qobject_cast<TForm2*>(w)) out.push_back(help);
  return out;
}

// The help window on screen, if any.
inline TForm2* ShownHelpWindow() {
  for (TForm2* help : HelpWindows())
    if (help->isVisible()) return help;
  return nullptr;
}

// Opens the help by `open` (which returns when the modal window closes); `inside`
// runs once the window is shown, then the window is closed by its own button.
// False if no help window came.
inline bool WhileHelpIsOpen(const std::function<void()>& open, const std::function<void(TForm2&)>& inside) {
  bool ran = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    TForm2* help = ShownHelpWindow();
    if (!help || ran) return;
    ran = true;
    inside(*help);
    if (help->isVisible()) help->Button1->click();
  });
  poll.start(5);
  QTimer::singleShot(5000, [] {
    if (auto* w = QApplication::activeModalWidget()) w->close();
  });
  open();
  return ran;
}

// The names of the named controls in `client` that are shown.
inline std::set<QString> ShownControls(const QWidget* client) {
  std::set<QString> out;
  for (const QWidget* w : client->findChildren<QWidget*>())
    if (!w->isHidden() && !w->objectName().isEmpty()) out.insert(w->objectName());
  return out;
}

struct SeenBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// While it lives, every message box that opens is read and closed with OK.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        else box->reject();
      }
    });
    poll_.start(2);
  }

  // Lets boxes come until there are `count`, then a moment longer for any extra one: a box
  // from a failed paint is queued, so it opens within the next few rounds.
  void WaitFor(std::size_t count) {
    QElapsedTimer t;
    t.start();
    while (seen.size() < count && t.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 3);
  }

  std::vector<SeenBox> seen;

 private:
  QTimer poll_;
};

// Runs `action` and answers the boxes it opens; the first, if any.
inline std::optional<SeenBox> AnswerMessageBox(const std::function<void()>& action) {
  BoxAnswerer answerer;
  action();
  answerer.WaitFor(1);
  if (answerer.seen.empty()) return std::nullopt;
  return answerer.seen.front();
}

// The part of a window's rendering that lies under `child`.
inline QImage Region(const QImage& shot, const QWidget* child, const QWidget* root) {
  const QRect r(child->mapTo(root, QPoint(0, 0)), child->size());
  return shot.copy(r).convertToFormat(QImage::Format_RGB32);
}

}  // namespace veliron::testing
