#pragma once
// The baselines' font: the program's window face, so that loading it costs both
// the same. Kept in step with WindowFont() by hand: the baselines link Qt alone.

#include <QFont>
#include <QStringList>

inline QFont BareFont() {
  QFont font;
  font.setFamilies({QStringLiteral("PT Sans Narrow"), QStringLiteral("PT Sans"), QStringLiteral("sans-serif")});
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  return font;
}
