#pragma once
// The help window in stock widgets: a plain dialog with the help's lines in a
// plain text box, at the real one's size. The box is returned for watching.

#include <QDialog>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QStringList>

#include "helptext.h"

inline QPlainTextEdit* BuildBareHelp(QDialog& dialog) {
  auto* box = new QPlainTextEdit(&dialog);
  QStringDecoder decoder("windows-1251");
  QStringList lines;
  for (const auto& line : veliron::HelpLines()) lines << decoder.decode(QByteArrayView(line));
  box->setPlainText(lines.join(u'\n'));
  dialog.resize(411, 637);
  box->setGeometry(5, 0, 398, 561);
  return box;
}
