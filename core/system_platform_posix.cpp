/*
 * Reads the POSIX clocks, and turns a locale's time format and texts into the program's own
 * settings and Windows-1251 strings. LongTimeFormat leads to TimeFormatOfLocale, which opens the
 * locale and hands its strftime formats to ParseTimeFormat; that one splits them with Tokenize and
 * converts separator and markers through ToCp1251. ToCp1251 and ToTerminal both use the Iconv
 * wrapper and fall back to a plainer result when it fails. Locales are opened as separate objects
 * and freed again, so the process-wide locale is never changed.
 */
#include "system_platform.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "cp1251.h"

namespace veliron {

TSystemTime TSystemPlatform::GetLocalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000)};
}

bool TSystemPlatform::QueryPerformanceCounter(std::int64_t& count) {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
  // Nanoseconds: 2 s and 5 ns give 2000000005. The cast comes before the product so that it is
  // computed in 64 bits.
  count = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  return true;
}

std::uint32_t TSystemPlatform::GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000 +
                                    static_cast<std::uint64_t>(now.tv_nsec / 1000000));
}

TTimeFormat TSystemPlatform::LongTimeFormat() { return TimeFormatOfLocale(""); }

namespace {

// The locale name that LC_TIME takes from the environment, POSIX precedence.
std::string EnvironmentTimeLocale() {
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(var);
    // A variable that is set but empty is passed over, so an empty LC_ALL still lets LANG decide.
    if (value && *value) return value;
  }
  return "C";
}

// Owns one iconv descriptor. Copying is deleted because two destructors would close the same one.
// Convert does not test ok(), so callers must do it first.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Whole input converted, or false.
  bool Convert(std::string_view in, std::string& out) {
    // Puts the descriptor back in its initial state, which an earlier conversion that stopped
    // midway may have left changed.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string src(in);
    char* in_ptr = src.data();
    std::size_t in_left = src.size();
    // Four bytes for each input byte cover a single-byte charset widened to UCS-4. Should the
    // result not fit, iconv reports an error, Convert returns false and out is left untouched.
    std::vector<char> buf(in.size() * 4 + 16);
    char* out_ptr = buf.data();
    std::size_t out_left = buf.size();
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return false;
    out.assign(buf.data(), static_cast<std::size_t>(out_ptr - buf.data()));
    return true;
  }

 private:
  iconv_t cd_;
};

struct Conversion {
  char kind;  // the conversion letter after '%', 0 for a literal character
  bool no_pad;
  std::string literal;
};

// Splits a strftime format into conversions and literal text, expanding the
// composite time conversions so that the hours can be found.
std::vector<Conversion> Tokenize(std::string_view fmt, std::string_view ampm_fmt, int depth = 0) {
  std::vector<Conversion> out;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    // A '%' that ends the format has no letter after it and is kept as literal text.
    if (fmt[i] != '%' || i + 1 >= fmt.size()) {
      out.push_back({0, false, std::string(1, fmt[i])});
      continue;
    }
    ++i;
    bool no_pad = false;
    while (i < fmt.size() && (fmt[i] == '-' || fmt[i] == '_' || fmt[i] == '0' || fmt[i] == '^' || fmt[i] == '#' ||
                              fmt[i] == 'E' || fmt[i] == 'O')) {
      // In glibc '-' drops the padding and '_' pads with spaces; either way the hour has no
      // leading zero.
      if (fmt[i] == '-' || fmt[i] == '_') no_pad = true;
      ++i;
    }
    if (i >= fmt.size()) break;
    const char c = fmt[i];
    std::string_view sub;
    if (c == 'T') sub = "%H:%M:%S";
    else if (c == 'R') sub = "%H:%M";
    else if (c == 'r') sub = ampm_fmt.empty() ? std::string_view("%I:%M:%S %p") : ampm_fmt;
    // "%T" becomes H, ":", M, ":", S. The inner call gets a fixed 12-hour format, so a locale
    // whose own 12-hour format holds %r still comes to an end; the depth limit bounds it as well.
    if (!sub.empty() && depth < 2) {
      auto inner = Tokenize(sub, "%I:%M:%S %p", depth + 1);
      out.insert(out.end(), inner.begin(), inner.end());
    } else if (c == '%') {
      out.push_back({0, false, "%"});
    } else {
      out.push_back({c, no_pad, {}});
    }
  }
  return out;
}

}  // namespace

std::string ToCp1251(std::string_view text, std::string_view codeset) {
  // iconv reads the locale's charset, whatever it is; Windows-1251 itself is the shared table.
  const std::string from = codeset.empty() ? std::string("UTF-8") : std::string(codeset);
  // UCS-4 is built into glibc's iconv; UTF-32 would load a module of its own at start-up.
  Iconv to_wide("UCS-4LE", from.c_str());
  std::string wide;
  if (!to_wide.ok() || !to_wide.Convert(text, wide)) {
    // Unreadable input: keep what is plain ASCII.
    std::string out;
    for (char c : text) out += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return out;
  }
  std::string out;
  for (std::size_t i = 0; i + 4 <= wide.size(); i += 4) {
    char32_t cp = 0;
    // The lowest byte comes first, so the loop runs from the highest down: 35 04 00 00 gives
    // 0x0435.
    for (std::size_t b = 4; b-- > 0;) cp = (cp << 8) | static_cast<unsigned char>(wide[i + b]);
    const int byte = ToCp1251(cp);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string ToTerminal(std::string_view utf8) {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) return std::string(utf8);
  // Copied into a string because the pointer from nl_langinfo_l may not outlive freelocale.
  const std::string codeset = nl_langinfo_l(CODESET, loc);
  freelocale(loc);
  // The C locale's ASCII says nothing of the terminal: UTF-8 there, as Qt writes it.
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return std::string(utf8);
  Iconv to_terminal((codeset + "//TRANSLIT").c_str(), "UTF-8");
  std::string out;
  return to_terminal.ok() && to_terminal.Convert(utf8, out) ? out : std::string(utf8);
}

TTimeFormat ParseTimeFormat(std::string_view t_fmt, std::string_view t_fmt_ampm, std::string_view am,
                            std::string_view pm, std::string_view codeset) {
  TTimeFormat f;
  const auto tokens = Tokenize(t_fmt, t_fmt_ampm);
  // tokens.size() stands for "not found" in both positions.
  std::size_t hour_at = tokens.size();
  std::size_t marker_at = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const char k = tokens[i].kind;
    if (hour_at == tokens.size() && (k == 'H' || k == 'k' || k == 'I' || k == 'l')) {
      hour_at = i;
      f.twelve_hour = (k == 'I' || k == 'l');
      f.leading_zero = (k == 'H' || k == 'I') && !tokens[i].no_pad;
    }
    if (marker_at == tokens.size() && (k == 'p' || k == 'P')) marker_at = i;
  }
  f.marker_first = marker_at < hour_at;

  // The separator is whatever single character follows the hours.
  std::string sep_text;
  // Literals were split into single bytes, so they are gathered before conversion; a multibyte
  // character converted bytewise would be lost. Without an hour the loop does not run and ':'
  // stays.
  for (std::size_t i = hour_at + 1; i < tokens.size() && tokens[i].kind == 0; ++i) sep_text += tokens[i].literal;
  if (!sep_text.empty()) {
    const std::string ansi = ToCp1251(sep_text, codeset);
    // "%H.%M" gives '.'; a space after the hours leaves the default ':'.
    if (!ansi.empty() && ansi[0] != ' ') f.separator = ansi[0];
  }
  if (f.twelve_hour) {
    f.am = ToCp1251(am, codeset);
    f.pm = ToCp1251(pm, codeset);
  }
  return f;
}

TTimeFormat TimeFormatOfLocale(std::string_view name) {
  const std::string wanted = name.empty() ? EnvironmentTimeLocale() : std::string(name);
  // One name serves all categories, so the strings and the CODESET used to decode them come from
  // the same locale.
  locale_t loc = newlocale(LC_ALL_MASK, wanted.c_str(), static_cast<locale_t>(nullptr));
  if (!loc) loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (!loc) return {};
  TTimeFormat f = ParseTimeFormat(nl_langinfo_l(T_FMT, loc), nl_langinfo_l(T_FMT_AMPM, loc), nl_langinfo_l(AM_STR, loc),
                                  nl_langinfo_l(PM_STR, loc), nl_langinfo_l(CODESET, loc));
  // The locale can go now, as f holds its own converted strings.
  freelocale(loc);
  return f;
}

}  // namespace veliron
