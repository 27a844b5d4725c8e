// Laid-out texts as prose and as speech: the rules on small fixtures, then the
// program's own texts against their sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "fakes.h"
#include "numbering.h"
#include "prose.h"
#include "textlines.h"

namespace veliron {
namespace {

using testing::Ansi;

// Both results are expected from the same laid-out text. The strings stay UTF-8 here and become
// Windows-1251 only when they are compared.
struct Case {
  const char* what;
  const char* laid_out;  // UTF-8; \r breaks the line
  const char* prose;
  const char* spoken;
};

// Some rows show where a rule stops: the hyphen before "щает" is dropped and the halves join,
// while the one before "Запад" stays in prose and turns into a comma in speech.
const Case kCases[] = {
    {"a word broken at a line end", "Солнце осве-  \rщает землю.", "Солнце освещает землю.", "Солнце освещает землю."},
    {"a hyphen before a capital is no word break", "юго-\rЗапад", "юго- Запад", "юго, Запад"},
    {"a compound stays whole in prose, a space in speech", "Кто-то придет когда-нибудь.", "Кто-то придет когда-нибудь.",
     "Кто то придёт когда нибудь."},
    {"spaces inside quotes and before marks", "ответа от  \" Ицзина \" .   ", "ответа от \"Ицзина\".",
     "ответа от Ицзина."},
    {"a closing quote before a comma, no space after it", "к \"Ицзину\",если", "к \"Ицзину\", если", "к Ицзину, если"},
    {"a comma with no space after it", "не расстраивайтесь,а примите", "не расстраивайтесь, а примите",
     "не расстраивайтесь, а примите"},
    {"a colon inside a paragraph is a comma, at its end a full stop",
     "Знайте и меру: сила.\r\rСледующее :", "Знайте и меру: сила.\rСледующее:", "Знайте и меру, сила.\rСледующее."},
    {"a semicolon", "свет; тьма", "свет; тьма", "свет, тьма"},
    {"a dash between words", "47  - ни в коем случае, — и все", "47 - ни в коем случае, — и все",
     "47, ни в коем случае, и все"},
    {"brackets", "Цянь (небо) творит.", "Цянь (небо) творит.", "Цянь, небо, творит."},
    {"guillemets", "так называемый «сеанс»", "так называемый «сеанс»", "так называемый сеанс"},
    {"list numbers start paragraphs", "Вот что:\r1. Первое, и его\rпродолжение.\r2. Второе.",
     "Вот что:\r1. Первое, и его продолжение.\r2. Второе.", "Вот что.\r1. Первое, и его продолжение.\r2. Второе."},
    {"a number prefix and its indentation", "     7.  Войско идет.", "7. Войско идет.", "7. Войско идёт."},
    {"ё said where the word has it, a capital kept, and only in whole words", "Ее путь идет, и ЕЩЕ заведет все.",
     "Ее путь идет, и ЕЩЕ заведет все.", "Её путь идёт, и ЕЩЁ заведет все."},
    {"ё in the help's coin counts and a reading's verbs", "В счете трех монет орел доведет дело, черед придется.",
     "В счете трех монет орел доведет дело, черед придется.", "В счёте трёх монет орёл доведёт дело, черёд придётся."},
    {"a Latin letter inside a Cyrillic word", "Pекомендуется учесть Qt", "Pекомендуется учесть Qt",
     "Рекомендуется учесть Qt"},
};

TEST(Prose, RulesOnFixtures) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Spoken is given the laid-out text as well, not the result of Prose, so it must mend breaks
    // and spacing too.
    std::string laid_out = Ansi(c.laid_out);
    EXPECT_EQ(Prose(laid_out), Ansi(c.prose));
    EXPECT_EQ(Spoken(laid_out), Ansi(c.spoken));
  }
}

// The paragraphs of readings-prose.txt, from which readings.txt is laid out.
std::vector<std::string> ReadingSources() {
  std::ifstream in(VELIRON_SOURCE_DIR "/assets/readings-prose.txt");
  std::vector<std::string> out;
  // Each line that is neither empty nor a "#" heading is one paragraph, so the order in the file
  // gives the reading number. A file that can't be opened yields an empty list, which the caller's
  // size check reports.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') out.push_back(Ansi(line.c_str()));
  return out;
}

// Letters and digits in runs: what a listener hears as words.
std::vector<std::string> Words(std::string_view text) {
  // Starts with one empty word so that back() is valid from the first byte on.
  std::vector<std::string> words(1);
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // In Windows-1251 the letters from 0xC0 up leave out Ё (0xA8) and ё (0xB8), so these are named
    // apart. isalnum is asked about ASCII bytes only, which keeps the locale out of the result.
    if (b >= 0xC0 || b == 0xA8 || b == 0xB8 || (b < 0x80 && std::isalnum(b))) words.back() += c;
    else if (!words.back().empty()) words.emplace_back();
  }
  // Text that ends in a mark leaves an empty word open, and so does empty text, which therefore
  // gives no words at all.
  if (words.back().empty()) words.pop_back();
  return words;
}

// The prose itself is checked against the same paragraphs in readings_test.cpp.
TEST(Prose, EveryReadingIsHeardWithTheWordsOfItsSourceParagraph) {
  const std::vector<std::string> sources = ReadingSources();
  ASSERT_EQ(sources.size(), static_cast<std::size_t>(kReadingCount));
  for (int k = 1; k <= kReadingCount; ++k) {
    SCOPED_TRACE("reading " + std::to_string(k));
    const std::string& source = sources[static_cast<std::size_t>(k - 1)];
    const std::string spoken = Spoken(readingtext(k));
    std::vector<std::string> expected = Words(source);
    // The source paragraphs carry no number, but speech begins with it, so "7" must be the first
    // word expected for reading 7.
    expected.insert(expected.begin(), std::to_string(k));
    // the source writes е where speech says ё
    std::vector<std::string> heard = Words(spoken);
    for (std::string& w : heard) std::ranges::replace(w, '\xB8', '\xE5');
    // Whole lists are compared, so a word lost, doubled, split or moved fails just as a changed
    // one does.
    EXPECT_EQ(heard, expected);
  }
}

// What a screen reader names at its usual level: none of it is left to name.
void ExpectNothingNamed(const std::string& spoken) {
  // The bytes are Windows-1251: 0xAB and 0xBB are the guillemets, 0x96 and 0x97 the en and em
  // dash. The last three entries catch spacing left behind where a mark was taken out or replaced.
  for (const char* mark : {":", ";", "\"", "-", "(", ")", "\xAB", "\xBB", "\x96", "\x97", " ,", " .", "  "})
    EXPECT_EQ(spoken.find(mark), std::string::npos) << "'" << mark << "' in: " << spoken;
}

TEST(Prose, SpokenReadingsAndInstructionsNameNoMark) {
  for (int k = 1; k <= kReadingCount; ++k) {
    SCOPED_TRACE("reading " + std::to_string(k));
    const std::string spoken = Spoken(readingtext(k));
    ExpectNothingNamed(spoken);
    EXPECT_EQ(spoken.find('\r'), std::string::npos) << "a reading is one paragraph";
  }
  // The instructions have several paragraphs, so unlike a reading they may keep their line breaks.
  ExpectNothingNamed(Spoken(InstructionsText()));
}

// Each word the instructions break at a line end comes back whole, and the
// paragraphs are the text's own: the lead-in, the line before the list, the list.
TEST(Prose, InstructionsWordsAndParagraphs) {
  const std::string_view text = InstructionsText();
  const std::string prose = Prose(text);
  const auto lines = SplitCr(text);
  int broken = 0;
  // Stops before the last line, since a broken word needs a following line to hold its second
  // half.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    std::string line = lines[i];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // A hyphen after a space is a dash and not a break. The size test comes first, so the byte
    // before the hyphen exists when it is read.
    if (line.size() < 2 || line.back() != '-' || line[line.size() - 2] == ' ') continue;
    ++broken;
    const std::string head = Words(line).back();
    const std::string tail = Words(lines[i + 1]).front();
    // The spaces on both sides prove that the halves met without a gap and that nothing else stuck
    // to them. A broken word followed directly by a comma or full stop is not found this way, so
    // re-wrapping the instructions can make this fail although the word is whole.
    EXPECT_NE(prose.find(" " + head + tail + " "), std::string::npos) << head << "-" << tail;
  }
  EXPECT_GT(broken, 0) << "the fixture no longer breaks a word";
  const auto paragraphs = SplitCr(prose);
  int numbered = 0;
  // Each comparison adds 0 or 1. Only a single digit followed by a full stop counts, so an item
  // numbered 10 would be missed.
  for (const std::string& p : paragraphs) numbered += p.size() > 2 && p[0] >= '1' && p[0] <= '9' && p[1] == '.';
  EXPECT_EQ(numbered, 4);
  EXPECT_EQ(paragraphs.size(), 6u);
  // Words splits at hyphens, so a compound counts as two words in prose just as it does in speech,
  // where a space replaces the hyphen.
  EXPECT_EQ(Words(Spoken(text)).size(), Words(prose).size());
}

}  // namespace
}  // namespace veliron
