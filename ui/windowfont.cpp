#include "windowfont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <optional>

#include "ansi.h"
#include "errorbox.h"
#include "helptext.h"
#include "numbering.h"
#include "pictures.h"

using namespace Qt::StringLiterals;

namespace {

// Narrow faces in the order they are tried, the one the layout is drawn for first.
// Liberation Sans Narrow and Nimbus Sans Narrow share Arial Narrow's widths, so the
// texts fit at 11 px; Liberation's hinting is made for the screen and its line
// (ascent and descent) keeps within the 13 px pitch, where Nimbus's takes 16 px.
// DejaVu Sans Condensed is a fifth wider and needs a smaller size.
constexpr QStringView kNarrowFaces[] = {u"PT Sans Narrow", u"Liberation Sans Narrow", u"Nimbus Sans Narrow",
                                        u"DejaVu Sans Condensed"};

// The family a font is drawn in, less the foundry that Qt adds where two foundries
// give one family ("Nimbus Sans Narrow [urw]").
QString DrawnFamily(const QFont& font) {
  const QString family = QFontInfo(font).family();
  return family.left(family.indexOf(u" ["));
}

// Every character of the program's own texts, each once.
QString ProgramCharacters() {
  QString all = FromAnsi(veliron::InstructionsText());
  for (const std::string& line : veliron::HelpLines()) all += FromAnsi(line);  // the readings too
  for (std::int32_t coin : {0, 1}) all += FromAnsi(veliron::CoinCaption(coin));
  all += ProgramTitle() + u"\"НачатьДалееРезультатСначалаСправкаВыход"_s;
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  all.remove(u'\n');
  all.remove(u'\t');
  return all;
}

// Whether `family` is installed and draws every character of `chars` itself, bold too.
bool DrawsAll(QFont font, const QString& family, const QString& chars) {
  font.setFamily(family);
  if (DrawnFamily(font) != family.left(family.indexOf(u" ["))) return false;
  for (const bool bold : {false, true}) {
    font.setBold(bold);
    const QFontMetrics metrics(font);
    if (!std::all_of(chars.begin(), chars.end(), [&](QChar c) { return metrics.inFont(c); })) return false;
  }
  return true;
}

// The widest line of the instructions and the readings, the widest texts the main window shows.
qreal WidestLine(const QFont& font) {
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  const auto measure = [&](std::string_view text) {
    for (const QString& line : FromAnsi(text).split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  };
  measure(veliron::InstructionsText());
  for (std::int32_t k = 1; k <= veliron::kReadingCount; ++k) measure(veliron::readingtext(k));
  return widest;
}

// The first face of these that draws every character: the narrow ones, the desktop's
// sans-serif, any sans-serif, any face at all. One face for every line, where Qt's
// own fallback would borrow the letters that one face lacks from another.
std::optional<QString> ChooseFamily(const QFont& font, const QString& desktop) {
  const QString chars = ProgramCharacters();
  QStringList families;
  for (const QStringView face : kNarrowFaces) families << face.toString();
  families << desktop;
  QStringList others;
  for (const QString& family : QFontDatabase::families(QFontDatabase::Cyrillic))
    if (!QFontDatabase::isFixedPitch(family)) others << family;
  std::stable_partition(others.begin(), others.end(), [](const QString& f) { return f.contains(u"Sans"); });
  families << others;
  for (const QString& family : families)
    if (DrawsAll(font, family, chars)) return family;
  return std::nullopt;
}

QFont ChooseWindowFont() {
  QFont font;
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  // The face's own widths whatever hinting the desktop asks for: the lines and the
  // help's tables are measured in them.
  font.setHintingPreference(QFont::PreferVerticalHinting);
  // Every character of the program's texts is in the chosen face: no fallback to look up.
  font.setStyleStrategy(QFont::NoFontMerging);
  const QString preferred = kNarrowFaces[0].toString();
  font.setFamily(preferred);
  if (DrawnFamily(font) == preferred) return font;
  QFont desktop = font;
  desktop.setFamily(u"sans-serif"_s);
  if (const auto family = ChooseFamily(font, DrawnFamily(desktop))) {
    font.setFamily(*family);
  } else {  // no face has them all: the desktop's, with Qt's fallback for the rest
    font = desktop;
    font.setStyleStrategy(QFont::PreferDefault);
  }
  // Another face: the texts must still fit between x 8 and the window's right edge.
  constexpr qreal kRoom = 389;
  while (font.pixelSize() > 6 && WidestLine(font) > kRoom) font.setPixelSize(font.pixelSize() - 1);
  return font;
}

}  // namespace

QFont WindowFont() {
  static const QFont font = ChooseWindowFont();
  return font;
}

bool WindowFontIsDesigned() { return DrawnFamily(WindowFont()) == kNarrowFaces[0]; }
