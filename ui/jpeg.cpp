#include "jpeg.h"

#include <QFile>
#include <QPoint>

#include <algorithm>
#include <array>
#include <cmath>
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

// The colour every picture is drawn on, the designed window's (tools/make_pictures.py),
// and how far the decoder's ripples stray from it where a picture shows nothing else.
constexpr int kDrawnOn = 0xEF;
constexpr int kRipple = 6;
// A photograph's ground: what is reached from its edge through colours this close to it.
constexpr int kGroundReach = 24;

int Stray(QRgb p) {
  return std::max({std::abs(qRed(p) - kDrawnOn), std::abs(qGreen(p) - kDrawnOn), std::abs(qBlue(p) - kDrawnOn)});
}

QRgb Rgb(double r, double g, double b) {
  const auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return qRgb(channel(r), channel(g), channel(b));
}

// A drawing: how much ink each pixel holds, from its darkest channel; the ground
// becomes `window`, the ink `text`.
QImage DrawingOn(const QImage& picture, const QColor& window, const QColor& text) {
  QImage out = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int darkest = std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])});
      const double ink = std::clamp(double(kDrawnOn - darkest - kRipple) / (kDrawnOn - kRipple), 0.0, 1.0);
      line[x] =
          Rgb(window.red() + ink * (text.red() - window.red()), window.green() + ink * (text.green() - window.green()),
              window.blue() + ink * (text.blue() - window.blue()));
    }
  }
  return out;
}

// A photograph: its ground, found from the picture's edge, becomes `window`, any shade
// on it kept as shade. A pixel at the subject's outline is a mix of the subject beside
// it and the ground, and keeps the subject's share; the subject itself stays as it is.
QImage PhotoOn(const QImage& picture, const QColor& window) {
  const QImage in = picture.convertToFormat(QImage::Format_RGB32);
  QImage out = in;
  const int w = in.width(), h = in.height();
  const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
  const auto pixel = [&](int x, int y) { return reinterpret_cast<const QRgb*>(in.constScanLine(y))[x]; };
  std::vector<bool> ground(static_cast<std::size_t>(w * h), false);
  const auto is_ground = [&](int x, int y) { return ground[static_cast<std::size_t>(y * w + x)]; };
  std::vector<QPoint> todo;
  const auto reach = [&](int x, int y) {
    if (!inside(x, y) || is_ground(x, y) || Stray(pixel(x, y)) > kGroundReach) return;
    ground[static_cast<std::size_t>(y * w + x)] = true;
    todo.emplace_back(x, y);
  };
  for (int x = 0; x < w; ++x) {
    reach(x, 0);
    reach(x, h - 1);
  }
  for (int y = 0; y < h; ++y) {
    reach(0, y);
    reach(w - 1, y);
  }
  while (!todo.empty()) {
    const QPoint p = todo.back();
    todo.pop_back();
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
      reach(p.x() + step.x(), p.y() + step.y());
  }

  const auto by_ground = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (inside(x + dx, y + dy) && is_ground(x + dx, y + dy)) return true;
    return false;
  };

  // Colours as offsets from the colour drawn on.
  using Offset = std::array<double, 3>;
  const auto offset = [](QRgb p) {
    return Offset{double(qRed(p) - kDrawnOn), double(qGreen(p) - kDrawnOn), double(qBlue(p) - kDrawnOn)};
  };
  const auto dot = [](const Offset& a, const Offset& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  // How much of the subject a pixel at its outline holds: its share along the colour of
  // the subject beside it, the pixels away from the ground first.
  const auto outline_share = [&](int x, int y, const Offset& own) {
    Offset deep{}, near{};
    int deeps = 0, nears = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if ((dx == 0 && dy == 0) || !inside(nx, ny) || is_ground(nx, ny)) continue;
        const Offset n = offset(pixel(nx, ny));
        const bool away = !by_ground(nx, ny);
        for (std::size_t c = 0; c < 3; ++c) (away ? deep : near)[c] += n[c];
        ++(away ? deeps : nears);
      }
    Offset subject = deeps > 0 ? deep : near;
    const int count = deeps > 0 ? deeps : nears;
    if (count == 0) return 1.0;
    for (double& c : subject) c /= count;
    const double norm = dot(subject, subject);
    return norm < 1 ? 1.0 : std::clamp(dot(own, subject) / norm, 0.0, 1.0);
  };
  // How much shade a pixel of the ground holds: its darkest fall below the colour drawn
  // on; a rise is the decoder's ripple.
  const auto shade = [](const Offset& own) {
    const double fall = -std::min({own[0], own[1], own[2]});
    return std::clamp((fall - kRipple) / (kDrawnOn - kRipple), 0.0, 1.0);
  };

  const Offset shift = offset(window.rgb());
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const bool ground_here = is_ground(x, y);
      if (!ground_here && !by_ground(x, y)) continue;  // inside the subject
      const QRgb p = pixel(x, y);
      const Offset own = offset(p);
      const double share = ground_here ? shade(own) : outline_share(x, y, own);  // of what is not ground
      line[x] =
          Rgb(qRed(p) + (1 - share) * shift[0], qGreen(p) + (1 - share) * shift[1], qBlue(p) + (1 - share) * shift[2]);
    }
  }
  return out;
}

}  // namespace

const QImage& TJPEGImage::Image(const QColor& window, const QColor& text) {
  const QImage& image = Image();
  const bool drawn_on = window.rgb() == qRgb(kDrawnOn, kDrawnOn, kDrawnOn);
  if (image.isNull() || (drawn_on && (kind_ == TKind::Photo || text.rgb() == qRgb(0, 0, 0)))) return image;
  if (grounded_.isNull() || grounded_window_ != window.rgb() || grounded_text_ != text.rgb()) {
    grounded_ = kind_ == TKind::Photo ? PhotoOn(image, window) : DrawingOn(image, window, text);
    grounded_window_ = window.rgb();
    grounded_text_ = text.rgb();
  }
  return grounded_;
}

namespace {

// The pictures are compiled in, so a missing one is a fault of the build: say which.
std::shared_ptr<TJPEGImage> Load(const char* name, TJPEGImage::TKind kind) {
  QFile file(QStringLiteral(":/pictures/") + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(std::string("the built-in picture ") + name + " cannot be opened");
  return std::make_shared<TJPEGImage>(file.readAll(), kind);
}

}  // namespace

TPictures TPictures::Builtin() {
  using enum TJPEGImage::TKind;
  return {Load("tails.jpg", Photo), Load("heads.jpg", Photo), Load("solid.jpg", Drawing), Load("broken.jpg", Drawing)};
}
