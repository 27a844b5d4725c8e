#pragma once
// The divination logic reaches the window only through this interface, so it
// runs without any window in the tests.

#include <cstdint>
#include <string_view>

namespace veliron {

// clang-format off
enum class TViewControl {
  Form1,
  Button1,
  Image1, Image2, Image3, Image4, Image5, Image6, Image7, Image8, Image9,
  Image10, Image11, Image12, Image13, Image14, Image15, Image16, Image17, Image18,
  Label1, Label2, Label3, Label4, Label7,
};
// clang-format on

// Image1 .. Image18 by number.
constexpr TViewControl ImageControl(int n) {
  return static_cast<TViewControl>(static_cast<int>(TViewControl::Image1) + n - 1);
}

class TDivinationView {
 public:
  virtual ~TDivinationView() = default;
  virtual void SetShown(TViewControl control, bool shown) = 0;
  // Windows-1251 text; a carriage return breaks the line.
  virtual void SetCaptionText(TViewControl control, std::string_view text) = 0;
  // Form1 holds the toss count, Button1 the button step.
  virtual std::int32_t GetTag(TViewControl control) = 0;
  virtual void SetTag(TViewControl control, std::int32_t value) = 0;
};

}  // namespace veliron
