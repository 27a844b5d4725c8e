/*
 * Checks the conversion of the help's display lines into spoken text, and the way back from speech
 * to screen. SpeakHelp takes the lines and yields a THelpSpeech, whose text holds one spoken entry
 * per line and whose PlaceAt and SpokenAt translate between offsets in that text and
 * line-and-column places. A small hand-written help first pins down how the kinds of line are
 * joined, cleaned or replaced by sentences. The fixture then runs the real help through the same
 * call and compares it with the readings, the hexagram numbers and the anchors, and searches it
 * with FindInHelp. Places count lines and columns from 0.
 */
#include "helpspeech.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes.h"
#include "helptext.h"
#include "numbering.h"
#include "prose.h"
#include "textlines.h"

namespace veliron {
namespace {

using testing::Ansi;

// Ansi turns the UTF-8 literals into the help's one-byte encoding, so a column or an offset counts
// letters and not UTF-8 bytes.
std::vector<std::string> Lines(std::initializer_list<const char*> utf8) {
  std::vector<std::string> out;
  for (const char* l : utf8) out.push_back(Ansi(l));
  return out;
}

// SplitCr cuts at '\r' while the speech separates its entries with '\n', so the newlines are
// swapped in a copy. The speech itself stays as it was and its offsets remain valid.
std::vector<std::string> SpokenLines(const THelpSpeech& s) {
  return SplitCr([&] {
    std::string t = s.text;
    for (char& c : t)
      if (c == '\n') c = '\r';
    return t;
  }());
}

// Each kind of line, as the help lays them out.
TEST(HelpSpeech, EachKindOfLineAsItIsSaid) {
  const auto lines = Lines({
      "",
      "          Т А Б Л И Ц А   Ч Е Р Т        ",
      "",
      "    Первый абзац (с \"кавычками\") - и пере-",
      "носом , и вторая строка.",
      "    Второй абзац:",
      "  первая (нижняя) -  начало;",
      "                     и продолжение.",
      "  вторая -           середина.",
      "1. Цянь (творчество): крепость.",
      "2. Дуй (разрешение): радостность.",
      "3. Ли (сцепление): ясность.",
      "4. Чжень (возбуждение): гром.",
      "5. Сюнь (утончение): ветер.",
      "6. Кань (погружение): вода.",
      "7. Гэнь (пребывание): гора.",
      "8. Кунь (исполнение): земля.",
      "  1. Пункт списка",
      "  с продолжением.",
      "    2._______        6.___ ___",
      "       ___ ___           _______",
      " ",
      "- - - - ! - - - - !- - - - !- - - - !- - - -",
      "   верх !    1    !    2    !    3    !    4",
      "   _____ !    1    !   43    !   14    !   34",
      "И не кричите! Это не таблица!",
  });
  const THelpSpeech speech = SpeakHelp(lines);
  // The heading is spoken in front of the paragraph that follows it. Trigram sentences follow the
  // number and not the drawing: trigram 2 is drawn here with a solid line on top, yet its top line
  // is said as broken. A table cell such as 43, in column 2, becomes a sentence naming Дуй above
  // and Цянь below.
  const auto expected = Lines({
      "Таблица черт. Первый абзац, с кавычками, и переносом, и вторая строка.",
      "Второй абзац.",
      "первая, нижняя, начало, и продолжение.",
      "вторая, середина.",
      "1. Цянь, творчество, крепость.",
      "2. Дуй, разрешение, радостность.",
      "3. Ли, сцепление, ясность.",
      "4. Чжень, возбуждение, гром.",
      "5. Сюнь, утончение, ветер.",
      "6. Кань, погружение, вода.",
      "7. Гэнь, пребывание, гора.",
      "8. Кунь, исполнение, земля.",
      "1. Пункт списка с продолжением.",
      "Триграмма 2, Дуй, снизу вверх, сплошная, сплошная, прерванная.",
      "Триграмма 6, Кань, снизу вверх, прерванная, сплошная, прерванная.",
      "Гексаграмма 1, верхняя триграмма Цянь, нижняя Цянь.",
      "Гексаграмма 43, верхняя триграмма Дуй, нижняя Цянь.",
      "Гексаграмма 14, верхняя триграмма Ли, нижняя Цянь.",
      "Гексаграмма 34, верхняя триграмма Чжень, нижняя Цянь.",
      "И не кричите! Это не таблица!",
  });
  EXPECT_EQ(SpokenLines(speech), expected);

  // the places each spoken line begins at, and back
  const THelpPlace starts[] = {{1, 10}, {5, 4}, {6, 2}, {8, 2}, {9, 0}};
  std::size_t at = 0;
  for (const THelpPlace& p : starts) {
    EXPECT_EQ(speech.PlaceAt(at), p) << "spoken line at " << at;
    EXPECT_EQ(speech.SpokenAt(p), at);
    at = speech.LineAround(at).second + 1;
  }
  // a word broken at the line end: its second half stands in the same spoken word
  const std::size_t word = speech.text.find(Ansi("переносом"));
  EXPECT_EQ(speech.PlaceAt(word + 4), (THelpPlace{4, 0}));
  // the rules, the blank and the drawings' lines below the numbers stand in the entry before them
  EXPECT_EQ(speech.SpokenAt({20, 10}), speech.text.find(Ansi("Триграмма 6")));
  const std::size_t one = lines[24].find('1'), forty_three = lines[24].find("43");
  EXPECT_EQ(speech.SpokenAt({24, one - 1}), speech.text.find(Ansi("Триграмма 6")));
  EXPECT_EQ(speech.SpokenAt({24, one + 2}), speech.text.find(Ansi("Гексаграмма 1,")));
  EXPECT_EQ(speech.PlaceAt(speech.text.find(Ansi("Гексаграмма 43"))), (THelpPlace{24, forty_three}));
}

class HelpSpeechOfTheHelp : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared: the speech is built from the lines,
  // and said from the speech. Keep this order.
  std::vector<std::string> lines = HelpLines();
  THelpSpeech speech = SpeakHelp(lines);
  std::vector<std::string> said = SpokenLines(speech);

  // The display line of reading k's head, counted from the readings' layout.
  std::size_t HeadOf(std::int32_t k) const {
    // Index 182 is the head of reading 1, the same start that helptext_test.cpp uses. Each earlier
    // reading adds its own lines and one blank between readings, so if reading 1 had 10 lines,
    // reading 2 would begin at 182 + 10 + 1 = 193.
    std::size_t line = 182;
    for (std::int32_t j = 1; j < k; ++j) line += HelpCopyOfReading(j).size() + 1;
    return line;
  }
};

TEST_F(HelpSpeechOfTheHelp, NoDrawingOrMarkIsSaid) {
  ASSERT_FALSE(said.empty());
  // rfind with position 0 can match at the very start alone, so this is a starts-with test.
  EXPECT_EQ(said.front().rfind(Ansi("Велирон. Книга перемен, по китайски Ицзин, один из древнейших"), 0), 0u)
      << said.front();
  for (const std::string& line : said) {
    EXPECT_FALSE(line.empty());
    // The hyphen is refused only next to a space, where it is a dash; one inside a word may stay.
    for (const char* mark : {"_", "\"", ":", ";", "(", " -", "- ", " .", " ,", "  "})
      EXPECT_EQ(line.find(mark), std::string::npos) << mark << " in line " << (&line - said.data()) + 1;
  }
}

TEST_F(HelpSpeechOfTheHelp, TablesAreSentences) {
  const char* names[] = {"", "Цянь", "Дуй", "Ли", "Чжень", "Сюнь", "Кань", "Гэнь", "Кунь"};
  const auto count = [&](const std::string& s) { return std::count(said.begin(), said.end(), s); };
  // Compares line ends, because the first hexagram's entry carries the table's title in front and
  // would not equal the bare sentence.
  const auto prefixed = [&](const std::string& s) {
    return std::count_if(said.begin(), said.end(), [&](const std::string& l) { return l.ends_with(s); });
  };
  for (std::int32_t lower = 1; lower <= 8; ++lower)
    for (std::int32_t upper = 1; upper <= 8; ++upper) {
      // The lower trigram is the first argument. HexagramNumber(1, 2) is 43, so that sentence must
      // name Дуй as the upper one and Цянь as the lower.
      const std::string s = Ansi("Гексаграмма ") + std::to_string(HexagramNumber(lower, upper)) +
                            Ansi(", верхняя триграмма ") + Ansi(names[upper]) + Ansi(", нижняя ") + Ansi(names[lower]) +
                            '.';
      EXPECT_EQ(prefixed(s), 1) << HexagramNumber(lower, upper);
    }
  // the drawing's lines, bottom first, from the trigram's number
  struct Trigram {
    int k;
    const char* said;
  };
  // Trigrams 4 and 5 would read differently from top to bottom, so they catch a reversed order; 1
  // and 8 sound the same both ways.
  for (const Trigram& t :
       std::initializer_list<Trigram>{{1, "Триграмма 1, Цянь, снизу вверх, сплошная, сплошная, сплошная."},
                                      {4, "Триграмма 4, Чжень, снизу вверх, сплошная, прерванная, прерванная."},
                                      {5, "Триграмма 5, Сюнь, снизу вверх, прерванная, сплошная, сплошная."},
                                      {8, "Триграмма 8, Кунь, снизу вверх, прерванная, прерванная, прерванная."}})
    EXPECT_EQ(count(Ansi(t.said)), 1) << t.k;
  EXPECT_EQ(prefixed(Ansi("Таблица гексаграмм. Гексаграмма 1, верхняя триграмма Цянь, нижняя Цянь.")), 1);
}

TEST_F(HelpSpeechOfTheHelp, EachReadingIsOneSpokenLine) {
  for (std::int32_t k = 1; k <= kReadingCount; ++k) {
    // The expectation is built from readingtext, not from the help's copy, so a word lost on the
    // way from the help to the speech shows up here.
    const std::string expected = (k == 1 ? Ansi("Толкования. ") : "") + Spoken(readingtext(k));
    EXPECT_EQ(std::count(said.begin(), said.end(), expected), 1) << "reading " << k;
    // its head on screen is where its spoken line begins
    const std::size_t head = speech.text.find(Spoken(readingtext(k)));
    // Searched without the section title: reading 1's entry begins with "Толкования. ", whose
    // place is the title's line and not the reading's head.
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(speech.PlaceAt(head).line, HeadOf(k)) << "reading " << k;
  }
}

TEST_F(HelpSpeechOfTheHelp, AnchorsTieKeptCharactersBothWays) {
  ASSERT_FALSE(speech.anchors.empty());
  for (std::size_t i = 0; i < speech.anchors.size(); ++i) {
    const auto& a = speech.anchors[i];
    // Both sides must rise strictly from one anchor to the next, so no two anchors share a place
    // or an offset.
    if (i > 0) {
      EXPECT_LT(speech.anchors[i - 1].place, a.place);
      EXPECT_LT(speech.anchors[i - 1].spoken, a.spoken);
    }
    // at() throws if an anchor's column lies past the end of its line.
    const char shown = lines[a.place.line].at(a.place.column);
    EXPECT_NE(shown, ' ');
    EXPECT_NE(shown, '_');
    EXPECT_EQ(speech.SpokenAt(a.place), a.spoken);
    EXPECT_EQ(speech.PlaceAt(a.spoken), a.place);
  }
}

TEST_F(HelpSpeechOfTheHelp, FindsReadingsByNumberAndWordsAsSpoken) {
  struct Case {
    const char* query;
    std::size_t line, column, to_line, to_column;
  };
  // A number is expected to find the head of its reading. In the head of 47 the digits take
  // columns 3 and 4 and the dot column 5. The end is exclusive, hence 6, and it covers the dot
  // even when the query has none.
  const std::size_t r47 = HeadOf(47), r1 = HeadOf(1), r64 = HeadOf(64);
  for (const Case& c : std::initializer_list<Case>{
           {"47", r47, 3, r47, 6},
           {"47.", r47, 3, r47, 6},
           {" 47 ", r47, 3, r47, 6},
           {"1", r1, 4, r1, 6},  // not the trigram's list nor the advice's
           {"64", r64, 3, r64, 6},
       }) {
    const auto m = FindInHelp(speech, lines, Ansi(c.query), std::nullopt);
    ASSERT_TRUE(m) << c.query;
    EXPECT_EQ(m->from, (THelpPlace{c.line, c.column})) << c.query;
    EXPECT_EQ(m->to, (THelpPlace{c.to_line, c.to_column})) << c.query;
  }
  // a word broken at the line's end in reading 1, in capitals
  const auto broken = FindInHelp(speech, lines, Ansi("ДВИЖЕНИЕ ВСЕ"), speech.SpokenAt({r1, 0}));
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->from.line, r1);
  EXPECT_EQ(broken->to.line, r1 + 1);
  // The match starts before the line-end hyphen and ends on the next line, though the query
  // contains no hyphen.
  EXPECT_EQ(lines[r1].substr(broken->from.column), Ansi("движе-"));
  // ё found as е, and the next match after one, wrapping round to the first
  const auto first = FindInHelp(speech, lines, Ansi("её основной"), std::nullopt);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->from, (THelpPlace{6, lines[6].find(Ansi("Ее основной"))}));
  // Passing the previous match's offset asks for the next one. The phrase has no later match, so
  // the search comes back to the same place.
  const auto again = FindInHelp(speech, lines, Ansi("её основной"), first->spoken);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->from, first->from);
  const auto second = FindInHelp(speech, lines, Ansi("Цянь"), first->spoken);
  ASSERT_TRUE(second);
  const auto third = FindInHelp(speech, lines, Ansi("Цянь"), second->spoken);
  ASSERT_TRUE(third);
  EXPECT_LT(second->spoken, third->spoken);
  // Spoken offsets must grow, but places may be equal: a table sentence says trigram names that
  // its cell does not show, so two spoken words can share one place.
  EXPECT_LE(second->from, third->from);
  // Blank queries find nothing, and 65 is one past the last reading.
  for (const char* none : {"", "   ", "65", "абвгд"})
    EXPECT_FALSE(FindInHelp(speech, lines, Ansi(none), std::nullopt)) << none;
}

}  // namespace
}  // namespace veliron
