#include "ansi.h"

#include <QByteArray>
#include <QHash>
#include <QStringDecoder>

#include <stdexcept>

QString FromAnsi(std::string_view text) {
  static QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
  if (!decoder.isValid()) throw std::runtime_error("Qt has no Windows-1251 codec (it needs ICU)");
  // The captions come from a small fixed set; decoding a reading costs more than its press.
  static QHash<QByteArray, QString> decoded;
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  if (const auto it = decoded.constFind(bytes); it != decoded.constEnd()) return *it;
  QString s = decoder.decode(bytes);
  s.replace(u'\r', u'\n');
  if (decoded.size() > 1024) decoded.clear();  // never more than the program's own texts, but bounded all the same
  decoded.insert(bytes, s);
  return s;
}
