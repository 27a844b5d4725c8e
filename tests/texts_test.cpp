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
  EXPECT_EQ(text.size(), 670u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 12);
  EXPECT_EQ(text.find('\n'), std::string_view::npos);
  EXPECT_NE(text.back(), '\r');
  const auto lines = SplitCr(text);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_TRUE(lines[2].empty());
  EXPECT_TRUE(lines[4].empty());
  EXPECT_EQ(lines[0], testing::Ansi("Мысленно сформулируйте вопрос, который в данный момент занимает "));
  EXPECT_EQ(lines[3], testing::Ansi("Рекомендуется учесть следующее :   "));
  EXPECT_EQ(lines[11], testing::Ansi("4. Не обращайтесь к \"Ицзину\",если задуманное может повредить окру- "));
  EXPECT_EQ(lines[12], testing::Ansi("жающим или его осуществление связано с недостойными средствами."));
}

// A Latin letter among the Cyrillic ones is spoken in English by a screen reader
// and drawn from another face where the window's face lacks it.
TEST(Instructions, NoLatinLetter) {
  const auto text = InstructionsText();
  const auto latin =
      std::find_if(text.begin(), text.end(), [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
  EXPECT_EQ(latin, text.end()) << "a Latin letter at " << (latin - text.begin()) << ": "
                               << text.substr(static_cast<std::size_t>(latin - text.begin()), 20);
}

}  // namespace
}  // namespace veliron
