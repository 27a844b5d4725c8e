// The floor for start-up: the main window in stock widgets, its scroll area and
// its 26 children (18 empty picture panes, five labels, three buttons) at their
// places, in the program's font, and the instructions in a plain QLabel where the
// program shows them; ended at the same point as the real one. After its first
// frame it does the program's work of that time the stock way: the window icon
// from the same PNG files, and a hidden dialog holding the help text.
//
//   bench_startup_floor [IDLE_MS]

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QTimer>

#include <memory>

#include "bare_font.h"
#include "bare_help.h"
#include "bare_shape.h"
#include "cp1251.h"
#include "first_paint.h"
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
  std::unique_ptr<QDialog> help;
  new TFirstPaint(&window, [&help] {
    QTimer::singleShot(0, qApp, [&help] {
      QIcon icon;
      for (const int size : {48, 64})
        icon.addFile(QStringLiteral(":/icons/veliron-%1.png").arg(size), QSize(size, size));
      QApplication::setWindowIcon(icon);
      help = std::make_unique<QDialog>();
      BuildBareHelp(*help);
    });
  });
  window.show();
  EndAtFirstFrame(&window, shape.buttons[0], idle_ms);
  return application.exec();
}
