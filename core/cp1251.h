#pragma once
// Windows-1251 literals written as readable UTF-8 in the source, converted at
// compile time; a character without a Windows-1251 form fails the build.

#include <array>
#include <cstddef>
#include <string_view>

namespace veliron {

template <std::size_t N>
struct Cp1251Text {
  std::array<char, N> bytes{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes.data(), size}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT: meant to read as a string
};

// Only ASCII and the Russian alphabet are needed by the program's own literals.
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
    if ((b & 0xE0) != 0xC0 || i + 2 >= N) throw "not a two-byte UTF-8 character";
    const unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    unsigned byte = 0;
    if (cp >= 0x410 && cp <= 0x44F) byte = cp - 0x410 + 0xC0;
    else if (cp == 0x401) byte = 0xA8;
    else if (cp == 0x451) byte = 0xB8;
    else throw "character without a Windows-1251 form";
    out.bytes[out.size++] = static_cast<char>(byte);
    i += 2;
  }
  return out;
}

}  // namespace veliron
