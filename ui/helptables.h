#pragma once
// The help text's two tables, spaced for the face they are shown in.

#include <QFont>
#include <QStringList>

// The help lines with the trigram chart and the hexagram grid re-spaced so that
// they line up in `font`; only runs of spaces change. Throws std::runtime_error,
// naming the line, where the tables are not of their form.
QStringList AlignHelpTables(QStringList lines, const QFont& font);
