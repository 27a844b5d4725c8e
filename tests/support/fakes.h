#pragma once
// Test doubles for the divination logic: a view that behaves like the main
// window's controls and records every call, a platform whose clock, counters
// and time format the test sets, and one that runs by itself.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform.h"
#include "view.h"

namespace veliron::testing {

class RecordingView : public TDivinationView {
 public:
  struct Call {
    std::string op;
    TViewControl control;
    std::string text;  // caption, or "1"/"0" for SetShown, or the tag value
  };

  RecordingView();

  void SetShown(TViewControl control, bool shown) override;
  void SetCaptionText(TViewControl control, std::string_view text) override;
  std::int32_t GetTag(TViewControl control) override;
  void SetTag(TViewControl control, std::int32_t value) override;

  bool Shown(TViewControl c) const { return shown_.at(c); }
  std::set<TViewControl> ShownControls() const;
  const std::string& Caption(TViewControl c) const { return caption_.at(c); }
  std::int32_t TossCount() const { return tags_.at(TViewControl::Form1); }
  std::int32_t ButtonStep() const { return tags_.at(TViewControl::Button1); }

  std::vector<Call> log;

 private:
  std::map<TViewControl, bool> shown_;
  std::map<TViewControl, std::string> caption_;
  std::map<TViewControl, std::int32_t> tags_;
};

class FakePlatform : public TPlatform {
 public:
  TSystemTime GetLocalTime() override { return time; }
  bool QueryPerformanceCounter(std::int64_t& count) override;
  std::uint32_t GetTickCount() override { return tick; }
  TTimeFormat LongTimeFormat() override { return format; }

  TSystemTime time{14, 5, 37, 250};
  TTimeFormat format;                 // 24-hour, two-digit hours
  std::int64_t counter = 0;           // returned when `counters` is empty
  std::deque<std::int64_t> counters;  // returned one a call first
  bool counter_fails = false;
  std::uint32_t tick = 0;
  int counter_calls = 0;
};

// A clock that stands still and a counter that steps on at every read, the
// same sequence from the same seed: the coins vary, every run alike.
class SteppingPlatform : public TPlatform {
 public:
  explicit SteppingPlatform(std::uint64_t seed = 20261218) : state_(seed) {}
  TSystemTime GetLocalTime() override { return time; }
  bool QueryPerformanceCounter(std::int64_t& count) override;
  std::uint32_t GetTickCount() override { return 0; }
  TTimeFormat LongTimeFormat() override { return {}; }

  TSystemTime time{14, 5, 37, 0};

 private:
  std::uint64_t state_;
};

// A counter value whose low 32 bits, as a seed, give these three coins.
std::int64_t SeedFor(int coin1, int coin2, int coin3);
// A seed giving `heads` heads (0..3).
std::int64_t SeedForHeads(int heads);

// Lines as one run of words: words broken at a line end mended, spaces squeezed.
std::string JoinedWords(const std::vector<std::string>& lines);

// "Далее" and friends, as the Windows-1251 bytes the view receives.
std::string Ansi(const char* utf8);

}  // namespace veliron::testing
