#pragma once
// A button that Space and Enter both press when it has the focus, with an integer Tag.

#include <QPushButton>

#include <cstdint>

class TButton : public QPushButton {
  Q_OBJECT

 public:
  TButton(QWidget* parent, const QString& caption);
  std::int32_t Tag = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
