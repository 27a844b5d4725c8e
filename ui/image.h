#pragma once
// A picture box: one shared picture, scaled to the box when Stretch is on, on the
// window's colour.

#include <QWidget>

#include <memory>

#include "jpeg.h"

class TImage : public QWidget {
  Q_OBJECT

 public:
  TImage(QWidget* parent, std::shared_ptr<TJPEGImage> picture, bool stretch);
  const std::shared_ptr<TJPEGImage>& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<TJPEGImage> picture_;
  bool stretch_;
};
