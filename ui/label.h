#pragma once
// An opaque label that sizes itself to its text and breaks lines only at the
// text's own breaks. Its lines stand 13 px apart, the pitch the window's layout
// is drawn for, whatever the face's own line height. Its text takes a colour of the
// palette, whichever palette is in force, legible on the window's colour.

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTextLayout>

#include <memory>
#include <optional>

class TLabel : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kLinePitch = 13;

  TLabel(QWidget* parent, const QString& caption, const QFont& font, QPalette::ColorRole ink);
  void SetCaption(const QString& caption);
  // The size the label takes for a caption: the widest line by 13 px a line.
  QSize TextSize(const QString& caption);
  // Lays a caption out and paints it ahead, so that showing it later costs no
  // shaping and its repaint only copies pixels.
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
  void Draw(QPainter& painter, const Laid& laid) const;

  // The ground Qt fills the label with and the ink, where a caption can be painted ahead on them.
  struct Colours {
    QRgb ground = 0;
    QRgb ink = 0;
    bool operator==(const Colours&) const = default;
  };
  std::optional<Colours> PaintedColours() const;
  // The one caption painted ahead: the one about to show, or showing.
  struct Painted {
    std::shared_ptr<QTextLayout> layout;
    QImage image;
    Colours colours;
  };

  QPalette::ColorRole ink_;

  QHash<QString, Laid> laid_;
  Laid shown_;
  Painted painted_;
};
