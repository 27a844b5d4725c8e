#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veliron {

// The lines of a text broken by single carriage returns.
inline std::vector<std::string> SplitCr(std::string_view text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

}  // namespace veliron
