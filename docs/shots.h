#pragma once
// A window's picture that carries its layout, and the comparison of two such
// pictures where Qt draws glyphs or scroll bars a little differently.

#include <QImage>
#include <QString>

class QWidget;

namespace veliron::shots {

// The window rendered, with the layout of its visible controls in the picture's
// "Layout" text: per control what it is, where it is, and what it shows.
QImage Shot(QWidget* window);

struct TVerdict {
  bool alike = false;
  QString why;  // what differs, or how close the texts came
};

// Alike when both layouts are the same, every pixel outside texts and scroll bars
// is the same, and what differs in a text are patches of a diacritic mark's size
// (a mark drawn a little higher), not a glyph moved or changed.
TVerdict Compare(const QImage& reference, const QImage& rendered);

}  // namespace veliron::shots
