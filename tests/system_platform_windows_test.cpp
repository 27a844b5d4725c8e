// The Windows side of the machine: its own locales, clock, counters and code page.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cointoss.h"
#include "cp1251.h"
#include "system_platform.h"
#include "windows_time_format.h"

namespace veliron {
namespace {

// Windows' own formatting of the locale's long time, as the coin toss would write it:
// the same text, markers without a Windows-1251 form given as '?'. (The toss always sets
// a space between the marker and the time, so a locale that writes none, zh-TW, is left out.)
TEST(TimeFormat, AsWindowsFormatsTheLocalesTime) {
  const wchar_t* const locales[] = {L"ru-RU", L"en-US", L"de-DE", L"fi-FI", L"ko-KR", L"en-GB", L"uk-UA"};
  const TSystemTime times[] = {{9, 5, 37, 0}, {21, 5, 37, 0}, {0, 0, 0, 0}, {12, 30, 5, 0}};
  for (const wchar_t* locale : locales) {
    const std::wstring wide(locale);
    const std::string name(wide.begin(), wide.end());
    SCOPED_TRACE(name);
    const TTimeFormat format = TimeFormatOfLocale(name);
    for (const TSystemTime& t : times) {
      SYSTEMTIME at{};
      at.wYear = 2027;
      at.wMonth = 1;
      at.wDay = 3;
      at.wHour = static_cast<WORD>(t.hour);
      at.wMinute = static_cast<WORD>(t.minute);
      at.wSecond = static_cast<WORD>(t.second);
      wchar_t shown[64]{};
      ASSERT_GT(GetTimeFormatEx(locale, 0, &at, nullptr, shown, 64), 0);
      EXPECT_EQ(FormatLongTime(format, t), ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(shown))));
    }
  }
  // An unknown locale: the C locale's.
  EXPECT_EQ(FormatLongTime(TimeFormatOfLocale("xx-NOWHERE"), {9, 5, 37, 0}), "09:05:37");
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
    // 0x98 is no letter: Windows gives the control character of that number, the table nothing.
    if (n == 0 || (b == 0x98 && out == 0x98)) {
      EXPECT_EQ(FromCp1251(static_cast<unsigned char>(b)), u'\uFFFD');
      continue;
    }
    EXPECT_EQ(static_cast<char16_t>(out), FromCp1251(static_cast<unsigned char>(b)));
    EXPECT_EQ(ToCp1251(static_cast<char32_t>(out)), b);
  }
}

}  // namespace
}  // namespace veliron
