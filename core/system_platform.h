#pragma once
// The real clock, counters and time format of this machine: system_platform_posix.cpp
// or system_platform_windows.cpp, whichever the build is for.

#include <string_view>

#include "platform.h"

namespace veliron {

class TSystemPlatform final : public TPlatform {
 public:
  TSystemTime GetLocalTime() override;
  bool QueryPerformanceCounter(std::int64_t& count) override;
  std::uint32_t GetTickCount() override;
  // Read afresh on every call, from the environment's LC_TIME locale.
  TTimeFormat LongTimeFormat() override;
};

// The time format of a named locale: a POSIX name ("ru_RU.UTF-8", "" = the
// environment's LC_TIME) or a Windows one ("ru-RU", "" = the user's); the C
// locale's when the name is unknown.
TTimeFormat TimeFormatOfLocale(std::string_view name);

// POSIX only, from here on.

// Builds the settings from a locale's strftime formats and markers.
// `codeset` names the charset of `am` and `pm`.
TTimeFormat ParseTimeFormat(std::string_view t_fmt, std::string_view t_fmt_ampm, std::string_view am,
                            std::string_view pm, std::string_view codeset);

// Converts text to Windows-1251; a character without a form becomes '?'.
std::string ToCp1251(std::string_view text, std::string_view codeset);

// UTF-8 text as the terminal shows it: in the charset of the environment's LC_CTYPE
// locale, a character without a form there transliterated or '?'.
std::string ToTerminal(std::string_view utf8);

}  // namespace veliron
