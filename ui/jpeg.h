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
  explicit TJPEGImage(QByteArray data) : data_(std::move(data)) {}
  // Decoded when first drawn. A picture that failed reports once, then draws as empty.
  const QImage& Image();

 private:
  QByteArray data_;
  std::optional<QImage> image_;
};

// The program's four pictures, built into it.
struct TPictures {
  std::shared_ptr<TJPEGImage> tails, heads, solid, broken;
  static TPictures Builtin();
};
