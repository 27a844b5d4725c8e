/*
 * Holds the help text to its layout and to the program's own data. The outline is checked at fixed
 * line numbers, the trigram chart and the hexagram table are parsed from their drawings and
 * compared with TrigramNumber and HexagramNumber, and the advice and the readings are compared
 * with the texts they repeat. Helpers cut a line into words, bars or table cells and turn a drawn
 * bar into a flag. Line(n) counts from 1 while direct indexes into lines count from 0, and a line
 * added to or removed from the help shifts the numbers in the tests below it.
 */
#include "helptext.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fakes.h"
#include "numbering.h"
#include "textlines.h"

namespace veliron {
namespace {

using testing::Ansi;

// The words of a line, whatever its spacing (a space before a comma included).
std::vector<std::string> Words(std::string s) {
  // Each pass looks for " ," first, then for " .", and erases that one space, until neither is
  // left. "зумно  , как" needs two passes to become "зумно, как". The text shrinks every time, so
  // the loop ends.
  for (std::size_t i; (i = s.find(" ,")) != std::string::npos || (i = s.find(" .")) != std::string::npos;)
    s.erase(i, 1);
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class HelpTextTest : public ::testing::Test {
 protected:
  // 1-based, as the outline counts
  const std::string& Line(int n) const { return lines.at(static_cast<std::size_t>(n - 1)); }
  // Line(n) reads lines[n - 1] through at(), so a number outside the help, 0 included, throws
  // instead of reading past the vector.
  std::vector<std::string> lines = HelpLines();
};

// Twin: tools/check_help.py holds the same outline; change both.
TEST_F(HelpTextTest, OutlineAtItsLines) {
  // Asserted first, since the checks below rely on the line numbers. The readings test ends at the
  // same 744.
  ASSERT_EQ(lines.size(), 744u);
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(Line(2), std::string(59, ' '));
  EXPECT_EQ(Line(4), std::string(43, ' '));
  EXPECT_EQ(Line(5), std::string(59, ' '));
  // 20 spaces and 13 characters, seven letters with six spaces between them, make the 33 compared
  // here.
  EXPECT_EQ(Line(3).substr(0, 33), std::string(20, ' ') + Ansi("В Е Л И Р О Н"));
  // These lines start paragraphs, with exactly four spaces before the first character. Between 7
  // and 38 the other lines must start at the margin, so 22 and 27 are left out of the next loop.
  for (int n : {6, 22, 27, 39}) EXPECT_EQ(Line(n).substr(0, 5).find_first_not_of(' '), 4u) << "line " << n;
  for (int n = 7; n <= 38; ++n) {
    if (n != 22 && n != 27) {
      EXPECT_NE(Line(n)[0], ' ') << "line " << n;
    }
  }
  EXPECT_EQ(Line(39).back(), ':');
  for (int n : {40, 41, 45, 46, 51, 106, 107, 109, 110, 159, 160, 168, 178, 179, 181, 182}) EXPECT_EQ(Line(n), "") << n;
  // This line holds a single space, so it is kept apart from the empty lines above.
  EXPECT_EQ(Line(50), " ");
  EXPECT_EQ(Line(108), std::string(8, ' ') + "\t" + std::string(7, ' ') + Ansi("Т А Б Л И Ц А   Г Е К С А Г Р А М М"));
  EXPECT_EQ(Line(180), std::string(43, ' ') + Ansi("Т О Л К О В А Н И Я"));
  for (const auto& l : lines) EXPECT_EQ(l.find('\r'), std::string::npos);
}

// The drawing of a trigram's line: solid, broken, or not a line at all.
int LineFlag(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  // The whole trimmed string must match: five to seven underscores are solid and give 1. Two
  // groups of two or three underscores with one or two spaces between them are broken and give 0.
  // A number, or a cell with nothing in it, falls through to -1.
  if (std::regex_match(s, std::regex("_{5,7}"))) return 1;
  if (std::regex_match(s, std::regex("_{2,3} {1,2}_{2,3}"))) return 0;
  return -1;
}

// The drawn lines of a chart line, left to right; the columns line up by the
// font's widths, so they are found in order rather than at a character column.
std::vector<std::string> ChartBars(const std::string& line) {
  // Built once and kept, because the iterators refer to the regex while they run. From "2._______
  // 6.___ ___" it takes two bars, the first solid and the second broken; the numbers and the wide
  // gap are passed over.
  static const std::regex bar("_{7}|_{3} {1,2}_{3}");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), bar); it != std::sregex_iterator(); ++it)
    out.push_back(it->str());
  return out;
}

TEST_F(HelpTextTest, TrigramChartParsesBackToTheTable) {
  int found = 0;
  // Each group is three lines of four drawings, 42 to 44 and 47 to 49, with the trigram numbers in
  // the top line.
  for (int group : {42, 47}) {
    const std::string& top = Line(group);
    // A digit, a dot and the first underscore of the drawing; the digit is captured as the
    // trigram's number.
    const std::regex marker("([1-8])\\._");
    const std::vector<std::string> bars[3] = {ChartBars(Line(group)), ChartBars(Line(group + 1)),
                                              ChartBars(Line(group + 2))};
    // With four bars in each row, bar number column belongs to marker number column, whatever
    // their character positions.
    for (const auto& row : bars) ASSERT_EQ(row.size(), 4u) << "line group " << group;
    std::size_t column = 0;
    for (auto it = std::sregex_iterator(top.begin(), top.end(), marker); it != std::sregex_iterator(); ++it, ++column) {
      const int t = std::stoi((*it)[1]);
      ASSERT_LT(column, 4u);
      SCOPED_TRACE("trigram " + std::to_string(t));
      EXPECT_EQ(t, found + 1);  // 1 to 4 on the first group, 5 to 8 on the second
      // top line first: line3, line2, line1
      EXPECT_EQ(TrigramNumber(LineFlag(bars[2][column]), LineFlag(bars[1][column]), LineFlag(bars[0][column])), t);
      ++found;
    }
  }
  // A marker that the regex missed would merely shorten the loop above; the total reveals it.
  EXPECT_EQ(found, 8);
  // ChartBars accepts one or two spaces in a broken line, so the exact gap is checked here.
  EXPECT_NE(Line(49).find("___  ___"), std::string::npos);  // trigram 6's bottom line
}

TEST_F(HelpTextTest, TrigramNamesLines) {
  // One row per trigram, in the order the words must have in the line: name, meaning, property,
  // image.
  const char* words[8][4] = {
      {"цянь", "творчество", "крепость", "небо"},
      {"дуй", "разрешение", "радостность", "водоем"},
      {"ли", "сцепление", "ясность", "огонь"},
      {"чжень", "возбуждение", "подвижность", "гром"},
      {"сюнь", "утончение", "проникновенность", "ветер"},
      {"кань", "погружение", "опасность", "вода"},
      {"гэнь", "пребывание", "незыблемость", "гора"},
      {"кунь", "исполнение", "самоотдача", "земля"},
  };
  for (int t = 1; t <= 8; ++t) {
    // The eight lines are 54 to 61.
    const std::string& l = Line(53 + t);
    EXPECT_EQ(l.rfind(std::to_string(t) + ".", 0), 0u) << l;
    EXPECT_EQ(l.back(), '.') << "each line a sentence: " << l;
    std::size_t at = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      std::string word = Ansi(words[t - 1][i]);
      // the name starts the sentence; in Windows-1251 А..Я lie 0x20 below а..я
      if (i == 0) word[0] = static_cast<char>(word[0] - 0x20);
      const std::size_t pos = l.find(word, at);
      EXPECT_NE(pos, std::string::npos) << "trigram " << t << " lacks " << words[t - 1][i];
      // The next word is sought from here on, which enforces the order. After a miss the position
      // stays, so the remaining words are still checked.
      at = pos == std::string::npos ? at : pos;
    }
    std::string meaning = "(";  // appended: GCC 12 takes "(" + s for an overlapping copy
    meaning.append(Ansi(words[t - 1][1])).append(")");
    EXPECT_NE(l.find(meaning), std::string::npos) << "meaning in parentheses, " << t;
  }
  EXPECT_NE(Line(54).find(Ansi("свойство")), std::string::npos);
  EXPECT_NE(Line(54).find(Ansi("образ")), std::string::npos);
}

// There is one cell more than there are '!' marks: eight marks give nine cells, the row's label
// and eight columns. A mark at the end of a line would add an empty cell.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells(1);
  for (char c : line) {
    if (c == '!') cells.emplace_back();
    else cells.back() += c;
  }
  return cells;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

TEST_F(HelpTextTest, HexagramGridParsesBackToTheTable) {
  // The label column's part has a space before its '!', the next seven have none, and the last
  // column has no mark at all.
  std::string separator = "- - - - - - - !";
  for (int i = 0; i < 7; ++i) separator += "- - - - - - -!";
  separator += "- - - - - - -";
  for (int n : {111, 113, 118, 123, 128, 133, 138, 143, 148, 153, 158}) EXPECT_EQ(Line(n), separator) << n;

  const auto header = Cells(Line(112));
  ASSERT_EQ(header.size(), 9u);
  EXPECT_EQ(Trim(header[0]), Ansi("верх"));
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(Trim(header[static_cast<std::size_t>(c)]), std::to_string(c));
  // Index 0 of the second dimension stays unused, so that c is the column's trigram number.
  int drawn[3][9];
  for (int row = 0; row < 3; ++row) {
    const auto cells = Cells(Line(114 + row));
    ASSERT_EQ(cells.size(), 9u) << Line(114 + row);
    for (std::size_t c = 1; c <= 8; ++c) drawn[row][c] = LineFlag(cells[c]);
  }
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(TrigramNumber(drawn[2][c], drawn[1][c], drawn[0][c]), c) << "column " << c;
  EXPECT_EQ(Trim(Cells(Line(117))[0]), Ansi("низ"));

  for (int r = 1; r <= 8; ++r) {
    // A row takes four lines and a separator. Row 3 starts at 129, its drawing is in 130 to 132,
    // its numbers are in 131 and its separator is 133.
    const int first = 119 + 5 * (r - 1);
    SCOPED_TRACE("row " + std::to_string(r));
    const auto label = Cells(Line(first));
    ASSERT_EQ(label.size(), 9u);
    EXPECT_EQ(Trim(label[0]), std::to_string(r));
    int flags[3];
    for (int row = 0; row < 3; ++row) {
      const auto cells = Cells(Line(first + 1 + row));
      ASSERT_EQ(cells.size(), 9u) << Line(first + 1 + row);
      flags[row] = LineFlag(cells[0]);
      // The middle line of the drawing also carries the hexagram numbers, checked below; beside
      // the other two the columns must be blank.
      if (row == 1) continue;
      for (std::size_t c = 1; c <= 8; ++c) EXPECT_EQ(Trim(cells[c]), "");
    }
    EXPECT_EQ(TrigramNumber(flags[2], flags[1], flags[0]), r);
    // The same line as row 1 of the loop above, which has already asserted its nine cells, so
    // indexes 1 to 8 exist. The row is the lower trigram and the column the upper: row 1, column 2
    // holds 43.
    const auto numbers = Cells(Line(first + 2));
    for (int c = 1; c <= 8; ++c)
      EXPECT_EQ(Trim(numbers[static_cast<std::size_t>(c)]), std::to_string(HexagramNumber(r, c))) << "column " << c;
  }
}

TEST_F(HelpTextTest, RecommendationsRepeatTheInstructionsWordForWord) {
  const auto instructions = SplitCr(InstructionsText());
  // The first five lines of the instructions are not part of the points and are skipped.
  const std::vector<std::string> points(instructions.begin() + 5, instructions.end());
  const std::vector<std::string> help(lines.begin() + 168, lines.begin() + 177);
  EXPECT_EQ(testing::JoinedWords(help), testing::JoinedWords(points));
  for (const auto& l : help) EXPECT_EQ(l.substr(0, 2), "  ") << l;
  for (int p = 1; p <= 4; ++p) {
    bool found = false;
    for (const auto& l : help) found = found || l.rfind("  " + std::to_string(p) + ". ", 0) == 0;
    EXPECT_TRUE(found) << "point " << p;
  }
}

TEST_F(HelpTextTest, ReadingsSectionHasTheReadingsWordsAndLineBreaks) {
  std::size_t at = 182;
  const std::regex prefix(" {2,5}([0-9]+)\\. {1,2}[^ ].*");
  for (int k = 1; k <= 64; ++k) {
    SCOPED_TRACE("reading " + std::to_string(k));
    // A blank line stands between readings, with none before the first.
    if (k > 1) {
      ASSERT_EQ(lines.at(at), "");
      ++at;
    }
    const auto reading = SplitCr(readingtext(k));
    // Both counters move together, so the help must break its lines where the reading does; Words
    // ignores just the spacing within them.
    for (std::size_t i = 0; i < reading.size(); ++i, ++at) {
      ASSERT_LT(at, lines.size());
      EXPECT_EQ(Words(lines[at]), Words(reading[i])) << "line " << i + 1;
    }
    std::smatch m;
    // The loop has moved past the reading, so its length is taken off to return to the head. Being
    // a reference into lines, the string outlives the match results that point into it.
    const std::string& first = lines.at(at - reading.size());
    ASSERT_TRUE(std::regex_match(first, m, prefix)) << first;
    EXPECT_EQ(m[1], std::to_string(k));
  }
  // The last reading must end exactly where the help does, with nothing after it.
  EXPECT_EQ(at, 744u);
  EXPECT_NE(lines.back(), "");
}

// The help copy's own spacing: the prefix "    k.  " of 1 to 6 and 8, the wider
// gap in 4 and 5, the space before a comma in 5, the trailing spaces dropped.
TEST(HelpCopyOfReading, OwnSpacingOfTheFirstReadings) {
  struct Case {
    std::int32_t reading;
    std::size_t line;  // 0-based
    const char* text;
  };
  const Case cases[] = {
      {1, 0, "    1.  Этот знак - чистое творческое начало, которое приводит в движе-"},
      {2, 0, "    2.  Вести за собой и выходить вперед - пока не Ваша задача . Уда-"},
      {3, 0, "    3.  Нарастает гром, над ним нависли тучи, полные  воды, но гроза еще"},
      {4, 0, "    4.  Вы стоите в самом начале пути,  и многое в жизни Вам пока неясно."},
      {4, 1, "Нет  в незрелости ничего постыдного, если Вы готовы учиться и призна-"},
      {5, 0, "    5.  Впереди  опасность, и бросаться ей навстречу было бы нера-"},
      {5, 1, "зумно  , как бы ни хотелось поскорее с ней покончить. Вода собралась вы-"},
      {6, 0, "    6.  Даже если правда за Вами, упорство в споре не принесет добра. Небо"},
      {7, 0, "    7.  Символ этого знака - войско, крепкое строем и выучкой. Вода"},
      {8, 0, "    8.  Реки и ручьи со всей земли стекаются в одно  русло, и ничто"},
  };
  for (const auto& c : cases) {
    const auto lines = HelpCopyOfReading(c.reading);
    ASSERT_LT(c.line, lines.size()) << "reading " << c.reading;
    // Compared character by character, spaces included, which the comparison through Words cannot
    // see.
    EXPECT_EQ(lines[c.line], Ansi(c.text)) << "reading " << c.reading << ", line " << c.line + 1;
  }
}

// The 28 readings whose last line ends with one space keep it in the help copy,
// which drops every other trailing space.
TEST(HelpCopyOfReading, KeepsTheFinalSpaceOfTheReadingsThatHaveOne) {
  const std::set<std::int32_t> with_space = {4,  8,  9,  11, 13, 14, 15, 16, 17, 21, 22, 23, 27, 28,
                                             29, 30, 39, 40, 42, 44, 46, 47, 48, 49, 58, 61, 62, 63};
  for (std::int32_t k = 1; k <= kReadingCount; ++k) {
    const auto lines = HelpCopyOfReading(k);
    const std::string& last = lines.back();
    const bool one = with_space.contains(k);
    // Counts trailing spaces: for "ab " the size is 3 and the last other character is at 1, so 3 -
    // 1 - 1 = 1.
    EXPECT_EQ(last.size() - last.find_last_not_of(' ') - 1, one ? 1u : 0u) << "reading " << k << ": '" << last << "'";
    // Stops before the last line, the one place where a trailing space is allowed. Writing i + 1 <
    // size avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_FALSE(!lines[i].empty() && lines[i].back() == ' ') << "reading " << k << ", line " << i + 1;
  }
}

}  // namespace
}  // namespace veliron
