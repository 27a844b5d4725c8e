// The floor with the program's shape: the main window's scroll area and its 26
// children (18 empty picture panes, five empty labels, three buttons) at their
// places, in the program's font, with none of its pictures or texts.
// Built with BARE_WITH_INSTRUCTIONS, a plain QLabel more shows the instructions
// where the program's do: the floor for what the program's first frame shows.
//
//   bench_startup_bare26 [IDLE_MS]
//   bench_startup_bare_text [IDLE_MS]

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include "bare_font.h"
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
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  auto* client = new QWidget;
  client->setMinimumSize(379, 281);
  scroll->setWidget(client);

  const QRect panes[18] = {{8, 188, 92, 92},  {104, 188, 92, 92}, {200, 188, 92, 92}, {8, 188, 92, 92},
                           {104, 188, 92, 92}, {200, 188, 92, 92}, {32, 112, 80, 15}, {32, 128, 80, 15},
                           {32, 144, 80, 15},  {32, 112, 80, 15},  {32, 128, 80, 15}, {32, 144, 80, 15},
                           {32, 48, 80, 15},   {32, 64, 80, 15},   {32, 80, 80, 15},  {32, 48, 80, 15},
                           {32, 64, 80, 15},   {32, 80, 80, 15}};
  for (const QRect& r : panes) {
    auto* pane = new QWidget(client);
    pane->setAutoFillBackground(true);
    pane->setGeometry(r);
  }
  for (const QPoint& at : {QPoint(8, 16), QPoint(36, 168), QPoint(132, 168), QPoint(228, 168), QPoint(8, 16)}) {
    auto* label = new QLabel(client);
    label->setAutoFillBackground(true);
    label->move(at);
  }
#ifdef BARE_WITH_INSTRUCTIONS
  QString text = QString::fromStdU16String(veliron::FromCp1251(veliron::InstructionsText()));
  text.replace(u'\r', u'\n');
  auto* instructions = new QLabel(text, client);
  instructions->move(8, 16);
  instructions->adjustSize();
#endif
  QPushButton* first = nullptr;
  const std::pair<const char*, int> buttons[] = {{"Начать", 192}, {"Выход", 256}, {"Справка", 224}};
  for (const auto& [caption, top] : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(caption), client);
    button->setGeometry(304, top, 75, 25);
    if (!first) first = button;
  }
  window.resize(406, 327);
  window.show();
  EndAtFirstFrame(&window, first, idle_ms);
  return application.exec();
}
