#pragma once
// Windows' time format pictures ("H:mm:ss", "h:mm:ss tt", "tt hh'h'mm"), read into the
// settings the coin toss uses. Plain text work, built on every platform so that the
// rules are tested wherever the core is.

#include <string>
#include <string_view>

#include "platform.h"

namespace veliron {

// `am` and `pm` are the locale's markers; UTF-16 as Windows gives all three.
TTimeFormat ParseWindowsTimeFormat(std::u16string_view picture, std::u16string_view am, std::u16string_view pm);

// UTF-16 to Windows-1251; a character without a form, or half a surrogate pair, becomes '?'.
std::string ToCp1251(std::u16string_view text);

}  // namespace veliron
