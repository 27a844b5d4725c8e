#include "colours.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// x^(1/5) for x in (0, 1], by Newton's method from above.
constexpr double FifthRoot(double x) {
  double y = 1;
  for (int i = 0; i < 60; ++i) y = (4 * y + x / (y * y * y * y)) / 5;
  return y;
}

// sRGB's curve for each 8-bit channel value, worked out while compiling: std::pow
// would fault in some 200 KiB of libm's tables at start-up.
constexpr std::array<double, 256> kLinear = [] {
  std::array<double, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const double v = c / 255.0;
    const double x = (v + 0.055) / 1.055;
    table[static_cast<std::size_t>(c)] = v <= 0.04045 ? v / 12.92 : x * x * FifthRoot(x * x);  // x^2.4
  }
  return table;
}();

double Luminance(const QColor& c) {
  const QColor rgb = c.toRgb();
  const auto linear = [](int v) { return kLinear[static_cast<std::size_t>(v)]; };
  return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

}  // namespace

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Legible(const QColor& ink, const QColor& ground, double ratio) {
  if (Contrast(ink, ground) >= ratio) return ink;
  const bool lighter = Contrast(Qt::white, ground) > Contrast(Qt::black, ground);
  float hue = 0, saturation = 0, lightness = 0, alpha = 0;
  ink.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
  for (int step = 0; step < 256; ++step) {
    lightness = std::clamp(lightness + (lighter ? 1.0F : -1.0F) / 256, 0.0F, 1.0F);
    const QColor c = QColor::fromHslF(hue, saturation, lightness).toRgb();
    if (Contrast(c, ground) >= ratio) return c;
  }
  return lighter ? QColor(Qt::white) : QColor(Qt::black);
}
