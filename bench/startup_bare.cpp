// The toolkit's floor for start-up: a bare window of the main window's size in
// the program's font, with one label and one button and none of the program's
// content, ended at the same point as the real one.
//
//   bench_startup_bare [IDLE_MS]

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "bare_font.h"
#include "frame_end.h"

int main(int argc, char** argv) {
  const int idle_ms = IdleWindowMs(argc, argv);
  int one = 1;
  QApplication application(one, argv);
  application.setFont(BareFont());
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Метка")));
  auto* button = new QPushButton(QStringLiteral("Кнопка"));
  layout->addWidget(button);
  window.resize(406, 327);
  window.show();
  EndAtFirstFrame(&window, button, idle_ms);
  return application.exec();
}
