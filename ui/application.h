#pragma once
// The application object, which shows an error that a handler let through in the
// error box, and what the two windows share: how a window keeps its size and place,
// and the window font.

#include <QApplication>
#include <QMargins>
#include <QPoint>
#include <QRect>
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

// Keeps a window as its form gives it: its outer size, frame included, is `outer`
// once the platform tells the frame (a window manager tells it only after
// mapping; at a scale that splits the frame's pixels, within a pixel), or as much
// of it as the screen's available area holds; it stands at `designed` where that
// fits the area; and a maximise request, from wherever, is undone.
// Where the screen's available area changes while the window shows, it is fitted to
// it again: at its designed size where that fits, moved by the least amount inside.
void KeepWindow(QWidget* window, QPoint designed, QSize outer);

// A kept window about to open beside a kept `owner`: once the user has moved the owner
// away from its place, its designed place moves by as much, fitted to the screen.
void KeepBeside(QWidget* window, const QWidget* owner);

// The frame the platform draws around a window, none until it tells it.
QMargins FrameMargins(const QWidget* window);

// Where a window's frame goes: its designed place, moved by the least amount that
// brings it inside the available area; a frame larger than the area keeps its top
// left corner inside.
QPoint PlaceOnScreen(const QRect& frame, const QRect& available);

// The window font: 11 px (8 points at 96 pixels an inch), a narrow free sans-serif with
// good Cyrillic. Without the face the layout is drawn for, the first other narrow one
// installed, else another face, each only if it has every character of the program's
// texts; made smaller where the widest text would not fit the window.
QFont WindowFont();
// Whether that is the face the layout and the help's tables are drawn for.
bool WindowFontIsDesigned();
