/*
 * Drives the divination press by press against a recording view and a fake platform, and checks
 * what is shown, the captions, the tags and the resulting numbers. The step of the cycle lives in
 * the view: Button1's tag holds it and Form1's tag counts the tosses, so a test can put the
 * controller at a step by writing a tag. Presses at steps 0 to 5 toss, 6 shows the reading, 7
 * brings back the instructions, and 8 resets and tosses at once. A toss is chosen beforehand by
 * setting the counter to a matching seed.
 */
#include "divination.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fakes.h"

namespace veliron {
namespace {

using testing::Ansi;
using testing::FakePlatform;
using testing::RecordingView;
using testing::SeedForHeads;
using C = TViewControl;

// "reading k", kept for the whole run like the real table.
std::string_view FakeReading(std::int32_t k) {
  // Static because the function hands out views into these strings, which must outlive every
  // caller.
  static const auto texts = [] {
    std::vector<std::string> v;
    for (int n = 0; n <= 64; ++n) v.push_back("reading " + std::to_string(n));
    return v;
  }();
  // at() throws for a number outside 0 to 64, a negative one included, since the cast makes it
  // huge.
  return texts.at(static_cast<std::size_t>(k));
}

// The main window right after creation: the display reset has run once.
class DivinationTest : public ::testing::Test {
 protected:
  DivinationTest() : divination(platform, FakeReading) { divination.FormActivate(view); }

  // One press whose toss throws `heads` heads.
  void Press(int heads) {
    // Set before the click, as the toss reads the counter while the click runs. On presses that do
    // not toss, the number of heads has no effect.
    platform.counter = SeedForHeads(heads);
    divination.Button1Click(view);
  }

  // Images 1 to 3 are the tails of the three coins, 4 to 6 their heads. The sets must agree with
  // the coins SeedForHeads picks: one head is the second coin, two heads are the first and third.
  static std::set<C> Coins(int heads) {
    switch (heads) {
      case 0: return {C::Image1, C::Image2, C::Image3};
      case 1: return {C::Image1, C::Image5, C::Image3};
      case 2: return {C::Image4, C::Image2, C::Image6};
      default: return {C::Image4, C::Image5, C::Image6};
    }
  }

  // The controller is built on the platform and keeps using it, so the platform is declared first
  // and is destroyed last.
  FakePlatform platform;
  RecordingView view;
  TDivination divination;
};

TEST_F(DivinationTest, StartsWithInstructionsAndNothingElse) {
  EXPECT_EQ(view.ShownControls(), (std::set<C>{C::Label4, C::Label7}));
  EXPECT_EQ(view.Caption(C::Label4), InstructionsText());
  // Label7 is shown from the start but empty, which is why it counts among the shown controls.
  EXPECT_EQ(view.Caption(C::Label7), "");
  EXPECT_EQ(view.Caption(C::Button1), Ansi("Начать"));
  EXPECT_EQ(view.TossCount(), 0);
  EXPECT_EQ(view.ButtonStep(), 0);
  const auto& s = divination.State();
  for (auto v : {s.heads, s.line1, s.line2, s.line3, s.trigram, s.lower, s.upper, s.hexagram}) EXPECT_EQ(v, 0);
}

TEST_F(DivinationTest, DisplayResetSetsInstructionsThenHidesInOrder) {
  // The fixture has already run one reset; its calls must not be counted here.
  view.log.clear();
  divination.FormActivate(view);
  // One caption, 18 pictures and 3 labels make 22 calls.
  ASSERT_EQ(view.log.size(), 22u);
  EXPECT_EQ(view.log[0].op, "SetCaptionText");
  EXPECT_EQ(view.log[0].control, C::Label4);
  const std::vector<C> hidden_order = [] {
    std::vector<C> v;
    for (int n = 1; n <= 18; ++n) v.push_back(ImageControl(n));
    v.insert(v.end(), {C::Label1, C::Label2, C::Label3});
    return v;
  }();
  for (std::size_t i = 0; i < hidden_order.size(); ++i) {
    // Entry 0 is the caption, so the hiding calls start at entry 1.
    EXPECT_EQ(view.log[i + 1].op, "SetShown");
    EXPECT_EQ(view.log[i + 1].control, hidden_order[i]);
    EXPECT_EQ(view.log[i + 1].text, "0");
  }
}

// A whole divination and the first two presses of the next, press by press.
TEST_F(DivinationTest, CycleOfPresses) {
  // heads per toss -> lines 1 0 1 | 0 1 1: lower trigram 3, upper 5, hexagram 37
  const int heads[6] = {3, 0, 2, 1, 3, 3};
  // One picture per toss, by its heads: two or three give the solid line, none or one the broken
  // line. Tosses 1 to 3 draw among Images 7 to 12, tosses 4 to 6 among 13 to 18.
  const C line_picture[6] = {C::Image9, C::Image11, C::Image7, C::Image18, C::Image14, C::Image13};
  std::set<C> lines;
  for (int k = 0; k < 6; ++k) {
    Press(heads[k]);
    SCOPED_TRACE("press " + std::to_string(k + 1));
    // Lines pile up from press to press, whereas the coins of the previous toss are replaced.
    lines.insert(line_picture[k]);
    std::set<C> expected = Coins(heads[k]);
    expected.insert(lines.begin(), lines.end());
    expected.insert({C::Label1, C::Label2, C::Label3});
    EXPECT_EQ(view.ShownControls(), expected);
    EXPECT_EQ(view.TossCount(), k + 1);
    EXPECT_EQ(view.ButtonStep(), k + 1);
    EXPECT_EQ(view.Caption(C::Button1), Ansi(k == 5 ? "Результат" : "Далее"));
    EXPECT_EQ(divination.State().heads, heads[k]);
    if (k == 2) {
      EXPECT_EQ(divination.State().lower, 3);
    }
  }
  // the flags now hold the upper trigram, while lower is kept
  EXPECT_EQ(divination.State().line1, 0);
  EXPECT_EQ(divination.State().line2, 1);
  EXPECT_EQ(divination.State().line3, 1);
  EXPECT_EQ(divination.State().lower, 3);
  EXPECT_EQ(divination.State().upper, 5);

  Press(0);  // 7: the reading alone
  EXPECT_EQ(view.ShownControls(), std::set<C>{C::Label7});
  EXPECT_EQ(divination.State().hexagram, 37);
  EXPECT_EQ(view.Caption(C::Label7), "reading 37");
  EXPECT_EQ(view.Caption(C::Label4), InstructionsText());
  EXPECT_EQ(view.Caption(C::Button1), Ansi("Сначала"));
  // This press throws nothing, so the toss count stays at 6 while the step moves on to 7.
  EXPECT_EQ(view.TossCount(), 6);
  EXPECT_EQ(view.ButtonStep(), 7);

  Press(0);  // 8: the instructions in front of the reading
  EXPECT_EQ(view.ShownControls(), (std::set<C>{C::Label4, C::Label7}));
  EXPECT_EQ(view.Caption(C::Label7), "reading 37");
  EXPECT_EQ(view.Caption(C::Button1), Ansi("Далее"));
  EXPECT_EQ(view.TossCount(), 6);
  EXPECT_EQ(view.ButtonStep(), 8);

  // Cleared so that the log holds the calls of the ninth press alone, whose order is checked
  // below.
  view.log.clear();
  Press(2);  // 9: reset, then the first toss of the next divination
  std::set<C> expected = Coins(2);
  expected.insert({C::Image9, C::Label1, C::Label2, C::Label3});
  EXPECT_EQ(view.ShownControls(), expected);
  EXPECT_EQ(view.TossCount(), 1);
  EXPECT_EQ(view.ButtonStep(), 1);
  EXPECT_EQ(view.Caption(C::Button1), Ansi("Далее"));
  // Label4 is hidden once; the counters pass through 0 and 0 before the toss
  int label4_hides = 0;
  std::vector<std::string> tag_writes;
  for (const auto& call : view.log) {
    if (call.op == "SetShown" && call.control == C::Label4) ++label4_hides;
    if (call.op == "SetTag") tag_writes.push_back((call.control == C::Form1 ? "F" : "B") + call.text);
  }
  EXPECT_EQ(label4_hides, 1);
  // The reset clears the button step before the toss count; the toss then writes the count before
  // the step.
  EXPECT_EQ(tag_writes, (std::vector<std::string>{"B0", "F0", "F1", "B1"}));

  Press(1);  // 10: like press 2
  expected = Coins(1);
  expected.insert({C::Image9, C::Image11, C::Label1, C::Label2, C::Label3});
  EXPECT_EQ(view.ShownControls(), expected);
  EXPECT_EQ(view.TossCount(), 2);
  EXPECT_EQ(view.ButtonStep(), 2);
}

TEST_F(DivinationTest, LineRuleByHeadsAndPosition) {
  struct Case {
    int heads;
    bool solid;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE("heads " + std::to_string(c.heads));
    // A new view and controller for each number of heads, so that no line drawn in an earlier case
    // is still shown.
    RecordingView fresh;
    TDivination d(platform, FakeReading);
    d.FormActivate(fresh);
    // In toss order. Within each group of three the picture numbers run downwards: 9, 8, 7 and
    // then 15, 14, 13.
    const C solid[6] = {C::Image9, C::Image8, C::Image7, C::Image15, C::Image14, C::Image13};
    const C broken[6] = {C::Image12, C::Image11, C::Image10, C::Image18, C::Image17, C::Image16};
    for (int k = 0; k < 6; ++k) {
      platform.counter = SeedForHeads(c.heads);
      d.Button1Click(fresh);
      EXPECT_EQ(fresh.Shown(solid[k]), c.solid) << "toss " << k + 1;
      // The opposite picture must stay hidden too, or both forms of a line would lie in one place.
      EXPECT_EQ(fresh.Shown(broken[k]), !c.solid) << "toss " << k + 1;
    }
    const std::int32_t flag = c.solid ? 1 : 0;
    // After six tosses the flags describe the upper three lines.
    EXPECT_EQ(d.State().line1, flag);
    EXPECT_EQ(d.State().line2, flag);
    EXPECT_EQ(d.State().line3, flag);
    // Three solid lines are trigram 1, three broken ones trigram 8.
    EXPECT_EQ(d.State().upper, c.solid ? 1 : 8);
    EXPECT_EQ(d.State().lower, c.solid ? 1 : 8);
    platform.counter = 0;
    d.Button1Click(fresh);
    // Trigrams 1 and 1 make hexagram 1, trigrams 8 and 8 hexagram 2.
    EXPECT_EQ(d.State().hexagram, c.solid ? 1 : 2);
  }
}

TEST_F(DivinationTest, StepOutsideTheCycleOnlyHidesTheInstructions) {
  // The values just past either end of the steps 0 to 8, and two far away.
  for (const std::int32_t step : {9, -1, 1000, INT32_MIN}) {
    SCOPED_TRACE(step);
    view.SetTag(C::Button1, step);
    // A count other than 0 would reveal a reset, and a toss would change it too.
    view.SetTag(C::Form1, 3);
    // The instructions have to be visible for their hiding to show up in the comparison below.
    view.SetShown(C::Label4, true);
    const auto shown_before = view.ShownControls();
    view.log.clear();
    divination.Button1Click(view);
    // Exactly two calls: the hiding comes before the step is even read, and nothing is drawn or
    // written after it.
    ASSERT_EQ(view.log.size(), 2u);
    EXPECT_EQ(view.log[0].op, "SetShown");
    EXPECT_EQ(view.log[0].control, C::Label4);
    EXPECT_EQ(view.log[1].op, "GetTag");
    auto expected = shown_before;
    expected.erase(C::Label4);
    EXPECT_EQ(view.ShownControls(), expected);
    EXPECT_EQ(view.ButtonStep(), step);
    EXPECT_EQ(view.TossCount(), 3);
  }
}

// A tag written from outside may reach the reading's step before both trigrams are
// drawn: no hexagram is looked up from the missing one, and no reading is shown.
TEST_F(DivinationTest, ReadingStepWithoutBothTrigramsShowsNoReading) {
  // No trigram, the lower one alone, and the lower one with an upper that still lacks its last
  // line.
  for (const int tosses : {0, 3, 5}) {
    SCOPED_TRACE(std::to_string(tosses) + " tosses");
    RecordingView fresh;
    TDivination d(platform, FakeReading);
    d.FormActivate(fresh);
    for (int k = 0; k < tosses; ++k) {
      platform.counter = SeedForHeads(3);
      d.Button1Click(fresh);
    }
    // Step 6 is the one whose press shows the reading; six tosses normally lead there.
    fresh.SetTag(C::Button1, 6);
    // The announcement must follow the same rule as the press below, or it would name a hexagram
    // that is then not shown.
    EXPECT_EQ(d.ComingHexagram(fresh), 0);
    d.Button1Click(fresh);
    EXPECT_EQ(d.State().hexagram, 0);
    EXPECT_EQ(fresh.Caption(C::Label7), "");
  }
}

TEST_F(DivinationTest, EveryTossEndsWithMixZeroAndOneFacePerSlot) {
  for (int second = 0; second < 60; ++second) {
    platform.time.second = second;
    // The multiplier is odd, so the sixty presses get sixty different seeds. The seconds vary the
    // number of passes along with them.
    platform.counter = static_cast<std::int64_t>(0x9E3779B97F4A7C15ull * static_cast<unsigned>(second + 1));
    divination.Button1Click(view);
    const auto& s = divination.State();
    EXPECT_EQ(s.mix, 0) << second;
    int faces = 0;
    for (int n = 1; n <= 6; ++n) faces += view.Shown(ImageControl(n)) ? 1 : 0;
    // The step after the press tells what it did: 1 to 6 mean a toss, while 7 and 8 are the
    // reading and the instructions, where no coin is shown.
    const bool tossed = view.ButtonStep() >= 1 && view.ButtonStep() <= 6;
    EXPECT_EQ(faces, tossed ? 3 : 0) << second;
    if (tossed) {
      for (int slot = 0; slot < 3; ++slot) {
        const std::int32_t coin = slot == 0 ? s.coin1 : slot == 1 ? s.coin2 : s.coin3;
        // For the second coin, slot 1, tails is Image2 and heads is Image5; exactly one of the two
        // may be visible.
        EXPECT_EQ(view.Shown(ImageControl(slot + 1)), coin == 0);
        EXPECT_EQ(view.Shown(ImageControl(slot + 4)), coin == 1);
        EXPECT_EQ(view.Caption(slot == 0   ? C::Label1
                               : slot == 1 ? C::Label2
                                           : C::Label3),
                  Ansi(coin ? "орёл" : "решка"));
      }
      EXPECT_EQ(s.heads, s.coin1 + s.coin2 + s.coin3);
    }
  }
}

// What the window announces after the sixth toss: the very hexagram the next press
// shows the reading of; at every other step, none.
TEST_F(DivinationTest, ComingHexagramIsTheOneTheNextPressShows) {
  // All solid gives hexagram 1, all broken 2, and the third row 37 as in the cycle above. The
  // divinations follow one another on the same window.
  const int divinations[][6] = {{3, 3, 3, 3, 3, 3}, {0, 0, 0, 0, 0, 0}, {3, 0, 2, 1, 3, 3}, {0, 1, 2, 3, 0, 1}};
  for (const auto& heads : divinations) {
    for (int k = 0; k < 6; ++k) {
      // Covers steps 0 to 5, and from the second divination on also step 8, where the trigrams of
      // the previous one must not be announced again.
      EXPECT_EQ(divination.ComingHexagram(view), 0) << "before toss " << k + 1;
      Press(heads[k]);
    }
    // Asked before the press, because the state's own hexagram is set only by the press that shows
    // the reading.
    const std::int32_t hexagram = divination.ComingHexagram(view);
    ASSERT_NE(hexagram, 0);
    Press(0);  // the reading
    EXPECT_EQ(hexagram, divination.State().hexagram);
    EXPECT_EQ(divination.ComingHexagram(view), 0) << "after the reading";
    Press(0);  // the instructions
    EXPECT_EQ(divination.ComingHexagram(view), 0) << "after the instructions";
  }  // the next divination's first press makes step 8 and its first toss
}

}  // namespace
}  // namespace veliron
