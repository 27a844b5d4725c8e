#pragma once
// Windows-1251 both ways through one table: literals written as readable UTF-8
// in the source, converted at compile time (a character without a Windows-1251
// form fails the build), and text decoded at run time. A table needs no
// conversion module to load, so the first Russian caption costs nothing extra.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace veliron {

// The code points of bytes 0x80..0xFF; 0x98 has none.
// clang-format off
inline constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

constexpr char16_t FromCp1251(unsigned char byte) {
  return byte < 0x80 ? char16_t{byte} : kCp1251High[static_cast<std::size_t>(byte - 0x80)];
}

// The byte of a code point, or -1 when Windows-1251 has none.
constexpr int ToCp1251(char32_t code_point) {
  if (code_point < 0x80) return static_cast<int>(code_point);
  if (code_point == 0xFFFD) return -1;
  for (std::size_t i = 0; i < kCp1251High.size(); ++i)
    if (kCp1251High[i] == code_point) return static_cast<int>(0x80 + i);
  return -1;
}

// Decodes Windows-1251 text; ASCII passes byte for byte.
inline std::u16string FromCp1251(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = FromCp1251(static_cast<unsigned char>(text[i]));
  return out;
}

template <std::size_t N>
struct Cp1251Text {
  std::array<char, N> bytes{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes.data(), size}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT: meant to read as a string
};

// Only one- and two-byte UTF-8 characters are needed by the program's own literals.
template <std::size_t N>
consteval Cp1251Text<N> Cp1251(const char (&utf8)[N]) {
  Cp1251Text<N> out;
  for (std::size_t i = 0; i + 1 < N;) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.bytes[out.size++] = static_cast<char>(b);
      ++i;
      continue;
    }
    if ((b & 0xE0) != 0xC0 || i + 2 >= N || (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) != 0x80)
      throw "not a two-byte UTF-8 character";
    const unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    const int byte = ToCp1251(static_cast<char32_t>(cp));
    if (byte < 0) throw "character without a Windows-1251 form";
    out.bytes[out.size++] = static_cast<char>(byte);
    i += 2;
  }
  return out;
}

}  // namespace veliron
