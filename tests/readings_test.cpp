// The reading table, checked on the very bytes the program shows: every
// failure names the reading, the line and the property.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "divination.h"
#include "fakes.h"
#include "helptext.h"
#include "numbering.h"
#include "prose.h"
#include "textlines.h"

namespace veliron {
namespace {

using testing::Ansi;

// Both ends of a span are included: {{1, 6}, {8, 8}} gives 1 to 6 and 8. Overlapping spans merge.
std::set<int> Range(std::initializer_list<std::pair<int, int>> spans) {
  std::set<int> s;
  for (auto [a, b] : spans)
    for (int k = a; k <= b; ++k) s.insert(k);
  return s;
}

// What the layout of each reading must look like. The maps are keyed by reading number and need an
// entry for all 64; the sets list just the readings that have the property.
struct Form {
  std::map<int, int> spaces_before_number;
  std::map<int, int> spaces_after_stop;
  std::map<int, int> lines;
  std::set<int> ends_with_space;
  std::set<int> no_breaks;
  std::set<int> quoted;
};

// Twin: tools/readings_form.py (FORM_TABLE) holds the same form facts; change both.
const Form& Expected() {
  // Built on the first call and then shared, so the reference stays valid for the whole run.
  static const Form form = [] {
    Form f;
    // The four span lists split 1 to 64 without overlap (8, 20, 26 and 10 readings). A number
    // moved to another list must be taken out of its old one, or the later loop silently wins.
    for (int k : Range({{1, 6}, {8, 8}, {13, 13}})) f.spaces_before_number[k] = 5;
    for (int k : Range({{7, 7}, {9, 12}, {14, 21}, {31, 32}, {36, 40}})) f.spaces_before_number[k] = 4;
    for (int k : Range({{33, 33}, {35, 35}, {41, 64}})) f.spaces_before_number[k] = 3;
    for (int k : Range({{22, 30}, {34, 34}})) f.spaces_before_number[k] = 2;
    // These eleven readings have one space after the number's full stop, the other 53 have two.
    const std::set<int> one = Range({{1, 6}, {8, 8}, {20, 20}, {32, 32}, {35, 35}, {64, 64}});
    for (int k = 1; k <= 64; ++k) f.spaces_after_stop[k] = one.count(k) ? 1 : 2;
    // clang-format off
    const std::map<int, std::set<int>> by_count = {
        {5, {32, 37, 64}},
        {6, {14, 25, 27, 34, 44, 49}},
        {7, Range({{13, 13}, {15, 17}, {19, 19}, {22, 24}, {31, 31}, {35, 35}, {41, 43}, {53, 53}, {56, 56},
                   {58, 59}, {62, 62}})},
        {8, Range({{3, 3}, {6, 7}, {9, 12}, {18, 18}, {26, 26}, {28, 28}, {33, 33}, {36, 36}, {39, 40}, {45, 45},
                   {47, 47}, {52, 52}, {54, 55}, {57, 57}, {60, 60}, {63, 63}})},
        {9, {2, 4, 30, 38, 46, 48, 61}},
        {10, {8, 20, 21, 29, 51}},
        {11, {1, 5, 50}},
    };
    // Turns the table round, from line count to readings into reading to line count. Counts times
    // readings add up to the 499 lines that TotalsAcrossTheTable expects, so a change here usually
    // means a change there.
    for (const auto& [n, ks] : by_count)
      for (int k : ks) f.lines[k] = n;
    f.ends_with_space = Range({{4, 4}, {8, 9}, {11, 11}, {13, 17}, {21, 23}, {27, 30}, {39, 40}, {42, 42},
                               {44, 44}, {46, 49}, {58, 58}, {61, 63}});
    // clang-format on
    f.no_breaks = {17, 27, 37};
    // Readings that hold exactly one pair of double quotes; in the others no quote may appear.
    f.quoted = {26, 31, 34, 48, 50};
    return f;
  }();
  return form;
}

// The cast matters because plain char may be signed, and a Cyrillic byte would then be negative. Ё
// (0xA8) and ё (0xB8) lie below the limit, so a reading spelled with either fails the character
// check.
bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0xC0;  // the Cyrillic letters of Windows-1251
}

// The length test comes first, so an empty line gives 0 and a line of spaces gives its full length
// without reading before the start.
std::size_t TrailingSpaces(const std::string& s) {
  std::size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == ' ') ++n;
  return n;
}

// The hyphen must directly follow a letter: "Пере-  " ends at offset 5 once its two spaces are
// discounted and is a break, while "Тире -" has a space before the hyphen and is not.
bool EndsWithWordBreak(const std::string& line) {
  const std::size_t end = line.size() - TrailingSpaces(line);
  return end >= 2 && line[end - 1] == '-' && IsLetter(line[end - 2]);
}

// Goes through the readings one by one and keeps going after most failures, so one run lists them
// all. ASSERT is used where the code after it could not run without the checked fact.
TEST(Readings, FormOfEveryReading) {
  const Form& f = Expected();
  // A missing map entry would make at() throw further down, so complete maps are required before
  // the loop starts.
  ASSERT_EQ(f.lines.size(), 64u);
  ASSERT_EQ(f.spaces_before_number.size(), 64u);
  ASSERT_EQ(f.ends_with_space.size(), 28u);
  const std::string marks = "!\",-.:;?";
  for (int k = 1; k <= 64; ++k) {
    const std::string_view text = readingtext(k);
    const auto lines = SplitCr(text);
    const std::string where = "reading " + std::to_string(k);
    ASSERT_FALSE(text.empty()) << where;

    // characters
    const std::size_t prefix_digits_end = text.find('.');
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const bool digit = c >= '0' && c <= '9';
      // Digits are allowed only before the first full stop, which means in the number itself; any
      // number inside a reading has to be written out in words.
      const bool ok = IsLetter(c) || c == ' ' || c == '\r' || marks.find(c) != std::string::npos ||
                      (digit && i < prefix_digits_end);
      EXPECT_TRUE(ok) << where << ", character " << i << ": byte " << static_cast<int>(static_cast<unsigned char>(c))
                      << " is not allowed";
    }

    // number prefix
    std::smatch m;
    // The groups are the indentation, the number and the gap after the full stop. Because a
    // non-space must come next, the third group takes the whole gap and its length can be compared
    // exactly.
    const std::regex prefix("^( *)([0-9]+)\\.( *)[^ ].*");
    // Has to stop the test, since the groups are read right after it.
    ASSERT_TRUE(std::regex_match(lines[0], m, prefix)) << where << ", line 1: no number prefix";
    EXPECT_EQ(m[2].str(), std::to_string(k)) << where << ", line 1: number";
    EXPECT_EQ(m[1].length(), f.spaces_before_number.at(k)) << where << ", line 1: spaces before the number";
    EXPECT_EQ(m[3].length(), f.spaces_after_stop.at(k)) << where << ", line 1: spaces after the full stop";
    // Offset of the first word: in "     1. Этот" the gap starts at 7 and is 1 long, giving 8.
    // Later checks start here so that the prefix's own spacing is not judged as spacing between
    // words.
    const auto first_word = static_cast<std::size_t>(m.position(3) + m.length(3));

    // lines and their lengths
    EXPECT_EQ(static_cast<int>(lines.size()), f.lines.at(k)) << where << ": line count";
    int breaks = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      const std::string at = where + ", line " + std::to_string(i + 1);
      EXPECT_FALSE(l.empty()) << at << ": empty line";
      // The checks below read the first and last byte, which an empty line does not have.
      if (l.empty()) continue;
      if (i > 0) {
        EXPECT_NE(l[0], ' ') << at << ": begins with a space";
      }
      const std::size_t trailing = TrailingSpaces(l);
      // All lines but the last must be filled to 65 to 78 bytes, not counting trailing spaces; on
      // the first line the number prefix counts too. The last line has its own limits, which do
      // include its trailing space.
      if (i + 1 < lines.size()) {
        const std::size_t content = l.size() - trailing;
        EXPECT_GE(content, 65u) << at << ": content length";
        EXPECT_LE(content, 78u) << at << ": content length";
        EXPECT_LE(trailing, 5u) << at << ": trailing spaces";
        if (EndsWithWordBreak(l)) ++breaks;
        EXPECT_NE(l[0], '-') << at << ": begins with a dash";
      } else {
        EXPECT_GE(l.size(), 3u) << at << ": last line length";
        EXPECT_LE(l.size(), 70u) << at << ": last line length";
        EXPECT_EQ(trailing, f.ends_with_space.count(k) ? 1u : 0u) << at << ": spaces after the final mark";
        // Steps back over the trailing space to reach the closing mark. Reading 14 is the one that
        // ends with an exclamation mark.
        EXPECT_EQ(l[l.size() - 1 - trailing], k == 14 ? '!' : '.') << at << ": final mark";
      }
      // runs of more than three spaces only in the prefix and at the line end
      const std::string inner = l.substr(0, l.size() - trailing);
      // The line end is already cut off and the first line is searched from its first word, so
      // indentation and padding can't trigger this.
      EXPECT_EQ(inner.find("    ", i == 0 ? first_word : 0), std::string::npos) << at << ": a run of four spaces";
    }
    EXPECT_LE(breaks, 8) << where << ": word breaks";
    if (f.no_breaks.count(k)) {
      EXPECT_EQ(breaks, 0) << where << ": word breaks";
    }

    // spacing quirks inside the lines
    bool double_gap = false;
    bool space_before_mark = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      const std::string inner = l.substr(0, l.size() - TrailingSpaces(l));
      const std::size_t start = i == 0 ? first_word : 0;
      // Looks for a non-space followed by two spaces, which finds a run of two or three at its
      // beginning. One such place anywhere in the reading is enough.
      for (std::size_t p = start; p + 2 < inner.size(); ++p)
        if (inner[p] != ' ' && inner[p + 1] == ' ' && inner[p + 2] == ' ') double_gap = true;
      if (inner.find(" ,") != std::string::npos || inner.find(" .", start) != std::string::npos)
        space_before_mark = true;
    }
    EXPECT_TRUE(double_gap) << where << ": no run of two or three spaces between words";
    EXPECT_TRUE(space_before_mark) << where << ": no space before a comma or full stop";

    // quotes
    const auto quotes = std::count(text.begin(), text.end(), '"');
    EXPECT_EQ(quotes, f.quoted.count(k) ? 2 : 0) << where << ": double quotes";
    // Needs both quotes to be there, otherwise the searches below would return npos and substr
    // would throw or take the wrong part.
    if (k == 31 && quotes == 2) {
      const auto open = text.find('"');
      EXPECT_NE(text.substr(open, text.find('"', open + 1) - open).find('\r'), std::string::npos)
          << where << ": the quotes should enclose a line break";
    }
  }
}

// Sums over the raw bytes, including number prefixes, trailing spaces and the \r between lines.
// Changing even one byte's worth of length in a reading changes the first total, so these numbers
// must be updated with the table.
TEST(Readings, TotalsAcrossTheTable) {
  std::size_t total = 0;
  std::size_t lines = 0;
  int breaks = 0;
  std::map<std::size_t, int> trailing;
  std::size_t shortest = SIZE_MAX, longest = 0;
  int shortest_k = 0, longest_k = 0;
  for (int k = 1; k <= 64; ++k) {
    const auto text = readingtext(k);
    const auto ls = SplitCr(text);
    total += text.size();
    lines += ls.size();
    // Leaves out each reading's last line, which has its own rule for trailing spaces. That makes
    // 499 - 64 = 435 lines in the tally.
    for (std::size_t i = 0; i + 1 < ls.size(); ++i) {
      breaks += EndsWithWordBreak(ls[i]) ? 1 : 0;
      ++trailing[TrailingSpaces(ls[i])];
    }
    // The strict comparison keeps the lowest number on a tie. The loop after the totals then
    // requires all other readings to lie strictly between the two lengths, so a tie fails there.
    if (text.size() < shortest) shortest = text.size(), shortest_k = k;
    if (text.size() > longest) longest = text.size(), longest_k = k;
  }
  EXPECT_EQ(total, 33426u);
  EXPECT_EQ(lines, 499u);
  EXPECT_EQ(breaks, 205);
  EXPECT_EQ(shortest_k, 32);
  EXPECT_EQ(shortest, 331u);
  EXPECT_EQ(longest_k, 50);
  EXPECT_EQ(longest, 744u);
  for (int k = 1; k <= 64; ++k)
    if (k != 32 && k != 50) {
      EXPECT_GT(readingtext(k).size(), 331u) << "reading " << k;
      EXPECT_LT(readingtext(k).size(), 744u) << "reading " << k;
    }
  // The map goes from number of trailing spaces to number of lines, so the comparison has to use
  // the second member; the default order would pick the largest number of spaces instead.
  const auto most = std::max_element(trailing.begin(), trailing.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_TRUE(most->first == 1 || most->first == 2) << "most lines end with " << most->first << " spaces";
}

// A null start or words means that this side is not checked for the row.
TEST(Readings, WordsTheInstructionsRelyOn) {
  struct Case {
    int k;
    const char* start;  // the first line's beginning
    const char* words;  // somewhere in the reading, whatever the line breaks
  };
  const Case cases[] = {
      {1, "     1. Этот", nullptr},
      {7, "    7.  Символ", nullptr},
      {22, "  22.  Эта", nullptr},
      {64, "   64. Совсем", nullptr},
      {3, nullptr, "из самых злосчастных"},
      {29, nullptr, "четырех наихудших комбинаций"},
      {47, nullptr, "одна из четырех наихудших"},
      {39, nullptr, "одна из самых худших гексаграмм"},
  };
  for (const auto& c : cases) {
    const auto text = readingtext(c.k);
    if (c.start) {
      // substr cuts at the end of the text, so a reading shorter than the expected beginning fails
      // the comparison and does not throw.
      EXPECT_EQ(text.substr(0, Ansi(c.start).size()), Ansi(c.start)) << "reading " << c.k;
    }
    if (c.words) {
      // Joins the lines and squeezes the spaces, so a phrase is found even when a line break or a
      // wide gap falls inside it.
      std::string joined = testing::JoinedWords(SplitCr(text));
      // JoinedWords keeps the space before a comma. Erasing one byte at the found position removes
      // that space and leaves the comma.
      for (std::size_t i; (i = joined.find(" ,")) != std::string::npos;) joined.erase(i, 1);
      EXPECT_NE(joined.find(Ansi(c.words)), std::string::npos) << "reading " << c.k << " lacks " << c.words;
    }
  }
}

// A reader sent to these words by the instructions, or a search for them, finds
// each on one line as quoted, in the label's copy and in the help window's.
// Twin: tools/readings_form.py (KEY_PHRASES) holds the same phrases; change both.
TEST(Readings, KeyPhrasesStandWholeOnOneLineInBothCopies) {
  // Stricter than the check before it: the lines are searched singly and unmended, so a break or a
  // double space inside a phrase fails.
  const std::pair<int, const char*> phrases[] = {
      {3, "из самых злосчастных"},
      {29, "четырех наихудших комбинаций"},
      {39, "одна из самых худших гексаграмм"},
      {47, "одна из четырех наихудших"},
  };
  for (const auto& [k, phrase] : phrases) {
    const std::vector<std::pair<const char*, std::vector<std::string>>> copies = {
        {"reading table", SplitCr(readingtext(k))},
        {"help text", HelpCopyOfReading(k)},
    };
    for (const auto& [copy, lines] : copies) {
      const bool whole = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(Ansi(phrase)) != std::string::npos;
      });
      EXPECT_TRUE(whole) << copy << ", reading " << k << ": \"" << phrase << "\" is not whole on one line";
    }
  }
}

// A copy of the shown reading holds the paragraph its layout was made from, its number first.
TEST(Readings, ProseIsTheParagraphTheLayoutWasMadeFrom) {
  std::ifstream file(VELIRON_SOURCE_DIR "/assets/readings-prose.txt");
  ASSERT_TRUE(file) << "no readings-prose.txt";
  std::map<int, std::string> paragraphs;
  int k = 0;
  for (std::string line; std::getline(file, line);) {
    // A heading such as "# 7" sets the number for the text below it. A second text line under one
    // heading would replace the first, so each paragraph must stay on a single line.
    if (line.rfind("# ", 0) == 0) k = std::stoi(line.substr(2));
    else if (!line.empty()) paragraphs[k] = line;
  }
  // Text ahead of the first heading would be stored under 0 and make 65 entries, so this catches
  // it as well as a missing reading.
  ASSERT_EQ(paragraphs.size(), 64u);
  for (const auto& [number, paragraph] : paragraphs)
    EXPECT_EQ(Prose(readingtext(number)), Ansi((std::to_string(number) + ". " + paragraph).c_str()))
        << "reading " << number;
}

// Small inputs with one layout habit each, so a failure points to the rule and not just to a
// reading.
TEST(Readings, ProseMendsWhatTheLayoutDid) {
  const std::pair<const char*, const char*> cases[] = {
      {"     7.  Слово", "7. Слово"},                                             // the prefix's spacing
      {"1. Пере-  \rнос слова", "1. Перенос слова"},                              // a word broken at the line end
      {"1. Конец строки \rи начало", "1. Конец строки и начало"},                 // a line end between words
      {"1. Тире -\rне перенос", "1. Тире - не перенос"},                          // a dash standing alone is no break
      {"1. Два  пробела , точка .  И знак !", "1. Два пробела, точка. И знак!"},  // the layout's spacing
      {"1. Тире - и \"кавычки\" остаются", "1. Тире - и \"кавычки\" остаются"},
      {"1. Последняя строка. ", "1. Последняя строка."},
  };
  for (const auto& [laid_out, prose] : cases) EXPECT_EQ(Prose(Ansi(laid_out)), Ansi(prose)) << laid_out;
}

// Two divinations with the same six lines show the same reading, the second replacing the first.
TEST(Readings, SameLinesSameReading) {
  testing::FakePlatform platform;
  testing::RecordingView view;
  TDivination d(platform);
  d.FormActivate(view);
  std::vector<std::string> shown;
  // A round is eight clicks: six tosses, one that shows the reading, and one more after which the
  // next round can begin.
  for (int round = 0; round < 2; ++round) {
    for (int heads : {3, 3, 0, 1, 2, 0}) {  // lower 2, upper 6: hexagram 60
      // The counter is set before the click because the toss takes its seed from it. Heads 3, 3, 0
      // give flags 1, 1, 0, trigram 2; heads 1, 2, 0 give 0, 1, 0, trigram 6, so two or more heads
      // make a solid line.
      platform.counter = testing::SeedForHeads(heads);
      d.Button1Click(view);
    }
    d.Button1Click(view);
    shown.push_back(view.Caption(TViewControl::Label7));
    d.Button1Click(view);
  }
  EXPECT_EQ(d.State().hexagram, 60);
  EXPECT_EQ(shown[0], readingtext(60));
  EXPECT_EQ(shown[1], shown[0]);
  int label7_sets = 0;
  for (const auto& call : view.log)
    if (call.op == "SetCaptionText" && call.control == TViewControl::Label7) ++label7_sets;
  // One set per round: the reading is written once for each divination, even though the second
  // text equals the first.
  EXPECT_EQ(label7_sets, 2);
}

}  // namespace
}  // namespace veliron
