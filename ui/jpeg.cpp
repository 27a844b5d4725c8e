#include "jpeg.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>

EJPEGError::EJPEGError(int code) : std::runtime_error("JPEG error #" + std::to_string(code)), code_(code) {}

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Never let the library exit the process: return to the decoder instead.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

void SilentMessage(j_common_ptr) {}

// Corrupt or truncated data only earns the library a warning; such a picture is
// as unusable as one it refuses, so report it the same way.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) ErrorExit(cinfo);
}

constexpr unsigned kMaxSide = 4096;

// Decoded straight into the screen's 32-bit layout (0xffRRGGBB words), so that
// painting a picture is a plain copy instead of a conversion every time.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kScreenOrder = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE kScreenOrder = JCS_EXT_ARGB;
#endif
constexpr std::size_t kPixelBytes = 4;

// Plain C-style frame: nothing here needs a destructor when the library jumps back.
int DecodeInto(const unsigned char* data, unsigned long size, std::vector<unsigned char>* pixels, int* width,
               int* height) {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = SilentMessage;
  err.pub.emit_message = EmitMessage;
  if (setjmp(err.jump)) {
    const int code = err.pub.msg_code;
    jpeg_destroy_decompress(&cinfo);
    return code == 0 ? -1 : code;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  // A corrupt header may claim any size; refuse it before allocating for it.
  if (cinfo.image_width > kMaxSide || cinfo.image_height > kMaxSide) ERREXIT1(&cinfo, JERR_IMAGE_TOO_BIG, kMaxSide);
  cinfo.out_color_space = kScreenOrder;
  jpeg_start_decompress(&cinfo);
  *width = static_cast<int>(cinfo.output_width);
  *height = static_cast<int>(cinfo.output_height);
  const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * kPixelBytes;
  pixels->resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels->data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 0;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data) {
  std::vector<unsigned char> pixels;
  int width = 0;
  int height = 0;
  const int code = DecodeInto(reinterpret_cast<const unsigned char*>(data.constData()),
                              static_cast<unsigned long>(data.size()), &pixels, &width, &height);
  if (code != 0) throw EJPEGError(code);
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) throw std::bad_alloc();
  const std::size_t stride = static_cast<std::size_t>(width) * kPixelBytes;
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.data() + static_cast<std::size_t>(y) * stride, stride, image.scanLine(y));
  return image;
}

const QImage& TJPEGImage::Image() {
  if (!image_) {
    image_ = QImage();  // a failure is reported once
    *image_ = DecodeJpeg(data_);
  }
  return *image_;
}

namespace {

// The pictures are compiled in, so a missing one is a fault of the build: say which.
std::shared_ptr<TJPEGImage> Load(const char* name) {
  QFile file(QStringLiteral(":/pictures/") + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(std::string("the built-in picture ") + name + " cannot be opened");
  return std::make_shared<TJPEGImage>(file.readAll());
}

}  // namespace

TPictures TPictures::Builtin() {
  return {Load("tails.jpg"), Load("heads.jpg"), Load("solid.jpg"), Load("broken.jpg")};
}
