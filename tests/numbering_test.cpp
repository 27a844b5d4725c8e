/*
 * Checks the numbering by direct calls to TrigramNumber and HexagramNumber, then through
 * TDivination. The direct tests fix the mapping from line flags to a trigram, and from a lower and
 * an upper trigram to a hexagram. The last test seeds the fake counter before each click, so the
 * tosses give chosen lines and the hexagram can be foretold.
 */
#include "numbering.h"

#include <gtest/gtest.h>

#include <set>

#include "divination.h"
#include "fakes.h"

namespace veliron {
namespace {

TEST(Numbering, TrigramsFromLineFlags) {
  struct Case {
    int line1, line2, line3, trigram;
  };
  // bottom, middle, top
  const Case cases[] = {{1, 1, 1, 1}, {1, 1, 0, 2}, {1, 0, 1, 3}, {1, 0, 0, 4},
                        {0, 1, 1, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}, {0, 0, 0, 8}};
  // The flags act as a binary number taken from 8, the bottom line weighing most: 1, 0, 1 is 5 and
  // gives trigram 3.
  for (const auto& c : cases) EXPECT_EQ(TrigramNumber(c.line1, c.line2, c.line3), c.trigram);
}

TEST(Numbering, HexagramTableIsReadByRowLowerColumnUpper) {
  struct Case {
    int lower, upper, hexagram;
  };
  const Case cases[] = {
      {1, 1, 1},  {8, 8, 2},  {1, 2, 43}, {2, 1, 10}, {4, 6, 3},  {6, 6, 29}, {7, 6, 39},
      {6, 2, 47}, {3, 6, 63}, {6, 3, 64}, {1, 8, 11}, {8, 1, 12}, {8, 2, 45}, {5, 7, 18},
  };
  for (const auto& c : cases) EXPECT_EQ(HexagramNumber(c.lower, c.upper), c.hexagram) << c.lower << "/" << c.upper;

  std::set<int> seen;
  for (int lower = 1; lower <= 8; ++lower)
    for (int upper = 1; upper <= 8; ++upper) seen.insert(HexagramNumber(lower, upper));
  // With 64 distinct values, the lowest 1 and the highest 64, the table can have no gap and no
  // duplicate.
  EXPECT_EQ(seen.size(), 64u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 64);
  const int diagonal[8] = {1, 58, 30, 51, 57, 29, 52, 2};
  for (int t = 1; t <= 8; ++t) EXPECT_EQ(HexagramNumber(t, t), diagonal[t - 1]);
}

// Through the controller: lower is kept while tosses 4 to 6 overwrite the flags.
TEST(Numbering, ControllerLooksUpUpperOverLower) {
  testing::FakePlatform platform;
  testing::RecordingView view;
  TDivination d(platform, [](std::int32_t) { return std::string_view(); });
  d.FormActivate(view);
  // lower: thunder (solid at the bottom only) = 4; upper: water (middle only) = 6
  for (int heads : {3, 0, 0, 0, 3, 0, 0}) {
    platform.counter = testing::SeedForHeads(heads);
    d.Button1Click(view);
  }
  EXPECT_EQ(d.State().lower, 4);
  EXPECT_EQ(d.State().upper, 6);
  EXPECT_EQ(d.State().hexagram, 3);
}

}  // namespace
}  // namespace veliron
