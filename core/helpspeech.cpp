/*
 * Turns the lines of the help, in Windows-1251, into text fit for speaking and ties the two
 * together with anchors, pairs of a screen place and an offset in the spoken text. TSpeaker walks
 * the lines once, sorts them into headings, grid rows, trigram drawings and paragraphs, and
 * appends text and anchors in line order. Because of that order the anchors are sorted both ways,
 * and SpokenAt and PlaceAt can search them by halving. FindInHelp searches the spoken text and
 * uses the anchors to return the match as places on the screen.
 */
#include "helpspeech.h"

#include <algorithm>
#include <array>

#include "cp1251.h"
#include "numbering.h"
#include "prose.h"

namespace veliron {

namespace {

bool IsLetter(char c) {
  // Bytes 0xC0 to 0xFF are the Russian letters А to я; Ё and ё lie apart at 0xA8 and 0xB8. The
  // cast matters because a plain char may be negative there.
  const auto b = static_cast<unsigned char>(c);
  return b >= 0xC0 || b == 0xA8 || b == 0xB8 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What the spoken form keeps of a text one for one, and so ties it to the screen.
bool IsKept(char c) { return IsLetter(c) || IsDigit(c); }

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// A blank line gives npos, which the minimum turns into the line's length.
std::size_t Indent(std::string_view line) { return std::min(line.find_first_not_of(" \t"), line.size()); }

// For comparing: lower case, ё as е.
char Folded(char c) {
  // One byte gives one byte, so an offset in folded text is the same offset in the original;
  // FindInHelp depends on it.
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0xC0 && b <= 0xDF) return static_cast<char>(b + 0x20);
  if (b == 0xA8 || b == 0xB8) return '\xE5';
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

// For speaking, so unlike Folded it keeps ё distinct, and it leaves Latin capitals as they are.
char Lower(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0xC0 && b <= 0xDF) return static_cast<char>(b + 0x20);
  return b == 0xA8 ? '\xB8' : c;
}

// "3. " and the like, after the indent.
bool StartsWithListNumber(std::string_view line) {
  std::size_t i = Indent(line);
  const std::size_t from = i;
  while (i < line.size() && IsDigit(line[i])) ++i;
  // The space is required, so "12. text" counts while a drawing's "1.___" does not.
  return i > from && i + 1 < line.size() && line[i] == '.' && line[i + 1] == ' ';
}

// "В Е Л И Р О Н": capitals each followed by one space, words by more.
bool IsHeading(std::string_view line) {
  std::size_t letters = 0;
  for (std::size_t i = Indent(line); i < line.size(); ++i) {
    if (line[i] == ' ' || line[i] == '\t') continue;
    const auto b = static_cast<unsigned char>(line[i]);
    if (!(b >= 0xC0 && b <= 0xDF) && b != 0xA8) return false;
    if (i + 1 < line.size() && line[i + 1] != ' ') return false;
    ++letters;
  }
  return letters >= 3;
}

// The eight names in the help's list "1. Цянь (...", in order, or empty ones.
std::array<std::string, 9> TrigramNames(const std::vector<std::string>& lines) {
  std::array<std::string, 9> names;
  // Takes the first eight consecutive lines that begin "1. " to "8. " without indent, a letter
  // following. Entry 0 stays empty so that a trigram's number is its index.
  for (std::size_t i = 0; i + 8 <= lines.size(); ++i) {
    bool all = true;
    for (std::size_t k = 1; all && k <= 8; ++k) {
      const std::string_view l = lines[i + k - 1];
      const std::string prefix = std::to_string(k) + ". ";
      all = l.substr(0, prefix.size()) == prefix && l.size() > prefix.size() && IsLetter(l[prefix.size()]);
    }
    if (!all) continue;
    for (std::size_t k = 1; k <= 8; ++k) {
      const std::string_view l = std::string_view(lines[i + k - 1]).substr(3);
      std::size_t end = 0;
      while (end < l.size() && IsLetter(l[end])) ++end;
      names[k] = l.substr(0, end);
    }
    break;
  }
  return names;
}

class TSpeaker {
 public:
  explicit TSpeaker(const std::vector<std::string>& lines) : lines_(lines), names_(TrigramNames(lines)) {}

  // Good for one call, since the result is moved out at the end. Every branch other than the
  // paragraph's own first closes the open paragraph; otherwise its text would land after that of a
  // later line and the anchors would lose their order.
  THelpSpeech Speak() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string_view line = lines_[i];
      if (IsBlank(line)) {
        EndParagraph();
      } else if (IsHeading(line)) {
        EndParagraph();
        Heading(i);
      } else if (std::count(line.begin(), line.end(), '!') >= 4) {  // the grid's bars, not an exclamation
        EndParagraph();
        GridRow(i);
      } else if (line.find('_') != std::string_view::npos && std::none_of(line.begin(), line.end(), IsLetter)) {
        EndParagraph();
        Drawings(i);
      } else {
        // A small indent that differs from the line before starts a new paragraph: after indent 0,
        // a line at 2 does, a line at 0 or 8 runs on. An open paragraph means the previous line
        // belongs to it, so i - 1 is valid here.
        const bool continues = !paragraph_.empty() && !StartsWithListNumber(line) &&
                               !(Indent(line) >= 1 && Indent(line) <= 4 && Indent(line) != Indent(lines_[i - 1]));
        if (!continues) EndParagraph();
        paragraph_.push_back(i);
      }
    }
    EndParagraph();
    return std::move(speech_);
  }

 private:
  // A new spoken line, unless a heading waits to begin it.
  void BeginLine() {
    // A heading ends in ". " and leaves its line open, so what follows is spoken on the same line.
    if (heading_open_) {
      heading_open_ = false;
      return;
    }
    if (!speech_.text.empty()) speech_.text += '\n';
  }

  void Anchor(std::size_t line, std::size_t column) {
    // Must run before the text it marks is appended, as the current length is then the offset of
    // that text.
    speech_.anchors.push_back({{line, column}, speech_.text.size()});
  }

  void Heading(std::size_t i) {
    BeginLine();
    const std::string_view line = lines_[i];
    bool first = true;
    std::size_t gap = 0;
    for (std::size_t c = Indent(line); c < line.size(); ++c) {
      if (line[c] == ' ' || line[c] == '\t') {
        ++gap;
        continue;
      }
      // One space merely spreads the letters and is dropped; two or more part words. "А Б  В Г"
      // becomes "Аб вг. ".
      if (gap > 1 && !first) speech_.text += ' ';
      gap = 0;
      Anchor(i, c);
      speech_.text += first ? line[c] : Lower(line[c]);
      first = false;
    }
    speech_.text += ". ";
    heading_open_ = true;
  }

  void Sentence(std::size_t line, std::size_t column, const std::string& text) {
    BeginLine();
    // The sentence gets this one anchor, so PlaceAt maps an offset anywhere inside it to the
    // number on the screen.
    Anchor(line, column);
    speech_.text += text;
  }

  std::string Name(std::int32_t k) const {
    return names_[static_cast<std::size_t>(k)].empty() ? std::to_string(k) : names_[static_cast<std::size_t>(k)];
  }

  // A row of the grid whose first cell draws a trigram holds the hexagrams' numbers.
  void GridRow(std::size_t i) {
    const std::string_view line = lines_[i];
    // Found in any case, since Speak sends only lines with at least four bars here.
    const std::size_t first_bar = line.find('!');
    if (line.substr(0, first_bar).find('_') == std::string_view::npos) return;
    for (std::size_t c = first_bar; c < line.size(); ++c) {
      // Starts at the first digit of a number. The scan begins on a bar, so a digit has a
      // character before it and c - 1 stays in range.
      if (!IsDigit(line[c]) || IsDigit(line[c - 1])) continue;
      std::int32_t n = 0;
      for (std::size_t d = c; d < line.size() && IsDigit(line[d]); ++d) n = n * 10 + (line[d] - '0');
      // Inverts HexagramNumber by trying the 64 pairs; a number that no pair gives is passed over
      // in silence.
      for (std::int32_t lower = 1; lower <= 8; ++lower)
        for (std::int32_t upper = 1; upper <= 8; ++upper)
          if (HexagramNumber(lower, upper) == n)
            Sentence(i, c,
                     std::string(Cp1251("Гексаграмма ")) + std::to_string(n) +
                         std::string(Cp1251(", верхняя триграмма ")) + Name(upper) + std::string(Cp1251(", нижняя ")) +
                         Name(lower) + '.');
    }
  }

  // "1._______": the trigram's number before its top line.
  void Drawings(std::size_t i) {
    const std::string_view line = lines_[i];
    for (std::size_t c = 0; c + 2 < line.size(); ++c) {
      if (!IsDigit(line[c]) || line[c + 1] != '.' || line[c + 2] != '_') continue;
      const std::int32_t k = line[c] - '0';
      if (k < 1 || k > 8) continue;
      // TrigramNumber's weights, bottom line first
      const std::int32_t weight = 8 - k;
      std::string said = std::string(Cp1251("Триграмма ")) + std::to_string(k) + ", " + Name(k);
      said += Cp1251(", снизу вверх");
      for (std::int32_t bit : {4, 2, 1})
        said += (weight & bit) ? std::string_view(Cp1251(", сплошная")) : std::string_view(Cp1251(", прерванная"));
      Sentence(i, c, said + '.');
    }
  }

  void EndParagraph() {
    if (paragraph_.empty()) return;
    std::string display;
    for (std::size_t i : paragraph_) {
      if (!display.empty()) display += '\r';
      display += lines_[i];
    }
    std::string said = Spoken(display);
    // One character for one, so offsets into said still hold.
    std::replace(said.begin(), said.end(), '\r', ' ');
    BeginLine();
    // The kept characters are the same in both, in the same order.
    const std::size_t base = speech_.text.size();
    // Pairs the nth letter or digit on the screen with the nth in said, skipping whatever else
    // Spoken put in or changed. If Spoken dropped or added a letter or digit, the later anchors of
    // the paragraph would shift.
    std::size_t s = 0;
    for (std::size_t i : paragraph_) {
      const std::string_view line = lines_[i];
      for (std::size_t c = 0; c < line.size(); ++c) {
        if (!IsKept(line[c])) continue;
        while (s < said.size() && !IsKept(said[s])) ++s;
        if (s == said.size()) break;
        speech_.anchors.push_back({{i, c}, base + s++});
      }
    }
    speech_.text += said;
    paragraph_.clear();
  }

  const std::vector<std::string>& lines_;
  const std::array<std::string, 9> names_;
  THelpSpeech speech_;
  std::vector<std::size_t> paragraph_;
  bool heading_open_ = false;
};

}  // namespace

std::size_t THelpSpeech::SpokenAt(THelpPlace place) const {
  // Finds the last anchor at or before the place, so a blank or a sign counts with the anchored
  // character before it.
  const auto after = std::upper_bound(anchors.begin(), anchors.end(), place,
                                      [](const THelpPlace& p, const TAnchor& a) { return p < a.place; });
  return after == anchors.begin() ? 0 : std::prev(after)->spoken;
}

THelpPlace THelpSpeech::PlaceAt(std::size_t spoken) const {
  const auto after = std::upper_bound(anchors.begin(), anchors.end(), spoken,
                                      [](std::size_t s, const TAnchor& a) { return s < a.spoken; });
  return after == anchors.begin() ? THelpPlace{} : std::prev(after)->place;
}

std::pair<std::size_t, std::size_t> THelpSpeech::LineAround(std::size_t spoken) const {
  spoken = std::min(spoken, text.size());
  // Searching from spoken - 1 makes an offset on a line break belong to the line it ends: in
  // "ab\ncd", 2 gives {0, 2} and 3 gives {3, 5}. At 0 the subtraction would wrap, hence the
  // separate case.
  const std::size_t before = spoken == 0 ? std::string::npos : text.rfind('\n', spoken - 1);
  const std::size_t first = before == std::string::npos ? 0 : before + 1;
  return {first, std::min(text.find('\n', first), text.size())};
}

THelpSpeech SpeakHelp(const std::vector<std::string>& lines) { return TSpeaker(lines).Speak(); }

namespace {

std::optional<std::int32_t> ReadingNumber(std::string_view query) {
  while (!query.empty() && query.front() == ' ') query.remove_prefix(1);
  while (!query.empty() && (query.back() == ' ' || query.back() == '.')) query.remove_suffix(1);
  // Two digits at most, so stoi cannot overflow. " 12. " gives 12; "0" or "123" gives nothing and
  // is searched for as ordinary text.
  if (query.empty() || query.size() > 2 || !std::all_of(query.begin(), query.end(), IsDigit)) return std::nullopt;
  const std::int32_t n = std::stoi(std::string(query));
  if (n < 1 || n > kReadingCount) return std::nullopt;
  return n;
}

}  // namespace

std::optional<THelpMatch> FindInHelp(const THelpSpeech& speech, const std::vector<std::string>& lines,
                                     std::string_view query, std::optional<std::size_t> after) {
  if (const auto n = ReadingNumber(query)) {
    // The readings come last: a reading's head is the last line that starts with its number after an empty line.
    const std::string head = std::to_string(*n) + ". ";
    for (std::size_t i = lines.size(); i-- > 1;) {
      const std::string_view line = lines[i];
      const std::size_t at = Indent(line);
      if (IsBlank(lines[i - 1]) && line.substr(at, head.size()) == head)
        return THelpMatch{{i, at}, {i, at + head.size() - 1}, speech.SpokenAt({i, at})};
    }
    return std::nullopt;
  }
  std::string wanted;
  for (char c : query) wanted += Folded(c);
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  while (!wanted.empty() && wanted.front() == ' ') wanted.erase(0, 1);
  if (wanted.empty()) return std::nullopt;
  std::string folded;
  folded.reserve(speech.text.size());
  for (char c : speech.text) folded += Folded(c);
  // One past the last match, so repeating a search moves on; when nothing follows, the second find
  // wraps round to the start and may return the same match.
  const std::size_t from = after ? *after + 1 : 0;
  std::size_t at = folded.find(wanted, std::min(from, folded.size()));
  if (at == std::string::npos) at = folded.find(wanted);
  if (at == std::string::npos) return std::nullopt;
  // The place of the last matched character, moved one column on, because the end is exclusive.
  THelpPlace end = speech.PlaceAt(at + wanted.size() - 1);
  ++end.column;
  return THelpMatch{speech.PlaceAt(at), end, at};
}

}  // namespace veliron
