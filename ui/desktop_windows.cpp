#include "desktop.h"

#include <windows.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

using namespace Qt::StringLiterals;

void PrepareDesktop() {
  // Windows' own font engines draw the narrow face's spaces narrower than its
  // metrics say, so the help's tables would lose their columns; FreeType draws
  // it as on Linux, where the layout is measured.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
}

void AddOwnFaces() {
  // Windows has no PT Sans Narrow: the program carries it, in fonts\ beside itself.
  const QDir fonts(QCoreApplication::applicationDirPath() + u"/fonts"_s);
  for (const QString& file : fonts.entryList({u"*.ttf"_s}, QDir::Files, QDir::Name))
    QFontDatabase::addApplicationFont(fonts.filePath(file));
}

bool TellUser(std::FILE* stream, const QString& text) {
  const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  const auto wide = reinterpret_cast<const wchar_t*>(text.utf16());
  const auto length = static_cast<DWORD>(text.size());
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN) {
    // A program for the desktop has no console of its own: the words go in a box.
    const UINT icon = stream == stderr ? MB_ICONERROR : MB_ICONINFORMATION;
    return MessageBoxW(nullptr, wide, L"Велирон", MB_OK | icon) != 0;
  }
  DWORD mode = 0;
  DWORD written = 0;
  bool whole = false;
  if (GetConsoleMode(handle, &mode)) {
    whole = WriteConsoleW(handle, wide, length, &written, nullptr) && written == length;
  } else {
    // A file or a pipe: UTF-8, which every reader of a redirected stream takes today.
    const QByteArray bytes = text.toUtf8();
    whole = WriteFile(handle, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == static_cast<DWORD>(bytes.size());
    if (!whole) errno = GetLastError() == ERROR_DISK_FULL ? ENOSPC : EIO;
  }
  return whole;
}

// Where the output is missing, TellUser shows a box instead.
bool OutputOpen() { return true; }
