#pragma once
// The pieces of one coin toss: the time text, the start value it yields, the
// integer conversion that reads it, and the random generator.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform.h"

namespace veliron {

// Text to a 32-bit signed integer: leading blanks, an optional sign, "$", "x",
// "X" or "0x"/"0X" for hexadecimal; a NUL ends the number.
bool TryStrToInt(std::string_view text, std::int32_t& value);

// The long time format applied to a time, as Windows-1251 text.
std::string FormatLongTime(const TTimeFormat& format, const TSystemTime& time);

// Characters 7 and 8 of the time text (a NUL where the text is shorter),
// converted; 0, or a pair that does not convert, gives 61.
std::int32_t StartValue(std::string_view timetext);

// One 32-bit linear congruential state, reseeded from the counter.
class TRandom {
 public:
  void Reseed(TPlatform& platform);
  void Seed(std::uint32_t state) { state_ = state; }
  std::uint32_t State() const { return state_; }
  // 0 .. n-1: the high 32 bits of n times the new state.
  std::int32_t Draw(std::int32_t n);

 private:
  std::uint32_t state_ = 0;
};

}  // namespace veliron
