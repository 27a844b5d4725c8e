/*
 * Implements the test doubles and text helpers that let a divination run without a window or a
 * real clock. The view stores what it is told, logs each interface call in order and answers from
 * its own maps. The platforms supply counter values, and the seed helpers search for values whose
 * draws give wanted coins. The text helpers turn UTF-8 literals into Windows-1251 bytes and join
 * wrapped lines for comparison.
 */
#include "fakes.h"

#include "cointoss.h"
#include "cp1251.h"

namespace veliron::testing {

RecordingView::RecordingView() {
  // Relies on Form1 being the first and Label7 the last enumerator with no gaps between; a control
  // outside that range would make Shown throw.
  for (int c = static_cast<int>(TViewControl::Form1); c <= static_cast<int>(TViewControl::Label7); ++c)
    shown_[static_cast<TViewControl>(c)] = true;  // every control starts visible
  caption_[TViewControl::Button1] = Ansi("Начать");
  caption_[TViewControl::Label4] = "Label4";
  for (auto c : {TViewControl::Label1, TViewControl::Label2, TViewControl::Label3, TViewControl::Label7})
    caption_[c] = "";
  tags_[TViewControl::Form1] = 0;
  tags_[TViewControl::Button1] = 0;
}

void RecordingView::SetShown(TViewControl control, bool shown) {
  log.push_back({"SetShown", control, shown ? "1" : "0"});
  shown_[control] = shown;
}

void RecordingView::SetCaptionText(TViewControl control, std::string_view text) {
  log.push_back({"SetCaptionText", control, std::string(text)});
  caption_[control] = std::string(text);
}

std::int32_t RecordingView::GetTag(TViewControl control) {
  log.push_back({"GetTag", control, {}});
  // Only Form1 and Button1 have tags, so at() throws if the logic asks for another control's.
  return tags_.at(control);
}

void RecordingView::SetTag(TViewControl control, std::int32_t value) {
  log.push_back({"SetTag", control, std::to_string(value)});
  tags_.at(control) = value;
}

std::set<TViewControl> RecordingView::ShownControls() const {
  std::set<TViewControl> out;
  // The form and the button are left out, so tests compare only the other controls.
  for (const auto& [c, s] : shown_)
    if (s && c != TViewControl::Form1 && c != TViewControl::Button1) out.insert(c);
  return out;
}

bool FakePlatform::QueryPerformanceCounter(std::int64_t& count) {
  ++counter_calls;
  // A failing call is still counted, but leaves `count` and the queue untouched.
  if (counter_fails) return false;
  if (!counters.empty()) {
    count = counters.front();
    counters.pop_front();
  } else {
    count = counter;
  }
  return true;
}

bool SteppingPlatform::QueryPerformanceCounter(std::int64_t& count) {
  state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
  // The low bits of such a generator repeat after few steps, so 16 are dropped. The 48 left can't
  // make the result negative.
  count = static_cast<std::int64_t>(state_ >> 16);
  return true;
}

std::int64_t SeedFor(int coin1, int coin2, int coin3) {
  // Tries seeds from 0 up with a fresh generator each time. It ends only when a seed fits, so the
  // coins must be values that Draw(2) can return.
  for (std::uint32_t seed = 0;; ++seed) {
    TRandom r;
    r.Seed(seed);
    if (r.Draw(2) == coin1 && r.Draw(2) == coin2 && r.Draw(2) == coin3) return seed;
  }
}

std::int64_t SeedForHeads(int heads) {
  // Row n holds n ones, a one being a head; `heads` is used as the index unchecked.
  static const int patterns[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}};
  return SeedFor(patterns[heads][0], patterns[heads][1], patterns[heads][2]);
}

std::string JoinedWords(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const std::string l = line.substr(first, line.find_last_not_of(' ') - first + 1);
    // A hyphen after a non-space marks a broken word: "осве-" and "щает" join without a space,
    // while a lone dash keeps its space.
    const bool broken = all.size() > 1 && all.back() == '-' && all[all.size() - 2] != ' ';
    if (broken) all.pop_back();
    else if (!all.empty()) all += ' ';
    all += l;
  }
  std::string out;
  for (char c : all)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

// The tests' own UTF-8 is well formed; decoded here so that no platform's converter is needed.
std::string Ansi(const char* utf8) {
  std::string out;
  for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
    const int extra = *p >= 0xF0 ? 3 : *p >= 0xE0 ? 2 : *p >= 0xC0 ? 1 : 0;
    // The mask strips the length bits of the lead byte: for D0 94 it leaves 0x10, and adding six
    // bits from 94 gives 0x414, "Д".
    char32_t cp = extra ? *p & (0x3Fu >> extra) : *p;
    ++p;
    for (int i = 0; i < extra && *p; ++i) cp = (cp << 6) | (*p++ & 0x3Fu);
    const int byte = ToCp1251(cp);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace veliron::testing
