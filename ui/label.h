#pragma once
// An opaque label that sizes itself to its text and breaks lines only at the text's own breaks.

#include <QHash>
#include <QLabel>

class TLabel : public QLabel {
 public:
  TLabel(QWidget* parent, const QString& caption, const QFont& font, const QColor& color);
  void SetCaption(const QString& caption);
  QSize TextSize(const QString& caption);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QHash<QString, QSize> sizes_;
};
