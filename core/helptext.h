#pragma once
// The help window's text: the background, the tables and the 64 readings again.

#include <cstdint>
#include <string>
#include <vector>

namespace veliron {

// 744 Windows-1251 lines.
std::vector<std::string> HelpLines();

// Reading k laid out as the help text shows it: the same words and line
// breaks as readingtext(k), with the help copy's own spacing.
std::vector<std::string> HelpCopyOfReading(std::int32_t k);

}  // namespace veliron
