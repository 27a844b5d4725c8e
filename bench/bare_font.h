#pragma once
// The baselines' font: the program's window face, chosen the same way where it
// is installed, so that loading it costs both the same. Kept in step with
// WindowFont() by hand: the baselines link no program window code. Call after
// the application.

#include <QFont>
#include <QFontInfo>
#include <QString>

inline QFont BareFont() {
  QFont font;
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  font.setHintingPreference(QFont::PreferVerticalHinting);
  font.setFamily(QStringLiteral("PT Sans Narrow"));
  if (QFontInfo(font).family() == font.family()) font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}
