/*
 * Supplies the start value and the random numbers of a toss. FormatLongTime renders the time as
 * text, and StartValue picks two characters out of such text by position and has TryStrToInt
 * convert them, so the layout of the time format decides which start value results. TRandom stands
 * apart from that path: it holds one 32-bit state that Reseed or Seed sets and Draw advances.
 */
#include "cointoss.h"

namespace veliron {

namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool TryStrToInt(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  const std::uint64_t base = hex ? 16 : 10;
  // One more is allowed below zero: "-2147483648" converts, "2147483648" does not, and neither
  // does "$FFFFFFFF". Testing after each digit also keeps the 64-bit magnitude from overflowing.
  const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
  std::uint64_t magnitude = 0;
  bool any_digit = false;
  for (; i < text.size() && text[i] != '\0'; ++i) {
    const int d = DigitValue(text[i], hex);
    if (d < 0) return false;
    magnitude = magnitude * base + static_cast<std::uint64_t>(d);
    if (magnitude > limit) return false;
    any_digit = true;
  }
  if (!any_digit) return false;
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
  return true;
}

namespace {

void AppendNumber(std::string& out, int n, bool two_digits) {
  if (two_digits || n >= 10) out += static_cast<char>('0' + n / 10 % 10);
  out += static_cast<char>('0' + n % 10);
}

}  // namespace

std::string FormatLongTime(const TTimeFormat& format, const TSystemTime& time) {
  std::string out;
  const std::string& marker = time.hour < 12 ? format.am : format.pm;
  int hour = time.hour;
  if (format.twelve_hour) {
    // The marker was picked from the unreduced hour, so 0 reads 12 with am and 12 reads 12 with
    // pm.
    hour %= 12;
    if (hour == 0) hour = 12;
    if (format.marker_first) out += marker + ' ';
  }
  AppendNumber(out, hour, format.leading_zero);
  out += format.separator;
  AppendNumber(out, time.minute, true);
  out += format.separator;
  AppendNumber(out, time.second, true);
  if (format.twelve_hour && !format.marker_first) out += ' ' + marker;
  return out;
}

std::int32_t StartValue(std::string_view timetext) {
  const auto at = [&](std::size_t n) { return n <= timetext.size() ? timetext[n - 1] : '\0'; };
  // "12:34:56" yields "56"; "9:05:07" yields "7" and a NUL, hence 7; "9:05:07 PM" yields "7 ",
  // whose trailing blank fails the conversion and leads to 61.
  const char pair[2] = {at(7), at(8)};
  std::int32_t value = 0;
  // A pair that does not convert would end the press with an error after the
  // counters moved, leaving a stale line in the hexagram; treat it as a full
  // minute instead so that every press tosses its coins.
  if (!TryStrToInt(std::string_view(pair, 2), value)) value = 0;
  return value == 0 ? 61 : value;
}

void TRandom::Reseed(TPlatform& platform) {
  std::int64_t count = 0;
  state_ = platform.QueryPerformanceCounter(count) ? static_cast<std::uint32_t>(count) : platform.GetTickCount();
}

std::int32_t TRandom::Draw(std::int32_t n) {
  state_ = state_ * 134775813u + 1u;
  // With n = 2 this is the top bit of the state: 1 from 0x80000000 up, otherwise 0.
  return static_cast<std::int32_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) * state_) >> 32);
}

}  // namespace veliron
