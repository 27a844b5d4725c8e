// The toolkit's floor for start-up: a bare window with one label and one
// button, the main window's size, ended at the same point as the real one.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Метка")));
  auto* button = new QPushButton(QStringLiteral("Кнопка"));
  layout->addWidget(button);
  window.resize(406, 327);
  window.show();

  bool window_painted = false;
  bool button_painted = false;
  new TFirstPaint(&window, [&] {
    window_painted = true;
    QCoreApplication::exit(0);
  });
  new TFirstPaint(button, [&] { button_painted = true; });
  QTimer::singleShot(10000, &application, [] { QCoreApplication::exit(5); });
  const int status = application.exec();
  return FrameVerdict(status, window_painted, button_painted);
}
