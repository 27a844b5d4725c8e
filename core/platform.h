#pragma once
// What the coin toss needs of the machine: the clock, the counters and the
// user's long time format. Tests substitute their own.

#include <cstdint>
#include <string>

namespace veliron {

struct TSystemTime {
  int hour = 0;  // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

struct TTimeFormat {
  bool twelve_hour = false;
  bool leading_zero = true;   // "hh" rather than "h"
  bool marker_first = false;  // "AM 9:05:37" rather than "9:05:37 AM"
  std::string am;             // Windows-1251
  std::string pm;             // Windows-1251
  char separator = ':';       // Windows-1251
};

class TPlatform {
 public:
  virtual ~TPlatform() = default;
  virtual TSystemTime GetLocalTime() = 0;
  // False when the high-resolution counter is not available.
  virtual bool QueryPerformanceCounter(std::int64_t& count) = 0;
  // Milliseconds since the system started.
  virtual std::uint32_t GetTickCount() = 0;
  virtual TTimeFormat LongTimeFormat() = 0;
};

}  // namespace veliron
