#pragma once
// The application object: the program's name and icon, Qt's own words in Russian,
// one face for every window, and every event under the guard that shows an error
// its handler let through.

#include <QApplication>
#include <QString>
#include <QTranslator>

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;

  // Decoding the icon would hold up the first frame, so the main window asks for it after.
  static void SetIcon();

 private:
  QTranslator qt_words_;  // Qt's own texts (menus, buttons) in Russian
};

// Qt's own words (menus, buttons, the command line's) in Russian; false where their
// file is not installed (its package is only recommended), and Qt's English stays.
bool LoadQtWords(QTranslator& words);
