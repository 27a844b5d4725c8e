#pragma once
// The logic behind the main window's divination button: one press at a time,
// six tosses, the reading, the instructions, and round again.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cointoss.h"
#include "numbering.h"
#include "platform.h"
#include "view.h"

namespace veliron {

// The program's unit-level variables; all 32-bit, `mix` wraps.
struct TDivinationState {
  std::int32_t coin1 = 0, coin2 = 0, coin3 = 0;
  std::int32_t heads = 0;
  std::int32_t line1 = 0, line2 = 0, line3 = 0;
  std::int32_t trigram = 0, lower = 0, upper = 0, hexagram = 0;
  std::int32_t mix = 0;
  std::string timetext;  // Windows-1251
};

class TDivination {
 public:
  using ReadingSource = std::function<std::string_view(std::int32_t)>;

  explicit TDivination(TPlatform& platform, ReadingSource readings = readingtext);

  // The display reset: instructions into Label4, pictures and coin captions hidden.
  void FormActivate(TDivinationView& view);
  // One press of Button1.
  void Button1Click(TDivinationView& view);
  // One toss of the three coins.
  void vibor(TDivinationView& view);
  // line1..line3 -> trigram.
  void result();
  // (lower, upper) -> hexagram; 0 unless both trigrams are drawn.
  void lookup();

  // The hexagram of the six lines drawn, once the sixth toss has drawn them; otherwise 0.
  std::int32_t ComingHexagram(TDivinationView& view) const;

  // The user's time format changed.
  void ReloadTimeFormat();

  const TDivinationState& State() const { return state_; }

 private:
  void LineRule(TDivinationView& view, int toss);

  TPlatform& platform_;
  ReadingSource readings_;
  TTimeFormat time_format_;
  TDivinationState state_;
  TRandom random_;
};

}  // namespace veliron
