#pragma once
// The command line: --help and --version answered without a window or a display,
// anything else the program does not know refused; Qt's own options (-platform,
// -style, -display and the like) are left to Qt.

#include <cstdio>
#include <optional>

class QString;

// The exit status where the command line is answered or refused, after printing the
// answer or one line of refusal; nothing where the program is to start.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// Writes text in the terminal's own encoding; false where it was not written whole.
bool WriteToTerminal(std::FILE* to, const QString& text);
