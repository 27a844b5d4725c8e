// The divination core over a million presses, and the coin toss in every installed locale.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cointoss.h"
#include "divination.h"
#include "fakes.h"
#include "memory.h"
#include "numbering.h"
#include "system_platform.h"

namespace veliron {
namespace {

constexpr int kControls = static_cast<int>(TViewControl::Label7) + 1;

// Keeps only what the checks need, so that a million presses stay fast and allocate nothing.
class LeanView : public TDivinationView {
 public:
  void SetShown(TViewControl c, bool s) override { shown[static_cast<std::size_t>(c)] = s; }
  void SetCaptionText(TViewControl c, std::string_view text) override {
    if (c == TViewControl::Label7) reading = text;
  }
  std::int32_t GetTag(TViewControl c) override { return c == TViewControl::Form1 ? tosses : step; }
  void SetTag(TViewControl c, std::int32_t v) override { (c == TViewControl::Form1 ? tosses : step) = v; }

  bool Shown(TViewControl c) const { return shown[static_cast<std::size_t>(c)]; }
  bool Shown(int image) const { return Shown(ImageControl(image)); }

  std::array<bool, kControls> shown{};
  std::string_view reading;
  std::int32_t tosses = 0, step = 0;
};

// A clock one second on per press and a counter that wanders, so every coin and reading turns up.
class WanderingPlatform : public TPlatform {
 public:
  explicit WanderingPlatform(TTimeFormat f) : format_(std::move(f)) {}
  TSystemTime GetLocalTime() override {
    const std::uint64_t s = seconds_;
    return {static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60), 0};
  }
  bool QueryPerformanceCounter(std::int64_t& count) override {
    counter_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = counter_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    count = static_cast<std::int64_t>(z ^ (z >> 31));
    return true;
  }
  std::uint32_t GetTickCount() override { return 0; }
  TTimeFormat LongTimeFormat() override { return format_; }
  void Tick() { ++seconds_; }

 private:
  TTimeFormat format_;
  std::uint64_t seconds_ = 0;
  std::uint64_t counter_ = 0;
};

// Toss t (1..6) draws its line in one of these two boxes: solid, broken. Bottom line first.
constexpr int kLineBoxes[6][2] = {{9, 12}, {8, 11}, {7, 10}, {15, 18}, {14, 17}, {13, 16}};

// What the window must show after press p (1..8) of a divination; "" when it does.
class PressChecker {
 public:
  PressChecker() {
    for (std::int32_t k = 1; k <= 64; ++k) reading_of_[readingtext(k).data()] = k;
  }

  const char* Check(const LeanView& v, int p) {
    if (v.Shown(TViewControl::Label4) != (p == 8)) return "instructions";
    if (v.Shown(TViewControl::Label7) != (p >= 7)) return "reading label";
    for (auto c : {TViewControl::Label1, TViewControl::Label2, TViewControl::Label3})
      if (v.Shown(c) != (p <= 6)) return "coin captions";
    if (v.step != p) return "button step";
    if (v.tosses != (p < 6 ? p : 6)) return "toss count";
    int heads = 0;
    for (int slot = 1; slot <= 3; ++slot) {
      const bool tails = v.Shown(slot), head = v.Shown(slot + 3);
      if (p <= 6 ? tails == head : tails || head) return "coin pictures";
      heads += head;
    }
    for (int t = 1; t <= 6; ++t) {
      const bool solid = v.Shown(kLineBoxes[t - 1][0]), broken = v.Shown(kLineBoxes[t - 1][1]);
      if (t > p || p > 6) {
        if (solid || broken) return "a line that is not drawn yet, or no longer";
      } else if (solid == broken) {
        return "one picture per drawn line";
      } else if (t == p && solid != (heads >= 2)) {
        return "two heads or more draw a solid line";
      }
    }
    if (p == 7) {
      const auto it = reading_of_.find(v.reading.data());
      if (it == reading_of_.end() || v.reading.size() != readingtext(it->second).size()) return "reading text";
      ++seen[static_cast<std::size_t>(it->second)];
    }
    return "";
  }

  std::array<long, 65> seen{};

 private:
  std::map<const char*, std::int32_t> reading_of_;
};

struct FormatCase {
  const char* name;
  TTimeFormat format;
};

// Keeps the test names short and the same from run to run.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class MillionPresses : public ::testing::TestWithParam<FormatCase> {};

// Equal-length markers keep the time text's capacity the same morning and afternoon.
const FormatCase kFormats[] = {
    {"TwentyFourHour", {}},
    {"TwelveHourLongMarkerFirst", {true, false, true, "ante meridiem", "post meridiem", '.'}},
};

TEST_P(MillionPresses, HeapStaysAsAfterTheFirstThousand) {
  constexpr long kPresses = 1'000'000;
  WanderingPlatform platform(GetParam().format);
  LeanView view;
  TDivination divination(platform);
  PressChecker checker;
  divination.FormActivate(view);

  std::size_t after_thousand = 0;
  const char* fault = "";
  long fault_at = 0;
  // No test macros inside the loop: they would allocate while the heap is measured.
  for (long n = 1; n <= kPresses; ++n) {
    platform.Tick();
    view.reading = {};  // a reading left from the last round must not pass for this one
    divination.Button1Click(view);
    fault = checker.Check(view, static_cast<int>((n - 1) % 8) + 1);
    if (*fault) {
      fault_at = n;
      break;
    }
    if (n == 1000) after_thousand = endurance::HeapBytes();
  }
  const std::size_t at_end = endurance::HeapBytes();
  ASSERT_STREQ(fault, "") << "press " << fault_at;
  EXPECT_LE(at_end, after_thousand) << "heap after 1000 presses " << after_thousand << ", at the end " << at_end;
  long readings = 0;
  for (std::int32_t k = 1; k <= 64; ++k) {
    EXPECT_GT(checker.seen[static_cast<std::size_t>(k)], 0) << "reading " << k << " never shown";
    readings += checker.seen[static_cast<std::size_t>(k)];
  }
  EXPECT_EQ(readings, kPresses / 8);
  std::cout << "heap bytes after 1000 presses " << after_thousand << ", after " << kPresses << " " << at_end << "\n";
}

INSTANTIATE_TEST_SUITE_P(Formats, MillionPresses, ::testing::ValuesIn(kFormats),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

std::vector<std::string> InstalledLocales() {
  std::vector<std::string> out;
  std::FILE* p = popen("locale -a", "r");
  if (!p) return out;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    std::string name(line);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (!name.empty()) out.push_back(name);
  }
  pclose(p);
  return out;
}

// The C library's own long time in that locale, in Windows-1251.
std::string LibcTime(locale_t loc, const TSystemTime& t) {
  std::tm tm{};
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_mday = 1;
  tm.tm_year = 100;
  char out[256];
  const std::size_t n = strftime_l(out, sizeof out, nl_langinfo_l(T_FMT, loc), &tm, loc);
  return ToCp1251(std::string_view(out, n), nl_langinfo_l(CODESET, loc));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The hours and the separator after them in `ours` stand in `libc` too, not as the tail of a longer
// number. Only the separator's first character is compared: the settings hold one.
bool SameHours(const std::string& ours, const std::string& libc) {
  const auto at = ours.find("47");
  if (at == std::string::npos || at < 2) return false;
  std::size_t from = at - 1;
  while (from > 0 && IsDigit(ours[from - 1])) --from;
  const std::string hours = ours.substr(from, at - from);
  for (auto i = libc.find(hours); i != std::string::npos; i = libc.find(hours, i + 1))
    if (i == 0 || !IsDigit(libc[i - 1])) return true;
  return false;
}

// The C library writes the hours in plain digits (not in a script's own) when a digit comes before the minutes.
bool PlainHours(const std::string& libc) {
  const auto at = libc.find("47");
  return at != std::string::npos && std::any_of(libc.begin(), libc.begin() + static_cast<std::ptrdiff_t>(at), IsDigit);
}

TEST(EveryLocale, TimeFormatReadAndEveryTossStarts) {
  const auto locales = InstalledLocales();
  // Without locales-all the list is a handful and the test would prove little.
  for (const char* needed : {"ru_RU.utf8", "ru_RU.cp1251", "en_US.utf8", "ko_KR.utf8", "ar_SA.utf8"})
    ASSERT_NE(std::find(locales.begin(), locales.end(), needed), locales.end()) << needed << " missing";

  std::vector<std::string> faults;
  long tosses = 0, compared = 0;
  for (const auto& name : locales) {
    locale_t loc = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (!loc) {
      faults.push_back(name + ": listed but does not open");
      continue;
    }
    testing::FakePlatform platform;
    try {
      platform.format = TimeFormatOfLocale(name);
    } catch (const std::exception& e) {
      faults.push_back(name + ": " + e.what());
      freelocale(loc);
      continue;
    }
    const TTimeFormat& f = platform.format;
    if (f.separator == '\0') faults.push_back(name + ": NUL separator");
    // 12 or 24 hours, a leading zero or none, and the separator, as the C library has them.
    for (int hour : {9, 21}) {
      const TSystemTime t{hour, 47, 58, 0};
      const std::string libc = LibcTime(loc, t), ours = FormatLongTime(f, t);
      if (!PlainHours(libc)) continue;
      compared += hour == 9;
      if (!SameHours(ours, libc)) faults.push_back(name + ": '" + ours + "' where the C library writes '" + libc + "'");
    }
    freelocale(loc);

    LeanView view;
    TDivination divination(platform);
    std::int32_t expected_tosses = 0;
    for (int h = 0; h < 24; ++h) {
      for (int s = 0; s < 60; ++s) {
        platform.time = {h, (s * 7 + h) % 60, s, 0};
        divination.vibor(view);
        ++tosses;
        const std::string& text = divination.State().timetext;
        const std::int32_t start = StartValue(text);
        const char* fault = "";
        if (start < 1 || start > 61) fault = "start value out of 1..61";
        else if (view.tosses != ++expected_tosses) fault = "toss not counted";
        for (int slot = 1; slot <= 3; ++slot)
          if (view.Shown(slot) == view.Shown(slot + 3)) fault = "a coin not shown as one side";
        if (*fault) {
          faults.push_back(name + " at " + std::to_string(h) + ":" + std::to_string(s) + " '" + text + "': " + fault);
          h = 24;
          break;
        }
      }
    }
  }
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
  std::cout << "locales covered: " << locales.size() << ", of them compared with the C library's time: " << compared
            << ", tosses: " << tosses << "\n";
  RecordProperty("locales", static_cast<int>(locales.size()));
}

}  // namespace
}  // namespace veliron
