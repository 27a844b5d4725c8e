#include <span>

#include "numbering.h"
#include "textlines.h"

namespace veliron {

namespace assets {
std::span<const std::string_view> Readings();
std::string_view Instructions();
}  // namespace assets

std::string_view readingtext(std::int32_t k) { return assets::Readings()[static_cast<std::size_t>(k - 1)]; }

std::string_view InstructionsText() { return assets::Instructions(); }

std::string ReadingProse(std::string_view laid_out) {
  const auto letter = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0xC0 || u == 0xA8 || u == 0xB8;  // the Cyrillic letters of Windows-1251, Ё and ё too
  };
  std::string joined;
  for (const std::string& line : SplitCr(laid_out)) {
    const std::size_t n = joined.size();
    if (n >= 2 && joined[n - 1] == '-' && letter(joined[n - 2])) joined.pop_back();  // a word broken here
    else joined += ' ';
    joined.append(line, 0, line.find_last_not_of(' ') + 1);
  }
  std::string prose;
  for (const char c : joined) {
    if (c == ' ' && (prose.empty() || prose.back() == ' ')) continue;
    if (std::string_view(",.!?;:").find(c) != std::string_view::npos && !prose.empty() && prose.back() == ' ')
      prose.pop_back();
    prose += c;
  }
  if (!prose.empty() && prose.back() == ' ') prose.pop_back();
  return prose;
}

}  // namespace veliron
