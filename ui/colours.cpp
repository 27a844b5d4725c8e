#include "colours.h"

#include <algorithm>
#include <cmath>

namespace {

double Luminance(const QColor& c) {
  const auto linear = [](float v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  const QColor rgb = c.toRgb();
  return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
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
