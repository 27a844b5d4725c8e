#include "image.h"

#include <QPainter>

#include "colours.h"

TImage::TImage(QWidget* parent, std::shared_ptr<TJPEGImage> picture, bool stretch)
    : QWidget(parent), picture_(std::move(picture)), stretch_(stretch) {}

void TImage::paintEvent(QPaintEvent*) {
  const QPalette& colours = palette();
  const QColor window = colours.color(QPalette::Window);  // as the window paints it now
  // the bars of the lines stand out from the window as much as a bold line needs
  const QImage& image =
      picture_->Image(window, Legible(colours.color(QPalette::Active, QPalette::WindowText), window, 3));
  if (image.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (stretch_) painter.drawImage(rect(), image);
  else painter.drawImage(QPoint(0, 0), image);
}
