#pragma once
// How a window keeps its size and place on the screen, whatever asks it to grow.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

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
