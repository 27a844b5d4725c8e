/*
 * Shows error text in a modal box, directly or from a zero-delay timer.
 */
#include "errorbox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

QString ProgramTitle() { return QStringLiteral("Велирон"); }

void ShowExceptionLater(const QString& message) {
  // Captured by copy: the caller's string may be gone by then.
  QTimer::singleShot(0, qApp, [message] { ShowException(message); });
}

void ShowException(const QString& message) {
  QString text = message;
  if (!text.endsWith(u'.')) text += u'.';
  QMessageBox box(QMessageBox::Critical, ProgramTitle(), text, QMessageBox::Ok);
  // Otherwise tags in a message could be rendered as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}
