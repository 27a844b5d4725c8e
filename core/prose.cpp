/*
 * Turns text laid out in CR-separated display lines into one line per paragraph and, for speech,
 * into words and stops that can be read aloud. Paragraphs joins the lines and Tidy settles their
 * spacing; Prose ends there, while Spoken sends each paragraph through SpokenParagraph and then
 * PutYo before Join. PutYo comes last because SpokenParagraph first swaps Latin look-alikes for
 * Cyrillic letters, and the word table matches Cyrillic only. All steps work on single
 * Windows-1251 bytes and keep nothing between calls.
 */
#include "prose.h"

#include <algorithm>
#include <vector>

#include "cp1251.h"

namespace veliron {

namespace {

bool IsCyrillic(char c) {
  // Where char is signed, bytes from 0x80 up are negative, so the range tests need the unsigned
  // value.
  const auto b = static_cast<unsigned char>(c);
  return b >= 0xC0 || b == 0xA8 || b == 0xB8;  // А..я, Ё, ё
}

bool IsLetter(char c) { return IsCyrillic(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsLower(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0xE0 || b == 0xB8 || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  std::size_t from = 0, to = s.size();
  while (from < to && IsSpace(s[from])) ++from;
  while (to > from && IsSpace(s[to - 1])) --to;
  return s.substr(from, to - from);
}

// "3. Если ..." and the like.
bool StartsWithListNumber(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsDigit(line[i])) ++i;
  // "3. Если" passes; "3.5" fails because a digit follows the full stop, and a bare "3." because
  // nothing does.
  return i > 0 && i + 1 < line.size() && line[i] == '.' && IsSpace(line[i + 1]);
}

void PopSpaces(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// One paragraph's spacing: single spaces, none before a closing mark or inside
// quotes, one after a comma, colon or semicolon before a letter.
std::string Tidy(const std::string& paragraph) {
  std::string out;
  out.reserve(paragraph.size());
  // A straight quote has no direction, so quotes are taken in turn: the first opens, the second
  // closes. The turn starts afresh with each paragraph.
  bool quote_open = false;
  for (std::size_t i = 0; i < paragraph.size(); ++i) {
    const char c = IsSpace(paragraph[i]) ? ' ' : paragraph[i];
    if (c == ' ') {
      if (!out.empty() && out.back() != ' ' && out.back() != '(' && !(quote_open && out.back() == '"')) out += ' ';
      continue;
    }
    if (c == '"') {
      if (quote_open) PopSpaces(out);
      else if (!out.empty() && out.back() != ' ' && out.back() != '(') out += ' ';
      quote_open = !quote_open;
      out += c;
      continue;
    }
    if (c == ',' || c == '.' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')') PopSpaces(out);
    // A digit adds no space here, so "1,5" stays whole.
    if (IsLetter(c) && !out.empty() && (out.back() == ',' || out.back() == ';' || out.back() == ':')) out += ' ';
    out += c;
  }
  PopSpaces(out);
  return out;
}

std::vector<std::string> Paragraphs(std::string_view text) {
  std::vector<std::string> paragraphs;
  std::string current;
  const auto end_paragraph = [&] {
    if (!current.empty()) paragraphs.push_back(Tidy(current));
    current.clear();
  };
  // For a last line without a CR, find gives npos, min clamps it to text.size(), and from ends one
  // past that, which stops the loop. An empty text makes one pass and gives no paragraph.
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t cr = std::min(text.find('\r', from), text.size());
    const std::string_view line = Trim(text.substr(from, cr - from));
    from = cr + 1;
    if (line.empty()) {
      end_paragraph();
      continue;
    }
    if (StartsWithListNumber(line)) end_paragraph();
    // A hyphen at the line end is dropped only when a letter stands right before it and a
    // lower-case letter starts the next line: "пере-" and "мена" give "перемена", while "слово -"
    // keeps its dash and is joined with a space.
    if (current.empty()) {
      current.reserve(text.size());
      current = line;
    } else if (current.size() >= 2 && current.back() == '-' && IsLetter(current[current.size() - 2]) &&
               IsLower(line.front())) {
      current.pop_back();  // a word broken at the line end
      current += line;
    } else {
      current += ' ';
      current += line;
    }
  }
  end_paragraph();
  return paragraphs;
}

std::string Join(const std::vector<std::string>& paragraphs) {
  std::string out;
  for (const std::string& p : paragraphs) {
    if (!out.empty()) out += '\r';
    out += p;
  }
  return out;
}

// The Cyrillic twin of a Latin letter of the same look, or 0.
char CyrillicTwin(char c) {
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return '\0';
  // The two strings run in parallel: the index found in the first picks the byte in the second, so
  // a new pair has to go in at the same place in both.
  constexpr std::string_view latin = "ABCEHKMOPTXaceopxy";
  constexpr std::string_view cyrillic = "\xC0\xC2\xD1\xC5\xCD\xCA\xCC\xCE\xD0\xD2\xD5\xE0\xF1\xE5\xEE\xF0\xF5\xF3";
  const std::size_t at = latin.find(c);
  return at == std::string_view::npos ? '\0' : cyrillic[at];
}

bool IsQuote(unsigned char b) { return b == '"' || b == 0xAB || b == 0xBB || b == 0x84 || b == 0x93 || b == 0x94; }

// In Windows-1251, 0x96 and 0x97 are the en dash and the em dash.
bool IsDash(unsigned char b) { return b == '-' || b == 0x96 || b == 0x97; }

// Colons, semicolons and brackets reach Put already turned into commas, so these four are enough.
bool IsStop(char c) { return c == ',' || c == '.' || c == '!' || c == '?'; }

// Appends to a spoken paragraph: no space before a stop, one stop where marks
// meet (the stronger one), a space after a comma.
void Put(std::string& out, char c) {
  if (c == ' ') {
    if (!out.empty() && out.back() != ' ') out += ' ';
    return;
  }
  if (IsStop(c)) {
    PopSpaces(out);
    if (out.empty()) return;
    if (IsStop(out.back())) {
      // Only a comma gives way to a later mark: ",." ends as ".", while "!," stays "!" and "..."
      // shrinks to ".".
      if (out.back() == ',' && c != ',') out.back() = c;
      return;
    }
    out += c;
    return;
  }
  // A comma made from a dash or bracket can be followed at once by a word, so the space is added
  // here. If a space was already put, back() is that space and none is doubled.
  if (!out.empty() && out.back() == ',') out += ' ';
  out += c;
}

// The words of the program's texts that are written with е and said with ё: a voice
// would say «ее» as «ейе» and «идет» with [e].
constexpr auto kWordsWithYo = Cp1251(
    "её неё нём ещё вперёд лёд огнём днём дождём путём своём своё водоём подъём котёл идёт придёт пойдёт пройдёт "
    "найдёт ведёт приведёт разведёт несёт принесёт живёт переживёт переживёте ждёт переждёт зовёт льёт прольётся течёт "
    "растёт вернёт вернётся начнёт прорвёт даёт даётся отдаёт встаёт настаёт остаётся достаётся недостаёт удаётся "
    "нашёл пришёл ушёл зашёл преграждён побеждённых подчёркивает четвёртая твёрдо твёрдое твёрдость твёрдые твёрдый "
    "тяжёлая тяжёлое тяжёлых лёгкие лёгкий лёгким лёгких лёгкое жёстким тёмно тёмное тёмную тёмных жёлтой расчёта "
    "расчётов трёх четырёх доведёт доведённый добьётся бьёт рвётся смеётся придётся найдётся обернётся обретёте ждёте "
    "прошёл черёд орёл счёте счёты нечётная почёта учёба упрёки далёкий тёмного тяжёлого лёгкого верёвке водоёма "
    "водоёмом потёмках заслонённое разобщённым соединённых сплочённый упрощённые");

char Lower(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0xC0 && b <= 0xDF) return static_cast<char>(b + 0x20);
  return b == 0xA8 ? '\xB8' : c;
}

// Puts ё back into each word of the table, keeping the word's capital.
void PutYo(std::string& text) {
  constexpr char kE = '\xE5', kYo = '\xB8', kCapitalE = '\xC5', kCapitalYo = '\xA8';
  const std::string_view table = kWordsWithYo;
  for (std::size_t from = 0; from < text.size();) {
    if (!IsLetter(text[from])) {
      ++from;
      continue;
    }
    std::size_t to = from;
    while (to < text.size() && IsLetter(text[to])) ++to;
    // Table words are parted by single spaces, so each literal but the last ends in one; without
    // it two words would merge and neither would match. Entries must be lower-case, as only the
    // text's side goes through Lower.
    for (std::size_t at = 0; at < table.size();) {
      const std::size_t end = std::min(table.find(' ', at), table.size());
      const std::string_view yo = table.substr(at, end - at);
      at = end + 1;
      // е and ё are one byte each, so a match has the same length, and i stays inside both words
      // below.
      if (yo.size() != to - from) continue;
      const auto same = [&](std::size_t i) {
        const char c = Lower(text[from + i]);
        return c == yo[i] || (yo[i] == kYo && c == kE);
      };
      bool match = true;
      for (std::size_t i = 0; match && i < yo.size(); ++i) match = same(i);
      if (!match) continue;
      for (std::size_t i = 0; i < yo.size(); ++i)
        if (yo[i] == kYo) text[from + i] = text[from + i] == kCapitalE ? kCapitalYo : kYo;
      break;
    }
    from = to;
  }
}

std::string SpokenParagraph(const std::string& p) {
  std::string out;
  out.reserve(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    const auto b = static_cast<unsigned char>(c);
    // The neighbours come from p, not from out, where marks may already be changed or gone. Both
    // ends of the paragraph count as spaces.
    const char before = i > 0 ? p[i - 1] : ' ';
    const char after = i + 1 < p.size() ? p[i + 1] : ' ';
    if (IsQuote(b)) continue;
    if (c == ':' || c == ';' || c == '(' || c == ')') {
      Put(out, ',');
      continue;
    }
    if (IsDash(b)) {
      // "из-за" becomes "из за", but in "дом - крепость" the dash has spaces beside it and gives
      // "дом, крепость".
      const bool inside = (IsLetter(before) || IsDigit(before)) && (IsLetter(after) || IsDigit(after));
      Put(out, inside ? ' ' : ',');
      continue;
    }
    // One Cyrillic neighbour is enough to swap the letter; a Latin word standing by itself is left
    // as it is.
    if (const char twin = CyrillicTwin(c); twin && (IsCyrillic(before) || IsCyrillic(after))) {
      Put(out, twin);
      continue;
    }
    Put(out, c);
  }
  PopSpaces(out);
  // A paragraph that ended in a colon, semicolon, bracket or dash has a comma here: "Вопрос:"
  // became "Вопрос," and now ends as "Вопрос.".
  if (!out.empty() && out.back() == ',') out.back() = '.';
  return out;
}

}  // namespace

std::string Prose(std::string_view text) { return Join(Paragraphs(text)); }

std::string Spoken(std::string_view text) {
  // The split has to come first: Paragraphs needs the line-end hyphens to mend broken words, and
  // SpokenParagraph takes hyphens away.
  std::vector<std::string> paragraphs = Paragraphs(text);
  for (std::string& p : paragraphs) {
    p = SpokenParagraph(p);
    PutYo(p);
  }
  return Join(paragraphs);
}

}  // namespace veliron
