// The Windows side of the machine: its own locales, clock, counters and code page.

#include <windows.h>

#include <gtest/gtest.h>

#include "cointoss.h"
#include "cp1251.h"
#include "system_platform.h"

namespace veliron {
namespace {

TEST(TimeFormat, FromWindowsLocales) {
  struct Case {
    const char* locale;
    TSystemTime at;
    const char* shown;
  };
  const Case cases[] = {
      {"ru-RU", {21, 5, 37, 0}, "21:05:37"},
      {"ru-RU", {9, 5, 37, 0}, "9:05:37"},
      {"en-US", {21, 5, 37, 0}, "9:05:37 PM"},
      {"de-DE", {9, 5, 37, 0}, "09:05:37"},
      {"xx-NOWHERE", {9, 5, 37, 0}, "09:05:37"},  // unknown: the C locale's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(FormatLongTime(TimeFormatOfLocale(c.locale), c.at), c.shown);
  }
}

TEST(SystemPlatform, ClockAndCountersMove) {
  TSystemPlatform p;
  SYSTEMTIME before{};
  ::GetLocalTime(&before);
  const auto t = p.GetLocalTime();
  // The same clock as Windows' own, a moment later (midnight may come between).
  const int then = (before.wHour * 60 + before.wMinute) * 60 + before.wSecond;
  const int now = (t.hour * 60 + t.minute) * 60 + t.second;
  EXPECT_LE((now - then + 86400) % 86400, 2);
  EXPECT_LT(t.millisecond, 1000);
  std::int64_t a = 0, b = 0;
  ASSERT_TRUE(p.QueryPerformanceCounter(a));
  Sleep(2);
  ASSERT_TRUE(p.QueryPerformanceCounter(b));
  EXPECT_GT(b, a);
  const std::uint32_t tick = p.GetTickCount();
  Sleep(20);
  EXPECT_GE(p.GetTickCount() - tick, 10u);
}

// The shared table against Windows' own code page 1251, every byte.
TEST(Cp1251Table, EveryByteAgreesWithWindows) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char in = static_cast<char>(b);
    wchar_t out = 0;
    const int n = MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &in, 1, &out, 1);
    if (n == 0) {
      EXPECT_EQ(FromCp1251(static_cast<unsigned char>(b)), u'\uFFFD');
      continue;
    }
    EXPECT_EQ(static_cast<char16_t>(out), FromCp1251(static_cast<unsigned char>(b)));
    EXPECT_EQ(ToCp1251(static_cast<char32_t>(out)), b);
  }
}

}  // namespace
}  // namespace veliron
