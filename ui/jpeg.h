#pragma once
// JPEG pictures decoded with libjpeg, each once, shared by the boxes that show it.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

// The decoder's own failure, "JPEG error #<message code>".
class EJPEGError : public std::runtime_error {
 public:
  explicit EJPEGError(int code);
  int code() const { return code_; }

 private:
  int code_;
};

// Decodes a whole JPEG file held in memory; throws EJPEGError.
QImage DecodeJpeg(const QByteArray& data);

class TJPEGImage {
 public:
  // The pictures are drawn on the designed window's colour. On another window colour a
  // photograph keeps its own colours, and a drawing's ink takes the text colour.
  enum class TKind { Photo, Drawing };

  explicit TJPEGImage(QByteArray data, TKind kind = TKind::Photo) : data_(std::move(data)), kind_(kind) {}
  // Decoded when first drawn. A picture that failed reports once, then draws as empty.
  const QImage& Image();
  // The picture with its ground in the window colour `window` and, for a drawing, its
  // ink in `text`; made again only when the colours change.
  const QImage& Image(const QColor& window, const QColor& text);

 private:
  QByteArray data_;
  TKind kind_;
  std::optional<QImage> image_;
  QImage grounded_;
  QRgb grounded_window_ = 0, grounded_text_ = 0;
};

// The program's four pictures, built into it.
struct TPictures {
  std::shared_ptr<TJPEGImage> tails, heads, solid, broken;
  static TPictures Builtin();
};
