#pragma once
// Colours told apart as a reader tells them apart: by their contrast.

#include <QColor>

// The contrast of two colours, 1 (the same) to 21 (black on white), from their relative luminance.
double Contrast(const QColor& a, const QColor& b);

// `ink` where it stands out from `ground` by `ratio`; else the same hue made lighter
// (on a dark ground) or darker until it does.
QColor Legible(const QColor& ink, const QColor& ground, double ratio);
