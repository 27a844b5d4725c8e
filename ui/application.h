#pragma once
// The application object: an error raised in any handler ends that handler and
// is shown in the standard error box; the program goes on.

#include <QApplication>
#include <QString>

#include <exception>

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;

  // Runs a handler; an error it raises ends it and is shown in the error box.
  // Errors must not unwind through the toolkit's own frames, which do not expect them.
  // A handler that runs while painting has its box opened once the paint is over.
  enum class Report { Now, AfterPaint };
  template <typename Handler>
  static void Guard(Handler&& handler, Report when = Report::Now) noexcept {
    try {
      handler();
    } catch (const std::exception& e) {
      const QString message = QString::fromUtf8(e.what());
      if (when == Report::Now) ShowException(message);
      else ShowExceptionLater(message);
    }
  }

  // The standard error box: the message with a full stop, the program's title.
  static void ShowException(const QString& message);
  static void ShowExceptionLater(const QString& message);
  static QString Title();
  // Decoding the icon would hold up the first frame, so the main window asks for it after.
  static void SetIcon();
};

// Sizes a window so that its outer size, frame included, is `outer` once the
// platform tells the frame (a window manager tells it only after mapping).
void KeepOuterSize(QWidget* window, QSize outer);

// The window font: 8 points at 96 pixels an inch, a free sans-serif with good Cyrillic.
QFont WindowFont();
