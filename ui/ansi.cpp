/*
 * Turns Windows-1251 text into QString through one decoder, the spoken form being made before
 * decoding.
 */
#include "ansi.h"

#include "cp1251.h"
#include "prose.h"

namespace {

QString Decode(std::string_view text) {
  QString s = QString::fromStdU16String(veliron::FromCp1251(text));
  // One for one, so CR LF would give two line breaks.
  s.replace(u'\r', u'\n');
  return s;
}

}  // namespace

QString FromAnsi(std::string_view text) { return Decode(text); }

QString SpokenAnsi(std::string_view text) { return Decode(veliron::Spoken(text)); }
