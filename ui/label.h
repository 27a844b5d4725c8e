#pragma once
// An opaque label that sizes itself to its text and breaks lines only at the
// text's own breaks. Its lines stand 13 px apart, the pitch the window's layout
// is drawn for, whatever the face's own line height. Its text takes a colour of the
// palette, whichever palette is in force, legible on the window's colour.

#include <QLabel>
#include <QTextLayout>

#include <memory>

class TLabel : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kLinePitch = 13;

  TLabel(QWidget* parent, const QString& caption, const QFont& font, QPalette::ColorRole ink);
  void SetCaption(const QString& caption);
  QSize sizeHint() const override { return size_; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Lay();

  QPalette::ColorRole ink_;
  // the caption laid out once, measured and painted from the same layout
  std::unique_ptr<QTextLayout> layout_;
  QSize size_;
};
