#include "image.h"

#include <QAccessibleWidget>
#include <QPainter>

#include "application.h"

TImage::TImage(QWidget* parent, std::shared_ptr<TJPEGImage> picture, bool stretch)
    : QWidget(parent), picture_(std::move(picture)), stretch_(stretch) {}

QAccessibleInterface* TImage::Accessibility(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("TImage") && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
  return nullptr;
}

void TImage::paintEvent(QPaintEvent*) {
  TApplication::Guard([this] {
    const QImage& image = picture_->Image();
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretch_) painter.drawImage(rect(), image);
    else painter.drawImage(QPoint(0, 0), image);
  }, TApplication::Report::AfterPaint);
}
