#include "image.h"

#include <QPainter>

#include "errorbox.h"

TImage::TImage(QWidget* parent, std::shared_ptr<TJPEGImage> picture, bool stretch)
    : QWidget(parent), picture_(std::move(picture)), stretch_(stretch) {}

void TImage::paintEvent(QPaintEvent*) {
  Guard([this] {
    const QImage& image = picture_->Image();
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretch_) painter.drawImage(rect(), image);
    else painter.drawImage(QPoint(0, 0), image);
  }, ReportError::AfterPaint);
}
