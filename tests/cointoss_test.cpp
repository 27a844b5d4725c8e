/*
 * Tests the toss from its parts upwards: number parsing, the random generator, then whole tosses
 * through TDivination with a fake clock and counter. Two independent inputs are steered. The time
 * and its format give a text, characters 7 and 8 of that text give a start value, and the start
 * value decides how many passes the reseeding loop makes. The counter reading of the last pass
 * gives the seed and with it the three coins. Passes are measured by counting the counter queries,
 * one per pass.
 */
#include "cointoss.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "divination.h"
#include "fakes.h"

namespace veliron {
namespace {

using testing::FakePlatform;
using testing::RecordingView;
using namespace std::string_literals;

TEST(TryStrToInt, TableOfTexts) {
  struct Case {
    // A std::string, with the s suffix where needed, keeps an embedded NUL; a plain literal would
    // be cut at the first one.
    std::string text;
    bool ok;
    std::int32_t value;
  };
  const Case cases[] = {
      {"37", true, 37},
      {"07", true, 7},
      {"7\0"s, true, 7},   // NUL ends the number
      {"7\0x"s, true, 7},  // whatever follows the NUL is not read
      {"7 ", false, 0},    // a blank after a digit
      {"  42", true, 42},  // leading blanks
      {"+5", true, 5},
      {"-5", true, -5},
      {"- 5", false, 0},
      {"$1F", true, 31},
      {"x1f", true, 31},
      {"X10", true, 16},
      {"0x7fffffff", true, INT32_MAX},
      {"0X10", true, 16},
      {"-$80000000", true, INT32_MIN},
      {"$80000000", false, 0},  // hexadecimal keeps to the signed range too
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},
      {"-2147483648", true, INT32_MIN},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"1g", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"-", false, 0},
      {"", false, 0},
      {"\0\0"s, false, 0},
      {"5:", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    // No case expects -12345, so it shows both a write on failure and a missing write on success.
    std::int32_t value = -12345;
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : -12345);  // a failed conversion leaves the value alone
  }
}

TEST(Generator, DrawsFromKnownSeeds) {
  struct Case {
    std::uint32_t seed;
    int coins[3];
  };
  // Draw(2) gives the top bit of the new state. From seed 0 the states are 1, 134775814 and
  // 3698175007, and only the last is above 2^31: coins 0, 0, 1. The multiplier is odd, so adding
  // 2^31 to the seed flips the top bit of each state and turns the coins into 1, 1, 0.
  for (const Case c : {Case{0, {0, 0, 1}}, Case{0x80000000u, {1, 1, 0}}}) {
    TRandom r;
    r.Seed(c.seed);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r.Draw(2), c.coins[k]) << "seed " << c.seed << " draw " << k;
  }
  TRandom r;
  r.Seed(0);
  r.Draw(2);
  // Each draw multiplies the state by 134775813 and adds 1, modulo 2^32: 0 becomes 1, and 1
  // becomes 134775814.
  EXPECT_EQ(r.State(), 1u);
  r.Draw(2);
  EXPECT_EQ(r.State(), 134775814u);
  r.Seed(0xFFFFFFFFu);
  EXPECT_EQ(r.Draw(1000), 968);  // state 4160191484; 1000 * 4160191484 / 2^32 = 968.6
}

// One toss through the real controller; returns the passes of the reseeding loop.
int Toss(FakePlatform& platform, TDivinationState* state = nullptr) {
  RecordingView view;
  TDivination d(platform, [](std::int32_t) { return std::string_view(); });
  // The same platform may serve several tosses, so the count starts afresh for each.
  platform.counter_calls = 0;
  d.vibor(view);
  // Copied out, because the controller ends with this function.
  if (state) *state = d.State();
  return platform.counter_calls;
}

TEST(CoinToss, ReseedsFromLow32BitsOfTheCounterOrTheTickCount) {
  FakePlatform p;
  TDivinationState s;
  p.counter = 0x7654321000000000LL;  // low 32 bits 0
  Toss(p, &s);
  // The coins of seed 0 in the generator's test, which shows that the upper half of the counter is
  // dropped.
  EXPECT_EQ((std::array{s.coin1, s.coin2, s.coin3}), (std::array{0, 0, 1}));
  p.counter = -0x80000000LL;  // low 32 bits 2^31
  Toss(p, &s);
  EXPECT_EQ((std::array{s.coin1, s.coin2, s.coin3}), (std::array{1, 1, 0}));
  EXPECT_EQ(s.heads, 2);

  // With the counter failing, the tick count supplies the seed: 2^31 again gives 1, 1, 0.
  p.counter_fails = true;
  p.tick = 0x80000000u;
  const int passes = Toss(p, &s);
  EXPECT_EQ((std::array{s.coin1, s.coin2, s.coin3}), (std::array{1, 1, 0}));
  EXPECT_EQ(passes, 9);  // 14:05:37: every pass asked the counter first
}

TEST(CoinToss, OnlyTheLastPassDecidesTheCoins) {
  FakePlatform p;
  p.time.second = 2;  // ten passes
  // Nine readings that would give 1, 1, 0, then a tenth with seed 0. The coins 0, 0, 1 can come
  // from the tenth alone.
  for (int i = 0; i < 9; ++i) p.counters.push_back(0x80000000LL);
  p.counters.push_back(0);
  TDivinationState s;
  EXPECT_EQ(Toss(p, &s), 10);
  EXPECT_EQ((std::array{s.coin1, s.coin2, s.coin3}), (std::array{0, 0, 1}));
}

TEST(CoinToss, PassesForEveryStartValue) {
  // Keyed by the number of passes, with the start values that lead to it; turned round below to
  // look up by start value.
  const std::map<int, std::vector<int>> by_passes = {
      {1, {1}},
      {6, {16, 32, 48}},
      {7, {7, 9, 15, 17, 23, 25, 31, 33, 39, 41, 47, 49, 55, 57}},
      {8, {4, 8, 12, 20, 24, 28, 36, 40, 44, 52, 56, 60}},
      {9, {3, 5, 11, 13, 19, 21, 27, 29, 35, 37, 43, 45, 51, 53, 59, 61}},
      {10, {2, 6, 10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50, 54, 58}},
  };
  std::map<int, int> expected;
  for (const auto& [passes, values] : by_passes)
    for (int v : values) expected[v] = passes;
  // The lists hold 61 entries, so a value listed twice would leave another one out and make the
  // map smaller.
  ASSERT_EQ(expected.size(), 61u);

  for (int v = 1; v <= 61; ++v) {
    SCOPED_TRACE("start value " + std::to_string(v));
    FakePlatform p;
    // With the default format the text ends in two-digit seconds at characters 7 and 8, so seconds
    // 1 to 59 are their own start value.
    if (v <= 59) {
      p.time.second = v;
    } else if (v == 61) {
      // Seconds "00" convert to 0, for which the start value is 61.
      p.time.second = 0;  // a full minute
    } else {
      // 60 is out of the seconds' reach: "a 10006000" puts the minute's last
      // digit and a '0' separator at characters 7 and 8.
      p.format = {true, true, true, "a", "p", '0'};
      p.time = {10, 6, 0, 0};
    }
    TDivinationState s;
    EXPECT_EQ(Toss(p, &s), expected[v]);
    EXPECT_EQ(StartValue(s.timetext), v) << s.timetext;
    EXPECT_EQ(s.mix, 0);
  }
}

TEST(CoinToss, TimeTextsAndStartValues) {
  // The flags are, in order, twelve hours, leading zero and marker first; then come the two
  // markers and the separator.
  const TTimeFormat h24{false, true, false, "", "", ':'};
  const TTimeFormat h24_short{false, false, false, "", "", ':'};
  const TTimeFormat h12_behind{true, false, false, "AM", "PM", ':'};
  const TTimeFormat h12_ahead{true, false, true, "AM", "PM", ':'};
  const TTimeFormat h12_ahead_zero{true, true, true, "AM", "PM", '.'};
  struct Case {
    TTimeFormat format;
    TSystemTime time;
    std::string text;
    std::int32_t start;
    int passes;
  };
  // Characters 7 and 8 explain each start value. "14:05:37" gives "37"; "9:05:37" has just seven
  // characters and gives 7. In "PM 09.05.37" the marker pushes the minutes there, so "05" gives 5.
  // Text that does not convert, like a plain 0, gives 61 and thus 9 passes.
  const Case cases[] = {
      {h24, {14, 5, 37, 0}, "14:05:37", 37, 9},
      {h24, {14, 5, 0, 0}, "14:05:00", 61, 9},
      {h24, {14, 5, 1, 999}, "14:05:01", 1, 1},
      {h24, {14, 5, 2, 0}, "14:05:02", 2, 10},
      {h24, {14, 5, 16, 0}, "14:05:16", 16, 6},
      {h24, {0, 0, 59, 0}, "00:00:59", 59, 9},
      {h24_short, {9, 5, 37, 0}, "9:05:37", 7, 7},  // character 8 is the NUL behind the text
      {h24_short, {9, 5, 30, 0}, "9:05:30", 61, 9},
      {h24_short, {19, 5, 37, 0}, "19:05:37", 37, 9},
      {h12_behind, {10, 5, 37, 0}, "10:05:37 AM", 37, 9},
      {h12_behind, {22, 5, 37, 0}, "10:05:37 PM", 37, 9},
      {h12_behind, {0, 5, 37, 0}, "12:05:37 AM", 37, 9},
      {h12_behind, {12, 5, 37, 0}, "12:05:37 PM", 37, 9},
      {h12_behind, {9, 5, 37, 0}, "9:05:37 AM", 61, 9},  // "7 " does not convert
      {h12_ahead, {9, 5, 37, 0}, "AM 9:05:37", 61, 9},   // "5:" does not convert
      {h12_ahead_zero, {21, 5, 37, 0}, "PM 09.05.37", 5, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Text, start value and passes are checked one after the other, so a failure shows at which
    // stage a case goes wrong.
    EXPECT_EQ(FormatLongTime(c.format, c.time), c.text);
    EXPECT_EQ(StartValue(c.text), c.start);
    FakePlatform p;
    p.format = c.format;
    p.time = c.time;
    TDivinationState s;
    EXPECT_EQ(Toss(p, &s), c.passes);
    EXPECT_EQ(s.timetext, c.text);
  }
}

// A start text that does not convert does not end the press half done: the toss
// throws its coins and the line is drawn like any other.
TEST(CoinToss, UnconvertibleStartTextStillTosses) {
  FakePlatform p;
  // Without a leading zero the text is "9:05:37 AM", whose characters 7 and 8 are "7 ".
  p.format = {true, false, false, "AM", "PM", ':'};
  p.time = {9, 5, 37, 0};
  p.counter = testing::SeedFor(1, 1, 0);
  RecordingView view;
  TDivination d(p, [](std::int32_t) { return std::string_view(); });
  // The display reset comes first, as in the running window, so the press starts from step 0.
  d.FormActivate(view);
  EXPECT_NO_THROW(d.Button1Click(view));
  EXPECT_EQ(view.TossCount(), 1);
  EXPECT_EQ(view.ButtonStep(), 1);
  EXPECT_EQ(d.State().heads, 2);
  EXPECT_EQ(d.State().line1, 1);
  // Two heads make a solid first line, Image9. Images 4 and 5 are the heads of coins one and two,
  // Image3 the tails of coin three.
  EXPECT_TRUE(view.Shown(TViewControl::Image9));
  EXPECT_TRUE(view.Shown(TViewControl::Image4));
  EXPECT_TRUE(view.Shown(TViewControl::Image5));
  EXPECT_TRUE(view.Shown(TViewControl::Image3));
  EXPECT_EQ(d.State().mix, 0);
}

}  // namespace
}  // namespace veliron
