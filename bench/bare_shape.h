#pragma once
// The main window's shape in stock widgets, for the baselines: a scroll area
// and its 26 children at the program's places (18 picture panes, five labels,
// three buttons), with the buttons' captions and no other text or picture.

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <utility>

struct TBareShape {
  QScrollArea* scroll = nullptr;
  QWidget* client = nullptr;
  std::array<QWidget*, 18> panes{};       // as Image1..Image18
  std::array<QLabel*, 5> labels{};        // as Label7, Label1..Label3, Label4
  std::array<QPushButton*, 3> buttons{};  // as Button1, Button2, Button3
};

inline TBareShape BuildBareShape(QWidget& window) {
  TBareShape shape;
  shape.scroll = new QScrollArea;
  shape.scroll->setFrameShape(QFrame::NoFrame);
  shape.scroll->setWidgetResizable(true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(shape.scroll);
  shape.client = new QWidget;
  shape.client->setMinimumSize(379, 281);
  shape.scroll->setWidget(shape.client);

  const QRect panes[18] = {{8, 188, 92, 92},   {104, 188, 92, 92}, {200, 188, 92, 92}, {8, 188, 92, 92},
                           {104, 188, 92, 92}, {200, 188, 92, 92}, {32, 112, 80, 15},  {32, 128, 80, 15},
                           {32, 144, 80, 15},  {32, 112, 80, 15},  {32, 128, 80, 15},  {32, 144, 80, 15},
                           {32, 48, 80, 15},   {32, 64, 80, 15},   {32, 80, 80, 15},   {32, 48, 80, 15},
                           {32, 64, 80, 15},   {32, 80, 80, 15}};
  for (std::size_t i = 0; i < 18; ++i) {
    shape.panes[i] = new QWidget(shape.client);
    shape.panes[i]->setAutoFillBackground(true);
    shape.panes[i]->setGeometry(panes[i]);
  }
  const QPoint labels[5] = {{8, 16}, {36, 168}, {132, 168}, {228, 168}, {8, 16}};
  for (std::size_t i = 0; i < 5; ++i) {
    shape.labels[i] = new QLabel(shape.client);
    shape.labels[i]->setAutoFillBackground(true);
    shape.labels[i]->move(labels[i]);
  }
  const std::pair<const char*, int> buttons[3] = {{"Начать", 192}, {"Выход", 256}, {"Справка", 224}};
  for (std::size_t i = 0; i < 3; ++i) {
    shape.buttons[i] = new QPushButton(QString::fromUtf8(buttons[i].first), shape.client);
    shape.buttons[i]->setGeometry(304, buttons[i].second, 75, 25);
  }
  return shape;
}
