#include "ansi.h"

#include <QByteArray>
#include <QHash>

#include "cp1251.h"

QString FromAnsi(std::string_view text) {
  // The captions come from a small fixed set; decoding a reading costs more than its press.
  static QHash<QByteArray, QString> decoded;
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  if (const auto it = decoded.constFind(bytes); it != decoded.constEnd()) return *it;
  QString s = QString::fromStdU16String(veliron::FromCp1251(text));
  s.replace(u'\r', u'\n');
  if (decoded.size() > 1024) decoded.clear();  // never more than the program's own texts, but bounded all the same
  decoded.insert(bytes, s);
  return s;
}
