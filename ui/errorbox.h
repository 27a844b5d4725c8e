#pragma once
// An error raised in any handler ends that handler and is shown in the standard
// error box; the program goes on.

#include <QString>

#include <exception>

// The program's title, the error box's caption among others.
QString ProgramTitle();

// The standard error box: the message with a full stop, the program's title.
void ShowException(const QString& message);
// The same once the event loop is back, for an error met while painting.
void ShowExceptionLater(const QString& message);

// Runs a handler; an error it raises ends it and is shown in the error box. The one
// place that catches: the application runs every event through it, and a handler that
// a widget's signal or an event filter runs goes through it where it is connected,
// since Qt's Gui and Widgets libraries are built without exceptions and an error
// unwinding through their frames skips their clean-up (a failed click left a guarded
// pointer and an event point behind). A handler that runs while painting has its box
// opened once the paint is over.
enum class ReportError { Now, AfterPaint };
template <typename Handler>
void Guard(Handler&& handler, ReportError when = ReportError::Now) noexcept {
  try {
    handler();
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    if (when == ReportError::Now) ShowException(message);
    else ShowExceptionLater(message);
  }
}
