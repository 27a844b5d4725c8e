#include "label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

#include "colours.h"

TLabel::TLabel(QWidget* parent, const QString& caption, const QFont& font, QPalette::ColorRole ink)
    : QLabel(parent), ink_(ink) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAutoFillBackground(true);
  setFont(font);
  SetCaption(caption);
}

void TLabel::SetCaption(const QString& caption) {
  if (caption == text()) return;  // as QLabel::setText: a coin often shows the face it had
  setText(caption);  // what assistive technology reads
  Lay();
  update();
}

// Each line's baseline sits its font's descent above the bottom of its 13 px row,
// so descenders stay inside the label.
void TLabel::Lay() {
  layout_.reset();
  size_ = QSize();
  if (!text().isEmpty()) {
    QString lines = text();
    lines.replace(u'\n', QChar::LineSeparator);
    layout_ = std::make_unique<QTextLayout>(lines, font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout_->setTextOption(option);
    layout_->setCacheEnabled(true);  // keep the shaped glyphs: painting would shape the text again
    const int descent = QFontMetrics(font()).descent();
    qreal width = 0;
    int count = 0;
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine(), ++count) {
      line.setLineWidth(1e6);  // no wrapping: only the text's own breaks end a line
      const qreal baseline = count * kLinePitch + (kLinePitch - descent);
      line.setPosition(QPointF(0, baseline - line.ascent()));
      width = std::max(width, line.naturalTextWidth());
    }
    layout_->endLayout();
    size_ = QSize(static_cast<int>(std::ceil(width)), count * kLinePitch);
  }
  resize(size_);
}

// The active text colour also while the window is disabled under the help window:
// the text looks the same then. It stands on the window's colour as the window paints it.
void TLabel::paintEvent(QPaintEvent*) {
  if (!layout_) return;
  QPainter painter(this);
  painter.setPen(Legible(palette().color(QPalette::Active, ink_), palette().color(QPalette::Window), 4.5));
  layout_->draw(&painter, QPointF(0, 0));
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) Lay();
}
