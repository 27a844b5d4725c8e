#include "helptext.h"

#include <span>
#include <string_view>

#include "numbering.h"
#include "textlines.h"

namespace veliron {

namespace assets {
std::span<const std::string_view> HelpHead();
}  // namespace assets

namespace {

void TrimRight(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Doubles the first single space between two words of the line.
void WidenOneGap(std::string& s) {
  for (std::size_t i = 1; i + 1 < s.size(); ++i)
    if (s[i] == ' ' && s[i - 1] != ' ' && s[i + 1] != ' ') {
      s.insert(i, 1, ' ');
      return;
    }
}

// Puts a space before the first comma that has none.
bool SpaceBeforeComma(std::string& s) {
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i] == ',' && s[i - 1] != ' ') {
      s.insert(i, 1, ' ');
      return true;
    }
  return false;
}

}  // namespace

std::vector<std::string> HelpCopyOfReading(std::int32_t k) {
  auto lines = SplitCr(readingtext(k));
  const bool ends_with_space = !lines.back().empty() && lines.back().back() == ' ';
  for (auto& line : lines) TrimRight(line);
  if (ends_with_space) lines.back() += ' ';

  // The one-digit numbers the help copy indents like 7 and 9, by four spaces and two.
  if ((k >= 1 && k <= 6) || k == 8) {
    std::string& first = lines.front();
    const std::size_t dot = first.find('.');
    std::size_t word = dot + 1;
    while (word < first.size() && first[word] == ' ') ++word;
    first = "    " + std::to_string(k) + ".  " + first.substr(word);
  }
  if (k == 4 || k == 5) WidenOneGap(lines.size() > 1 ? lines[1] : lines[0]);
  if (k == 5)
    for (std::size_t i = 1; i < lines.size() && !SpaceBeforeComma(lines[i]); ++i) {
    }
  return lines;
}

std::vector<std::string> HelpLines() {
  std::vector<std::string> lines(assets::HelpHead().begin(), assets::HelpHead().end());
  for (std::int32_t k = 1; k <= kReadingCount; ++k) {
    if (k > 1) lines.emplace_back();
    for (auto& line : HelpCopyOfReading(k)) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace veliron
