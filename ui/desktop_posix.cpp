#include "desktop.h"

// The system's own fonts and platform settings are the ones the layout is drawn for.
void PrepareDesktop() {}
void AddOwnFaces() {}

bool TellUser(const QString& text, std::FILE* stream) {
  const QByteArray bytes = text.toLocal8Bit();
  return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream) ==
             static_cast<std::size_t>(bytes.size()) &&
         std::fflush(stream) == 0;
}
