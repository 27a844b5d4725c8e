#include "commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

#include <cerrno>
#include <cstdio>

#include "application.h"
#include "desktop.h"

using namespace Qt::StringLiterals;

namespace {

// The options QGuiApplication, QApplication and the X11 platform take for themselves
// (with one dash or two); those with a name for their value take one.
struct TQtOption {
  const char* name;
  const char* value;
};
// clang-format off
constexpr TQtOption kQtOptions[] = {
    {"platform", "name"},      {"platformpluginpath", "path"}, {"platformtheme", "name"}, {"plugin", "name"},
    {"qwindowgeometry", "geometry"}, {"geometry", "geometry"}, {"qwindowtitle", "title"},  {"title", "title"},
    {"qwindowicon", "icon"},   {"icon", "icon"},               {"session", "id"},          {"style", "name"},
    {"stylesheet", "file"},    {"display", "display"},         {"name", "name"},           {"visual", "id"},
    {"qmljsdebugger", "port"}, {"reverse", nullptr},           {"widgetcount", nullptr},   {"testability", nullptr},
    {"sync", nullptr},         {"nograb", nullptr},            {"dograb", nullptr},
};
// clang-format on

// Its words are Qt's where Qt has them, so that they come in Russian with Qt's own.
struct TCommandLine {
  QCommandLineParser parser;
  QCommandLineOption help{{u"h"_s, u"help"_s},
                          QCoreApplication::translate("QCommandLineParser", "Displays help on commandline options.")};
  QCommandLineOption version{{u"v"_s, u"version"_s},
                             QCoreApplication::translate("QCommandLineParser", "Displays version information.")};

  TCommandLine() {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);  // -platform, as Qt takes it
    parser.setApplicationDescription(
        u"Велирон: гадание по Книге перемен на трех монетах. Открывает окно; всё остальное в нем и в его справке.\n"
        "Кроме этих параметров программа принимает только стандартные параметры Qt (-platform, -style и другие)."_s);
    parser.addOption(help);
    parser.addOption(version);
    for (const TQtOption& qt : kQtOptions) {
      QCommandLineOption option(QString::fromLatin1(qt.name));
      if (qt.value) option.setValueName(QString::fromLatin1(qt.value));
      option.setFlags(QCommandLineOption::HiddenFromHelp);
      parser.addOption(option);
    }
  }

  // True where the program is to start as usual.
  bool Start(const QStringList& arguments) {
    return parser.parse(arguments) && !parser.isSet(help) && !parser.isSet(version) &&
           parser.positionalArguments().isEmpty();
  }
};

// An argument echoed back whole could fill the terminal.
QString Echoed(const QString& text) {
  constexpr qsizetype kReadable = 80;
  return text.size() <= kReadable ? text : text.left(kReadable) + u'…';
}

// Why a write failed, in the program's words, as the C library's may be in another language or charset.
QString WriteError(int error) {
  switch (error) {
    case ENOSPC: return u"на устройстве нет места"_s;
    case EBADF: return u"вывод закрыт"_s;
    default: return u"ошибка ввода-вывода %1"_s.arg(error);
  }
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;  // the usual start pays for nothing here
  // Told before the application opens any file in its place.
  const bool output_open = OutputOpen();
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (TCommandLine().Start(arguments)) return std::nullopt;

  // An answer, or a refusal: told in Qt's Russian words where they are installed. A bare
  // core application needs no display.
  const QCoreApplication application(argc, argv);
  QTranslator qt_words;
  if (LoadQtWords(qt_words)) QCoreApplication::installTranslator(&qt_words);
  TCommandLine line;
  const auto refuse = [](const QString& why) {
    TellUser(stderr, u"veliron: "_s + why + u'\n');
    return 2;
  };
  // As the shell's own tools: an answer that could not be written is a failure, said so.
  const auto answer = [output_open](const QString& text) {
    if (output_open && TellUser(stdout, text)) return 0;
    TellUser(stderr, u"veliron: ответ не записан: %1\n"_s.arg(WriteError(output_open ? errno : EBADF)));
    return 1;
  };
  if (!line.parser.parse(arguments)) return refuse(Echoed(line.parser.errorText()));
  if (line.parser.isSet(line.help)) return answer(line.parser.helpText());
  if (line.parser.isSet(line.version)) return answer(u"veliron %1\n"_s.arg(QLatin1String(VELIRON_VERSION)));
  return refuse(u"лишний аргумент «%1»: программа не открывает файлов и не принимает других аргументов"_s.arg(
      Echoed(line.parser.positionalArguments().constFirst())));
}
