#pragma once
// Trigram and hexagram numbers, and the texts shown for them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace veliron {

// Hexagrams, and so readings, numbered 1..kReadingCount.
inline constexpr std::int32_t kReadingCount = 64;

// Line flags 1 = solid, 0 = broken; the bottom line weighs most.
constexpr std::int32_t TrigramNumber(std::int32_t line1, std::int32_t line2, std::int32_t line3) {
  return 8 - (4 * line1 + 2 * line2 + line3);
}

// Row = lower trigram, column = upper trigram, both 1..8: the King Wen numbers.
// Twin: tools/check_help.py HEXAGRAMS holds the same table; change both.
inline constexpr std::array<std::array<std::int32_t, 8>, 8> kHexagramTable = {{
    {1, 43, 14, 34, 9, 5, 26, 11},
    {10, 58, 38, 54, 61, 60, 41, 19},
    {13, 49, 30, 55, 37, 63, 22, 36},
    {25, 17, 21, 51, 42, 3, 27, 24},
    {44, 28, 50, 32, 57, 48, 18, 46},
    {6, 47, 64, 40, 59, 29, 4, 7},
    {33, 31, 56, 62, 53, 39, 52, 15},
    {12, 45, 35, 16, 20, 8, 23, 2},
}};

constexpr std::int32_t HexagramNumber(std::int32_t lower, std::int32_t upper) {
  return kHexagramTable[static_cast<std::size_t>(lower - 1)][static_cast<std::size_t>(upper - 1)];
}

// The reading for hexagram k, 1..kReadingCount, as Windows-1251 text with CR line breaks.
std::string_view readingtext(std::int32_t k);

// The instructions shown before and between divinations.
std::string_view InstructionsText();

}  // namespace veliron
