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

// The active text colour also while the window is disabled under the help window:
// the text looks the same then. It stands on the window's colour as the window paints it.
QColor TLabel::Ink() const {
  return Legible(palette().color(QPalette::Active, ink_), palette().color(QPalette::Window), 4.5);
}

void TLabel::SetCaption(const QString& caption) {
  // A coin's face is often the one it had: nothing to lay out, resize or repaint.
  if (caption == text() && (caption.isEmpty() || shown_.layout)) return;
  shown_ = caption.isEmpty() ? Laid{} : Layout(caption);
  setText(caption);  // what assistive technology reads
  resize(shown_.size);
  update();
}

QSize TLabel::TextSize(const QString& caption) { return caption.isEmpty() ? QSize() : Layout(caption).size; }

void TLabel::Prepare(const QString& caption) {
  if (caption.isEmpty()) return;
  const Laid& laid = Layout(caption);
  const std::optional<Colours> colours = PaintedColours();
  if (!colours) return;
  QImage image(laid.size, QImage::Format_RGB32);
  image.fill(colours->ground);
  QPainter painter(&image);
  Draw(painter, laid);
  painter.end();
  painted_ = {laid.layout, image, *colours};
}

// A painted caption is copied one to one, so only at a scale of 1, and only
// onto the opaque plain colour Qt fills the label with.
std::optional<TLabel::Colours> TLabel::PaintedColours() const {
  const QBrush ground = palette().brush(backgroundRole());
  if (devicePixelRatioF() != 1 || ground.style() != Qt::SolidPattern || !ground.isOpaque()) return std::nullopt;
  return Colours{ground.color().rgb(), Ink().rgba()};
}

void TLabel::Draw(QPainter& painter, const Laid& laid) const {
  painter.setPen(Ink());
  laid.layout->draw(&painter, QPointF(0, 0));
}

QSize TLabel::sizeHint() const { return shown_.size; }

// Each line's baseline sits its font's descent above the bottom of its 13 px row,
// so descenders stay inside the label.
const TLabel::Laid& TLabel::Layout(const QString& caption) {
  if (const auto it = laid_.constFind(caption); it != laid_.constEnd()) return *it;
  // A label needs the caption it shows and the one about to come; a reading laid
  // out keeps its glyphs, so only a few are kept.
  if (laid_.size() >= 8) laid_.clear();
  QString text = caption;
  text.replace(u'\n', QChar::LineSeparator);
  auto layout = std::make_shared<QTextLayout>(text, font());
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::NoWrap);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);  // keep the shaped glyphs: painting would shape the text again
  const int descent = QFontMetrics(font()).descent();
  qreal width = 0;
  int lines = 0;
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine(), ++lines) {
    line.setLineWidth(1e6);  // no wrapping: only the text's own breaks end a line
    const qreal baseline = lines * kLinePitch + (kLinePitch - descent);
    line.setPosition(QPointF(0, baseline - line.ascent()));
    width = std::max(width, line.naturalTextWidth());
  }
  layout->endLayout();
  return *laid_.insert(caption, {layout, QSize(static_cast<int>(std::ceil(width)), lines * kLinePitch)});
}

void TLabel::paintEvent(QPaintEvent*) {
  if (!shown_.layout) return;
  QPainter painter(this);
  // Painted in other colours than the palette's now, the caption is drawn afresh.
  if (painted_.layout == shown_.layout && PaintedColours() == painted_.colours &&
      painter.deviceTransform().type() <= QTransform::TxTranslate)
    painter.drawImage(0, 0, painted_.image);
  else
    Draw(painter, shown_);
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    laid_.clear();
    painted_ = {};
    const QString caption = text();
    shown_ = caption.isEmpty() ? Laid{} : Layout(caption);
    resize(shown_.size);
  }
}
