#include "application.h"

#include <QAccessible>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>

#include "accessibility.h"
#include "desktop.h"
#include "errorbox.h"
#include "windowfont.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // An ASCII name, so that the window's class matches the desktop entry. No
  // display name: Qt would append it to window titles that do not end with it.
  setApplicationName(QStringLiteral("Veliron"));
  setDesktopFileName(QStringLiteral("org.veliron.Veliron"));
  // The interface is Russian whatever the user's locale, Qt's own words too.
  if (LoadQtWords(qt_words_)) installTranslator(&qt_words_);
  // One face for the whole program, the error box and the help text's document included.
  AddOwnFaces();
  setFont(WindowFont());
  QAccessible::installFactory(ProgramAccessibility);
  InstallBusRepairs();
}

TApplication::~TApplication() {
  RemoveBusRepairs();
  QAccessible::removeFactory(ProgramAccessibility);
}

bool LoadQtWords(QTranslator& words) {
  return words.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void TApplication::SetIcon() {
  if (!windowIcon().isNull()) return;
  // The sizes a window manager draws a window's own icon at (title bar, task list,
  // window switcher); docks and menus take the larger theme icons that the desktop
  // entry names.
  QIcon icon;
  for (const int size : {48, 64}) icon.addFile(QStringLiteral(":/icons/veliron-%1.png").arg(size), QSize(size, size));
  setWindowIcon(icon);
}

// Every event's handlers, under the one guard; the event may be a paint.
bool TApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = true;  // also where its handler failed
  Guard([&] { handled = QApplication::notify(receiver, event); }, ReportError::AfterPaint);
  return handled;
}
