#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fakes.h"
#include "numbering.h"
#include "textlines.h"

namespace veliron {
namespace {

TEST(Instructions, ExactBytes) {
  const auto text = InstructionsText();
  EXPECT_EQ(text.size(), 671u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 12);
  EXPECT_EQ(text.find('\n'), std::string_view::npos);
  EXPECT_NE(text.back(), '\r');
  const auto lines = SplitCr(text);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_TRUE(lines[2].empty());
  EXPECT_TRUE(lines[4].empty());
  EXPECT_EQ(lines[3][0], 'P');  // the Latin letter, as the text always had it
  EXPECT_EQ(lines[3].substr(1), testing::Ansi("екомендуется учесть следующее :   "));
  EXPECT_EQ(lines[0], testing::Ansi("Мысленно сформулируйте вопрос, который в данный момент занимает "));
  EXPECT_EQ(lines[12], testing::Ansi("жающим или его осуществление связано с недостойными средствами."));
  // no other Latin letter anywhere
  int latin = 0;
  for (char c : text) latin += ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? 1 : 0;
  EXPECT_EQ(latin, 1);
}

}  // namespace
}  // namespace veliron
