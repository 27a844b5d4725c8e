#include "label.h"

#include <QEvent>

TLabel::TLabel(QWidget* parent, const QString& caption, const QFont& font, const QColor& color) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAutoFillBackground(true);
  setFont(font);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, color);
  setPalette(p);
  SetCaption(caption);
}

void TLabel::SetCaption(const QString& caption) {
  setText(caption);
  resize(TextSize(caption));
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    sizes_.clear();
    resize(TextSize(text()));
  }
}

// The size a label takes for its text, measured once per text: the label's own
// sizing measures three times, and its captions come from a small fixed set.
QSize TLabel::TextSize(const QString& caption) {
  if (caption.isEmpty()) return {};  // nothing to draw: no need to load the font yet
  if (const auto it = sizes_.constFind(caption); it != sizes_.constEnd()) return *it;
  const QSize size =
      fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, caption).size();
  sizes_.insert(caption, size);
  return size;
}
