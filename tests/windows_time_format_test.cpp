#include "windows_time_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fakes.h"

namespace veliron {
namespace {

TEST(WindowsTimeFormat, FromPictures) {
  struct Case {
    const char* picture;  // ASCII, as the pictures are
    bool twelve, zero, first;
    char sep;
  };
  const Case cases[] = {
      {"H:mm:ss", false, false, false, ':'},      // ru-RU
      {"HH:mm:ss", false, true, false, ':'},      // de-DE
      {"h:mm:ss tt", true, false, false, ':'},    // en-US
      {"tt hh:mm:ss", true, true, true, ':'},     // ko-KR
      {"tt h:mm:ss", true, false, true, ':'},     // zh-TW
      {"HH.mm.ss", false, true, false, '.'},      // fi-FI
      {"H'h'mm'min'", false, false, false, 'h'},  // quoted text after the hours
      {"H' h 'mm", false, false, false, ':'},     // a space first: the usual one
      {"HHmmss", false, true, false, ':'},        // no separator at all
      {"''H''mm", false, false, false, '\''},     // a quote mark written as ''
      {"t H:mm", false, false, true, ':'},        // a marker, though 24 hours
      {"", false, true, false, ':'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    const std::string_view ascii(c.picture);
    const auto f = ParseWindowsTimeFormat(std::u16string(ascii.begin(), ascii.end()), u"AM", u"PM");
    EXPECT_EQ(f.twelve_hour, c.twelve);
    EXPECT_EQ(f.leading_zero, c.zero);
    EXPECT_EQ(f.marker_first, c.first);
    EXPECT_EQ(f.separator, c.sep);
    EXPECT_EQ(f.am, c.twelve ? "AM" : "");
    EXPECT_EQ(f.pm, c.twelve ? "PM" : "");
  }
}

TEST(WindowsTimeFormat, MarkersAndSeparatorsBecomeWindows1251) {
  const auto f = ParseWindowsTimeFormat(u"h\u00B7mm tt", u"дп", u"오후");
  EXPECT_EQ(f.am, testing::Ansi("дп"));
  EXPECT_EQ(f.pm, "??");
  EXPECT_EQ(f.separator, '\xB7');
  EXPECT_EQ(ToCp1251(u"€№—"), "\x88\xB9\x97");
  EXPECT_EQ(ToCp1251(u"\U0001F600x"), "?x");                       // a pair is one character
  EXPECT_EQ(ToCp1251(std::u16string(1, u'\xD800') + u"x"), "?x");  // half a pair
}

}  // namespace
}  // namespace veliron
