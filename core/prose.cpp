/*
 * Turns text laid out in lines into whole paragraphs, for copying or for speech. Paragraphs joins
 * the lines and passes each finished paragraph through Tidy; Prose then joins the results with
 * carriage returns, while Spoken first rewrites each one through SpokenParagraph, which builds its
 * output with Put. The work is done on single Windows-1251 bytes, so one char is one character,
 * and bytes above 0x7F are compared as unsigned char. Nothing is kept between calls.
 */
#include "prose.h"

#include <algorithm>
#include <vector>

namespace veliron {

namespace {

bool IsCyrillic(char c) {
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
  // The blank after the full stop is required: "3. Если" counts, "3.5" and a line of only "3." do
  // not.
  std::size_t i = 0;
  while (i < line.size() && IsDigit(line[i])) ++i;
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
  // A straight quote looks the same on both sides, so each one flips this flag: an opening quote
  // gets a space before it, a closing one loses it.
  bool quote_open = false;
  for (std::size_t i = 0; i < paragraph.size(); ++i) {
    const char c = IsSpace(paragraph[i]) ? ' ' : paragraph[i];
    if (c == ' ') {
      // Looking at the output rather than the input drops leading spaces and folds runs into one.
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
    // Only a letter brings in the space, so "да,нет" becomes "да, нет" while "9:05" stays whole.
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
  // The bound includes text.size() so that the last line, which has no carriage return, is still
  // handled; from then passes the end and the loop stops.
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t cr = std::min(text.find('\r', from), text.size());
    const std::string_view line = Trim(text.substr(from, cr - from));
    from = cr + 1;
    if (line.empty()) {
      end_paragraph();
      continue;
    }
    // Must come before the test of current, which then finds it empty and starts the new paragraph
    // with this line.
    if (StartsWithListNumber(line)) end_paragraph();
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
  // Parallel tables: the position found in latin picks the byte in cyrillic, so both must keep the
  // same length and order.
  constexpr std::string_view latin = "ABCEHKMOPTXaceopxy";
  constexpr std::string_view cyrillic = "\xC0\xC2\xD1\xC5\xCD\xCA\xCC\xCE\xD0\xD2\xD5\xE0\xF1\xE5\xEE\xF0\xF5\xF3";
  const std::size_t at = latin.find(c);
  return at == std::string_view::npos ? '\0' : cyrillic[at];
}

bool IsQuote(unsigned char b) { return b == '"' || b == 0xAB || b == 0xBB || b == 0x84 || b == 0x93 || b == 0x94; }

bool IsDash(unsigned char b) { return b == '-' || b == 0x96 || b == 0x97; }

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
      // A comma gives way to a stronger mark, but nothing replaces a full stop, "!" or "?": ",."
      // leaves ".", "!," leaves "!".
      if (out.back() == ',' && c != ',') out.back() = c;
      return;
    }
    out += c;
    return;
  }
  // Supplies the space where the source had none: "а(б)" comes out as "а, б.", its last comma
  // turned into a full stop by SpokenParagraph.
  if (!out.empty() && out.back() == ',') out += ' ';
  out += c;
}

std::string SpokenParagraph(const std::string& p) {
  std::string out;
  out.reserve(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    const auto b = static_cast<unsigned char>(c);
    const char before = i > 0 ? p[i - 1] : ' ';
    const char after = i + 1 < p.size() ? p[i + 1] : ' ';
    if (IsQuote(b)) continue;
    if (c == ':' || c == ';' || c == '(' || c == ')') {
      Put(out, ',');
      continue;
    }
    if (IsDash(b)) {
      // "И-Цзин" becomes "И Цзин"; a dash with a space on either side becomes a comma.
      const bool inside = (IsLetter(before) || IsDigit(before)) && (IsLetter(after) || IsDigit(after));
      Put(out, inside ? ' ' : ',');
      continue;
    }
    // Neighbours are read from the source, not the output; a Latin letter with no Cyrillic one
    // beside it is kept.
    if (const char twin = CyrillicTwin(c); twin && (IsCyrillic(before) || IsCyrillic(after))) {
      Put(out, twin);
      continue;
    }
    Put(out, c);
  }
  PopSpaces(out);
  if (!out.empty() && out.back() == ',') out.back() = '.';
  return out;
}

}  // namespace

std::string Prose(std::string_view text) { return Join(Paragraphs(text)); }

std::string Spoken(std::string_view text) {
  std::vector<std::string> paragraphs = Paragraphs(text);
  for (std::string& p : paragraphs) p = SpokenParagraph(p);
  return Join(paragraphs);
}

}  // namespace veliron
