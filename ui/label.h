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
  QSize sizeHint() const override { return shown_.size; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // A caption laid out once, measured and painted from the same layout.
  struct Laid {
    QString caption;
    std::unique_ptr<QTextLayout> layout;
    QSize size;
  };
  Laid Lay(const QString& caption) const;

  QPalette::ColorRole ink_;
  Laid shown_;
  // The caption shown before, kept laid out: a coin turning back to the face it
  // showed is not shaped again, which keeps a toss within its floor.
  Laid before_;
};
