#pragma once
// The application object: an error raised in any handler ends that handler and
// is shown in the standard error box; the program goes on.

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTranslator>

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

 private:
  QTranslator qt_words_;  // Qt's own texts (menus, buttons) in Russian
};

// Keeps a window as its form gives it: its outer size, frame included, is `outer`
// once the platform tells the frame (a window manager tells it only after
// mapping; at a scale that splits the frame's pixels, within a pixel); it stands
// at `designed` where that fits the screen; and a maximise request, from
// wherever, is undone.
void KeepWindow(QWidget* window, QPoint designed, QSize outer);

// Where a window's frame goes: its designed place, moved by the least amount that
// brings it inside the available area; a frame larger than the area keeps its top
// left corner inside.
QPoint PlaceOnScreen(const QRect& frame, const QRect& available);

// The window font: 11 px (8 points at 96 pixels an inch), a narrow free sans-serif with
// good Cyrillic. Without the face the layout is drawn for, another narrow one,
// made smaller where the widest text would not fit the window.
QFont WindowFont();
