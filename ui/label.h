#pragma once
// An opaque label that sizes itself to its text and breaks lines only at the
// text's own breaks. Its lines stand 13 px apart, the pitch the window's layout
// is drawn for, whatever the face's own line height. Its text takes a colour of the
// palette, whichever palette is in force, legible on the window's colour.

#include <QHash>
#include <QLabel>
#include <QTextLayout>

#include <memory>

class TLabel : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kLinePitch = 13;

  TLabel(QWidget* parent, const QString& caption, const QFont& font, QPalette::ColorRole ink);
  void SetCaption(const QString& caption);
  // The size the label takes for a caption: the widest line by 13 px a line.
  QSize TextSize(const QString& caption);
  // Lays a caption out ahead, so that showing it later costs no shaping.
  void Prepare(const QString& caption);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // A caption laid out once, measured and painted from the same layout.
  struct Laid {
    std::shared_ptr<QTextLayout> layout;
    QSize size;
  };
  const Laid& Layout(const QString& caption);
  QColor Ink() const;

  QPalette::ColorRole ink_;

  QHash<QString, Laid> laid_;
  Laid shown_;
};
