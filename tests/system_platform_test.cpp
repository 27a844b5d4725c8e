/*
 * Checks how a strftime time format becomes the fields of a long-time format, how text goes to and
 * from Windows-1251, and that the machine's clock and counter give usable values. The format tests
 * first feed ParseTimeFormat by hand, then go through TimeFormatOfLocale and FormatLongTime with
 * the locales the machine has. The table tests take iconv as the reference for single bytes, then
 * check whole strings against known text.
 */
#include "system_platform.h"

#include <gtest/gtest.h>

#include <string>

#include <iconv.h>

#include "cointoss.h"
#include "cp1251.h"
#include "fakes.h"

namespace veliron {
namespace {

TEST(TimeFormat, FromStrftimeFormats) {
  struct Case {
    const char* t_fmt;
    const char* t_fmt_ampm;
    bool twelve, zero, first;
    char sep;
  };
  // "%r" names no separator itself, so it is read through the second string; when that is empty, a
  // twelve-hour clock with a leading zero and ':' is still expected. The separator stands between
  // the time fields: 'h' in "%Hh%Mm%Ss", but not the space after a leading "%p".
  const Case cases[] = {
      {"%H:%M:%S", "", false, true, false, ':'},
      {"%T", "", false, true, false, ':'},
      {"%k:%M:%S", "", false, false, false, ':'},
      {"%-H.%M.%S", "", false, false, false, '.'},
      {"%r", "%I:%M:%S %p", true, true, false, ':'},
      {"%r", "", true, true, false, ':'},
      {"%l:%M:%S %p %Z", "", true, false, false, ':'},
      {"%p %I:%M:%S", "", true, true, true, ':'},
      {"%Hh%Mm%Ss", "", false, true, false, 'h'},
      {"%H%M%S", "", false, true, false, ':'},  // no separator: the usual one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t_fmt);
    const auto f = ParseTimeFormat(c.t_fmt, c.t_fmt_ampm, "AM", "PM", "UTF-8");
    EXPECT_EQ(f.twelve_hour, c.twelve);
    EXPECT_EQ(f.leading_zero, c.zero);
    EXPECT_EQ(f.marker_first, c.first);
    EXPECT_EQ(f.separator, c.sep);
    // "AM" is passed in for every case, yet a 24-hour format must leave the marker empty.
    EXPECT_EQ(f.am, c.twelve ? "AM" : "");
  }
}

TEST(TimeFormat, MarkersBecomeWindows1251WithQuestionMarks) {
  EXPECT_EQ(ToCp1251("дп", "UTF-8"), testing::Ansi("дп"));
  // One question mark stands for each character, not each byte: these two characters are six bytes
  // in UTF-8.
  EXPECT_EQ(ToCp1251("오전", "UTF-8"), "??");
  EXPECT_EQ(ToCp1251("午前x", "UTF-8"), "??x");
  EXPECT_EQ(ToCp1251("\xC4\xD0", "KOI8-R"), testing::Ansi("дп"));
  EXPECT_EQ(ToCp1251("", "UTF-8"), "");
}

// The machine's own locales, where installed.
TEST(TimeFormat, FromInstalledLocales) {
  const auto c = TimeFormatOfLocale("C");
  EXPECT_FALSE(c.twelve_hour);
  EXPECT_TRUE(c.leading_zero);
  EXPECT_EQ(c.separator, ':');
  EXPECT_EQ(FormatLongTime(c, {9, 5, 37, 0}), "09:05:37");

  const auto unknown = TimeFormatOfLocale("xx_NOWHERE.UTF-8");
  EXPECT_EQ(FormatLongTime(unknown, {9, 5, 37, 0}), "09:05:37");

  const auto us = TimeFormatOfLocale("en_US.UTF-8");
  // A missing locale gives the 24-hour fallback checked above, so a false twelve_hour is read as
  // not installed; the skip also ends the test before the Russian check.
  if (!us.twelve_hour) GTEST_SKIP() << "en_US.UTF-8 is not installed";
  EXPECT_EQ(FormatLongTime(us, {21, 5, 37, 0}), "09:05:37 PM");
  const auto ru = TimeFormatOfLocale("ru_RU.UTF-8");
  EXPECT_EQ(FormatLongTime(ru, {21, 5, 37, 0}), "21:05:37");
}

TEST(SystemPlatform, ClockAndCountersMove) {
  TSystemPlatform p;
  const auto t = p.GetLocalTime();
  EXPECT_GE(t.hour, 0);
  EXPECT_LT(t.hour, 24);
  // Leaves room for second 60, a leap second.
  EXPECT_LT(t.second, 61);
  EXPECT_LT(t.millisecond, 1000);
  std::int64_t a = 0, b = 0;
  ASSERT_TRUE(p.QueryPerformanceCounter(a));
  ASSERT_TRUE(p.QueryPerformanceCounter(b));
  EXPECT_GT(b, a);
}

}  // namespace
}  // namespace veliron

namespace veliron {
namespace {

// The shared table against glibc's own Windows-1251, every byte both ways: a
// wrong entry would show a wrong letter or write a wrong byte.
TEST(Cp1251Table, EveryByteAgreesWithIconvBothWays) {
  // The explicit byte order keeps iconv from writing a byte order mark, so one character fills the
  // four bytes of `out` exactly.
  iconv_t cd = iconv_open("UTF-32LE", "CP1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    char in = static_cast<char>(b);
    char* in_ptr = &in;
    std::size_t in_left = 1;
    unsigned char out[4] = {};
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof out;
    // Resets the conversion state, so a byte that failed cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool defined = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1);
    const char16_t decoded = FromCp1251(static_cast<unsigned char>(b));
    if (!defined) {
      ++undefined;
      EXPECT_EQ(decoded, u'\uFFFD');
      continue;
    }
    // Joins the bytes lowest first: 0xC0 comes out as 10 04 00 00, which is U+0410.
    const char32_t expected = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    EXPECT_EQ(static_cast<char32_t>(decoded), expected);
    EXPECT_EQ(ToCp1251(expected), b);
  }
  iconv_close(cd);
  EXPECT_EQ(undefined, 1);  // 0x98 alone
  // The replacement character must not encode back to the undefined byte that decodes to it.
  EXPECT_EQ(ToCp1251(U'\uFFFD'), -1);
  EXPECT_EQ(ToCp1251(U'中'), -1);
}

TEST(Cp1251Table, DecodesTextAndTheEncoderUsesTheSameTable) {
  EXPECT_EQ(FromCp1251(std::string_view(testing::Ansi("Далее, №1 — ёж"))), u"Далее, №1 — ёж");
  EXPECT_EQ(FromCp1251(std::string_view("plain\r")), u"plain\r");
  EXPECT_EQ(ToCp1251("€№—ґЎ", "UTF-8"), "\x88\xB9\x97\xB4\xA1");
}

}  // namespace
}  // namespace veliron
