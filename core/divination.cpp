/*
 * Runs a round of eight presses: six tosses, the reading, the instructions. The step is kept in
 * the view as Button1's tag, while Form1's tag counts the tosses; Button1Click dispatches on the
 * first and vibor advances both. The order within a toss matters: vibor sets the heads, LineRule
 * turns them into a line flag, and after the third and sixth toss result folds the three flags
 * into a trigram. lookup then joins the two saved trigrams into the hexagram whose reading is
 * shown.
 */
#include "divination.h"

#include <utility>

#include "cp1251.h"
#include "pictures.h"

namespace veliron {

namespace {

constexpr auto kNext = Cp1251("Далее");
constexpr auto kResult = Cp1251("Результат");
constexpr auto kAgain = Cp1251("Сначала");

// Tag arithmetic wraps like the 32-bit integers it stands for.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The flag toss k (1..6) writes: each trigram's lines from the bottom up.
constexpr std::int32_t TDivinationState::*kLineFlags[6] = {
    &TDivinationState::line1, &TDivinationState::line2, &TDivinationState::line3,
    &TDivinationState::line1, &TDivinationState::line2, &TDivinationState::line3,
};

// The hexagram of two trigrams, 0 unless both are drawn: a tag written from outside
// may reach the reading's step without them.
std::int32_t HexagramOf(std::int32_t lower, std::int32_t upper) {
  const auto trigram = [](std::int32_t t) { return t >= 1 && t <= 8; };
  return trigram(lower) && trigram(upper) ? HexagramNumber(lower, upper) : 0;
}

}  // namespace

TDivination::TDivination(TPlatform& platform, ReadingSource readings)
    : platform_(platform), readings_(std::move(readings)), time_format_(platform.LongTimeFormat()) {}

void TDivination::ReloadTimeFormat() { time_format_ = platform_.LongTimeFormat(); }

void TDivination::FormActivate(TDivinationView& view) {
  view.SetCaptionText(TViewControl::Label4, InstructionsText());
  for (int n = 1; n <= 18; ++n) view.SetShown(ImageControl(n), false);
  view.SetShown(TViewControl::Label1, false);
  view.SetShown(TViewControl::Label2, false);
  view.SetShown(TViewControl::Label3, false);
}

void TDivination::LineRule(TDivinationView& view, int toss) {
  // Two or three heads make a solid line (1), none or one a broken line (0).
  const bool solid = state_.heads > 1;
  view.SetShown(LinePicture(toss, solid), true);
  state_.*kLineFlags[toss - 1] = solid ? 1 : 0;
}

void TDivination::Button1Click(TDivinationView& view) {
  view.SetShown(TViewControl::Label4, false);
  for (;;) {
    const std::int32_t step = view.GetTag(TViewControl::Button1);
    // The cast turns a negative tag into a large number, so one test rejects both sides of 0..8.
    // Such a press does no more than hide the instructions.
    if (static_cast<std::uint32_t>(step) > 8) return;
    switch (step) {
      case 0:
        view.SetShown(TViewControl::Label7, false);
        view.SetShown(TViewControl::Label1, true);
        view.SetShown(TViewControl::Label2, true);
        view.SetShown(TViewControl::Label3, true);
        view.SetCaptionText(TViewControl::Button1, kNext);
        vibor(view);
        LineRule(view, 1);
        return;
      case 1:
      case 3:
      case 4:
        vibor(view);
        LineRule(view, step + 1);
        return;
      case 2:
        vibor(view);
        LineRule(view, 3);
        result();
        // Saved now because the fourth toss overwrites line1 and the second result() overwrites
        // trigram.
        state_.lower = state_.trigram;
        return;
      case 5:
        vibor(view);
        LineRule(view, 6);
        result();
        state_.upper = state_.trigram;
        view.SetCaptionText(TViewControl::Button1, kResult);
        return;
      case 6:
        lookup();
        // Clears the pictures and refills Label4, which stays hidden because this press hid it on
        // entry.
        FormActivate(view);
        view.SetCaptionText(TViewControl::Button1, kAgain);
        view.SetShown(TViewControl::Label7, true);
        // Form1's tag is 6 after the sixth toss, so the next step is 7.
        view.SetTag(TViewControl::Button1, WrapAdd(view.GetTag(TViewControl::Form1), 1));
        if (state_.hexagram >= 1 && state_.hexagram <= kReadingCount)
          view.SetCaptionText(TViewControl::Label7, readings_(state_.hexagram));
        return;
      case 7:
        view.SetTag(TViewControl::Button1, WrapAdd(step, 1));
        view.SetShown(TViewControl::Label4, true);
        FormActivate(view);
        view.SetCaptionText(TViewControl::Button1, kNext);
        return;
      default:  // 8: a new divination, and its first toss in the same press
        view.SetTag(TViewControl::Button1, 0);
        // vibor counts on from this tag; left at 6, the first toss of the new round would set the
        // step to 7.
        view.SetTag(TViewControl::Form1, 0);
        continue;
    }
  }
}

void TDivination::vibor(TDivinationView& view) {
  const std::int32_t tosses = WrapAdd(view.GetTag(TViewControl::Form1), 1);
  view.SetTag(TViewControl::Form1, tosses);
  view.SetTag(TViewControl::Button1, tosses);

  state_.timetext = FormatLongTime(time_format_, platform_.GetLocalTime());
  state_.mix = StartValue(state_.timetext);
  // Ends for whatever start value: an odd mix turns even in one pass, and an even one with k
  // trailing zero bits has 2k + 1 of them two passes later, until all 32 bits are zero. A start of
  // 1 takes one pass, 61 takes nine. The coins are redrawn in each pass, so those of the last one
  // count.
  do {
    random_.Reseed(platform_);
    // Squared as unsigned, where overflow wraps; a signed product could overflow, which is
    // undefined.
    const auto m = static_cast<std::uint32_t>(state_.mix);
    state_.mix = static_cast<std::int32_t>(m * m - 1u);
    state_.coin1 = random_.Draw(2);
    state_.coin2 = random_.Draw(2);
    state_.coin3 = random_.Draw(2);
  } while (state_.mix != 0);

  // Pictures 7 to 18 are left as they stand, so what earlier tosses showed there remains until
  // FormActivate hides it.
  for (int n = 1; n <= 6; ++n) view.SetShown(ImageControl(n), false);
  const std::int32_t coins[3] = {state_.coin1, state_.coin2, state_.coin3};
  constexpr TViewControl captions[3] = {TViewControl::Label1, TViewControl::Label2, TViewControl::Label3};
  for (int slot = 1; slot <= 3; ++slot) {
    const std::int32_t coin = coins[slot - 1];
    view.SetShown(CoinPicture(slot, coin), true);
    view.SetCaptionText(captions[slot - 1], CoinCaption(coin));
  }
  state_.heads = state_.coin1 + state_.coin2 + state_.coin3;
}

std::int32_t TDivination::ComingHexagram(TDivinationView& view) const {
  // Step 6 lies between the sixth toss and the reading. Before it, lower or upper may still come
  // from the previous round.
  return view.GetTag(TViewControl::Button1) == 6 ? HexagramOf(state_.lower, state_.upper) : 0;
}

void TDivination::result() { state_.trigram = TrigramNumber(state_.line1, state_.line2, state_.line3); }

void TDivination::lookup() { state_.hexagram = HexagramOf(state_.lower, state_.upper); }

}  // namespace veliron
