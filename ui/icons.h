#pragma once
// The window icon's pictures as pixels, built into the program: setting the icon
// decodes nothing (a PNG would cost more than the rest of the work after the
// first frame).

#include <span>

struct TIconPixels {
  int size;                     // width and height
  const unsigned char* pixels;  // premultiplied ARGB, 32 bits a pixel, in the machine's byte order
};

std::span<const TIconPixels> WindowIconPixels();
