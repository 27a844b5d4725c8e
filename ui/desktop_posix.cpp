#include "desktop.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "system_platform.h"

// The system's own fonts and platform settings are the ones the layout is drawn for.
void PrepareDesktop() {}
void AddOwnFaces() {}

bool TellUser(std::FILE* stream, const QString& text) {
  const std::string bytes = veliron::ToTerminal(text.toStdString());
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0;
}

// Closed, the next file opened would take its place.
bool OutputOpen() { return fcntl(STDOUT_FILENO, F_GETFD) != -1; }
