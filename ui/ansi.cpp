#include "ansi.h"

#include <QByteArray>
#include <QHash>

#include "cp1251.h"

QString FromAnsi(std::string_view text) {
  // The program shows some 70 texts (the readings, the instructions, the captions);
  // handing a label the same shared string as before spares comparing a reading.
  static QHash<QByteArray, QString> decoded;
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  if (const auto it = decoded.constFind(bytes); it != decoded.constEnd()) return *it;
  QString s = QString::fromStdU16String(veliron::FromCp1251(text));
  s.replace(u'\r', u'\n');
  if (decoded.size() >= 128) decoded.clear();  // only the program's own texts come here
  decoded.insert(bytes, s);
  return s;
}
