#include "ansi.h"

#include <QByteArray>
#include <QHash>

#include "cp1251.h"
#include "prose.h"

namespace {

// The program shows some 70 texts (the readings, the instructions, the captions);
// handing a label the same shared string as before spares comparing a reading.
template <typename Make>
QString Cached(QHash<QByteArray, QString>& table, std::string_view text, Make&& make) {
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  if (const auto it = table.constFind(bytes); it != table.constEnd()) return *it;
  QString s = make(text);
  if (table.size() >= 128) table.clear();  // only the program's own texts come here
  table.insert(bytes, s);
  return s;
}

QString Decode(std::string_view text) {
  QString s = QString::fromStdU16String(veliron::FromCp1251(text));
  s.replace(u'\r', u'\n');
  return s;
}

}  // namespace

QString FromAnsi(std::string_view text) {
  static QHash<QByteArray, QString> decoded;
  return Cached(decoded, text, Decode);
}

QString SpokenAnsi(std::string_view text) {
  static QHash<QByteArray, QString> spoken;
  return Cached(spoken, text, [](std::string_view t) { return Decode(veliron::Spoken(t)); });
}
