// The floor with the program's shape: the main window's scroll area and its 26
// children (18 empty picture panes, five empty labels, three buttons) at their
// places, in the program's font, with none of its pictures or texts.
// Built with BARE_WITH_INSTRUCTIONS, a plain QLabel more shows the instructions
// where the program's do: the floor for what the program's first frame shows.
//
//   bench_startup_bare26 [IDLE_MS]
//   bench_startup_bare_text [IDLE_MS]

#include <QApplication>

#include "bare_font.h"
#include "bare_shape.h"
#include "frame_end.h"

#ifdef BARE_WITH_INSTRUCTIONS
#include "cp1251.h"
#include "numbering.h"
#endif

int main(int argc, char** argv) {
  const int idle_ms = IdleWindowMs(argc, argv);
  int one = 1;
  QApplication application(one, argv);
  application.setFont(BareFont());
  QWidget window;
  const TBareShape shape = BuildBareShape(window);
#ifdef BARE_WITH_INSTRUCTIONS
  QString text = QString::fromStdU16String(veliron::FromCp1251(veliron::InstructionsText()));
  text.replace(u'\r', u'\n');
  auto* instructions = new QLabel(text, shape.client);
  instructions->move(8, 16);
  instructions->adjustSize();
  instructions->stackUnder(shape.buttons[0]);  // the labels lie under the buttons, as in the program
#endif
  window.resize(406, 327);
  window.show();
  EndAtFirstFrame(&window, shape.buttons[0], idle_ms);
  return application.exec();
}
