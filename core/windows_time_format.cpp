#include "windows_time_format.h"

#include "cp1251.h"

namespace veliron {

std::string ToCp1251(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    }
    const int byte = ToCp1251(cp);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

TTimeFormat ParseWindowsTimeFormat(std::u16string_view picture, std::u16string_view am, std::u16string_view pm) {
  TTimeFormat f;
  bool hour_seen = false;
  bool marker_seen = false;
  bool separator_seen = false;
  std::u16string after_hour;  // the literal text right after the hours
  for (std::size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      // Quoted text is literal; '' inside it, or alone, is a quote mark itself.
      std::u16string literal;
      ++i;
      while (i < picture.size()) {
        if (picture[i] == u'\'') {
          if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            literal += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal += picture[i++];
      }
      if (literal.empty()) literal.push_back(u'\'');
      if (hour_seen && !separator_seen) after_hour += literal;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    const bool field = c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't';
    if (!field) {
      if (hour_seen && !separator_seen) after_hour.append(run, c);
    } else if (hour_seen) {
      separator_seen = true;  // whatever field comes next ends the text after the hours
    } else if (c == u'h' || c == u'H') {
      hour_seen = true;
      f.twelve_hour = c == u'h';
      f.leading_zero = run >= 2;
    }
    if (c == u't' && !marker_seen) {
      marker_seen = true;
      f.marker_first = !hour_seen;
    }
    i += run;
  }
  // As on POSIX: the separator is the first character after the hours, a space aside.
  if (!after_hour.empty()) {
    const std::string ansi = ToCp1251(after_hour);
    if (ansi[0] != ' ') f.separator = ansi[0];
  }
  if (f.twelve_hour) {
    f.am = ToCp1251(am);
    f.pm = ToCp1251(pm);
  }
  return f;
}

}  // namespace veliron
