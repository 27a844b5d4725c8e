// The floor for start-up: the main window in stock widgets, its scroll area and
// its 26 children (18 empty picture panes, five labels, three buttons) at their
// places, in the program's font, and the instructions in a plain QLabel where the
// program shows them; ended at the same point as the real one.
//
//   bench_startup_floor [IDLE_MS]

#include <QApplication>

#include "bare_font.h"
#include "bare_shape.h"
#include "cp1251.h"
#include "frame_end.h"
#include "numbering.h"

int main(int argc, char** argv) {
  const int idle_ms = IdleWindowMs(argc, argv);
  int one = 1;
  QApplication application(one, argv);
  application.setFont(BareFont());
  QWidget window;
  const TBareShape shape = BuildBareShape(window);
  QString text = QString::fromStdU16String(veliron::FromCp1251(veliron::InstructionsText()));
  text.replace(u'\r', u'\n');
  auto* instructions = new QLabel(text, shape.client);
  instructions->move(8, 16);
  instructions->adjustSize();
  instructions->stackUnder(shape.buttons[0]);  // the labels lie under the buttons, as in the program
  window.resize(406, 327);
  window.show();
  EndAtFirstFrame(&window, shape.buttons[0], idle_ms);
  return application.exec();
}
