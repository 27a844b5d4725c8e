/*
 * Turns plain Return or Enter into a click; other keys go to QPushButton.
 */
#include "button.h"

#include <QKeyEvent>

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
  setAutoDefault(false);
  setDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter carries KeypadModifier, so that bit is masked out.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
    // A held key clicks once; its repeats are swallowed.
    if (!event->isAutoRepeat()) click();
    return;
  }
  QPushButton::keyPressEvent(event);
}
