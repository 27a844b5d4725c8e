#include "label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <utility>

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
  if (caption == before_.caption) std::swap(shown_, before_);
  else before_ = std::exchange(shown_, Lay(caption));
  setText(caption);  // what assistive technology reads
  resize(shown_.size);
  update();
}

// Each line's baseline sits its font's descent above the bottom of its 13 px row,
// so descenders stay inside the label.
TLabel::Laid TLabel::Lay(const QString& caption) const {
  if (caption.isEmpty()) return {};
  QString lines = caption;
  lines.replace(u'\n', QChar::LineSeparator);
  auto layout = std::make_unique<QTextLayout>(lines, font());
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::NoWrap);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);  // keep the shaped glyphs: painting would shape the text again
  const int descent = QFontMetrics(font()).descent();
  qreal width = 0;
  int count = 0;
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine(), ++count) {
    line.setLineWidth(1e6);  // no wrapping: only the text's own breaks end a line
    const qreal baseline = count * kLinePitch + (kLinePitch - descent);
    line.setPosition(QPointF(0, baseline - line.ascent()));
    width = std::max(width, line.naturalTextWidth());
  }
  layout->endLayout();
  return {caption, std::move(layout), QSize(static_cast<int>(std::ceil(width)), count * kLinePitch)};
}

// The active text colour also while the window is disabled under the help window:
// the text looks the same then. It stands on the window's colour as the window paints it.
void TLabel::paintEvent(QPaintEvent*) {
  if (!shown_.layout) return;
  QPainter painter(this);
  painter.setPen(Legible(palette().color(QPalette::Active, ink_), palette().color(QPalette::Window), 4.5));
  shown_.layout->draw(&painter, QPointF(0, 0));
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    before_ = {};
    shown_ = Lay(text());
    resize(shown_.size);
  }
}
