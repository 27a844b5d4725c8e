// The real clock, counters and time format of this machine (Windows).

#include <windows.h>

#include <string>

#include "system_platform.h"
#include "windows_time_format.h"

namespace veliron {

TSystemTime TSystemPlatform::GetLocalTime() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

bool TSystemPlatform::QueryPerformanceCounter(std::int64_t& count) {
  LARGE_INTEGER now{};
  if (!::QueryPerformanceCounter(&now)) return false;
  count = now.QuadPart;
  return true;
}

std::uint32_t TSystemPlatform::GetTickCount() { return ::GetTickCount(); }

TTimeFormat TSystemPlatform::LongTimeFormat() { return TimeFormatOfLocale(""); }

namespace {

// One of the locale's strings; empty where the locale does not have it.
std::u16string LocaleString(const wchar_t* locale, LCTYPE what) {
  wchar_t buffer[LOCALE_NAME_MAX_LENGTH * 4]{};
  const int length = GetLocaleInfoEx(locale, what, buffer, static_cast<int>(std::size(buffer)));
  if (length <= 1) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(length - 1));
}

}  // namespace

TTimeFormat TimeFormatOfLocale(std::string_view name) {
  // Windows' own locale names are plain ASCII: "ru-RU", "en-US".
  const std::wstring wide(name.begin(), name.end());
  const wchar_t* locale = name.empty() ? LOCALE_NAME_USER_DEFAULT : wide.c_str();
  std::u16string picture = LocaleString(locale, LOCALE_STIMEFORMAT);
  if (picture.empty()) return {};  // an unknown locale: 24 hours with a colon, as POSIX's C
  return ParseWindowsTimeFormat(picture, LocaleString(locale, LOCALE_S1159), LocaleString(locale, LOCALE_S2359));
}

}  // namespace veliron
