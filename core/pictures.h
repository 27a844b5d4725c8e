#pragma once
// Which picture box shows which coin face and which line, and the caption of a
// face. The logic shows them by these rules; the window names its controls for
// assistive technology by the same rules, so the two cannot drift apart.

#include <cstdint>
#include <string_view>

#include "cp1251.h"
#include "view.h"

namespace veliron {

namespace detail {
inline constexpr auto kTailsCaption = Cp1251("решка");
inline constexpr auto kHeadsCaption = Cp1251("орёл");

// Toss k (1..6) draws the k-th line from the bottom: {solid, broken} picture numbers.
inline constexpr int kLineImages[6][2] = {{9, 12}, {8, 11}, {7, 10}, {15, 18}, {14, 17}, {13, 16}};
}  // namespace detail

// The picture of coin slot 1..3 (left to right) for its value: 0 tails, 1 heads.
constexpr TViewControl CoinPicture(int slot, std::int32_t coin) { return ImageControl(slot + (coin == 0 ? 0 : 3)); }

// The picture of toss 1..6's line, solid or broken.
constexpr TViewControl LinePicture(int toss, bool solid) {
  return ImageControl(detail::kLineImages[toss - 1][solid ? 0 : 1]);
}

// The caption of a coin value, Windows-1251: "решка" for 0, "орёл" otherwise.
constexpr std::string_view CoinCaption(std::int32_t coin) {
  return coin == 0 ? detail::kTailsCaption.view() : detail::kHeadsCaption.view();
}

}  // namespace veliron
