// Re-spaces the help text's trigram chart, hexagram grid and list of line positions
// in assets/help.txt so that they line up in the window font (ui/helptables.cpp tells how).
//
//   align-help-tables [--check] FILE
//
// --check writes nothing and fails if FILE is not what the tool would write.

#include <QApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop.h"
#include "helptables.h"
#include "windowfont.h"

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Fail("cannot read " + path.toStdString());
  QString text = QString::fromUtf8(file.readAll());
  if (!text.endsWith(u'\n')) Fail(path.toStdString() + ": no line end after the last line");
  text.chop(1);
  QStringList lines = text.split(u'\n');
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  AddOwnFaces();  // the window face, where the program carries it
  QStringList args = QApplication::arguments().mid(1);
  const bool check = args.removeAll(u"--check"_s) > 0;
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: align-help-tables [--check] FILE\n");
    return 2;
  }
  try {
    const QStringList before = ReadLines(args[0]);
    const QStringList after = AlignHelpTables(before, WindowFont());
    std::vector<int> changed;
    for (qsizetype i = 0; i < before.size(); ++i)
      if (before[i] != after[i]) changed.push_back(static_cast<int>(i + 1));
    if (check) {
      for (const int n : changed) std::printf("%s:%d: not aligned in the window font\n", qPrintable(args[0]), n);
      return changed.empty() ? 0 : 1;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot write " + args[0].toStdString());
    file.write((after.join(u'\n') + u'\n').toUtf8());
    std::printf("%s: %zu lines re-spaced\n", qPrintable(args[0]), changed.size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "align-help-tables: %s\n", e.what());
    return 1;
  }
}
