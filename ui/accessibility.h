#pragma once
// What a screen reader gets through the desktop's accessibility bus, where Qt
// alone falls short: the main window's role, the controls' names, a voice for each
// press and the greeting at start-up, and the events its bridge sends incompletely
// or with the wrong payload.

#include <QString>
#include <QWidget>

#include <functional>

#include "view.h"

class QAbstractButton;
class QAccessibleInterface;

// The line a screen reader is told; its name is the line last said.
class TNotice : public QWidget {
  Q_OBJECT

 public:
  explicit TNotice(QWidget* parent);
};

// Says a line to assistive technology without being seen: through Qt's own
// announcement where Qt has it (6.8 on), else as a notice in a status bar, both
// of no size, that Tab never reaches: Orca 43 says a status bar's notice without
// naming its role first, which would cost a second a line. The notice's name is
// the line last said on every version. One kept hidden is shown at its first line
// where Qt has no announcement of its own.
class TAnnouncer : public QWidget {
  Q_OBJECT

 public:
  explicit TAnnouncer(QWidget* parent);
  void Announce(const QString& text);
  TNotice* Notice() const { return notice_; }
  // Says `text` once, when the window is first active: after the screen reader has
  // said the window and its focused button, which that same activation tells it.
  void Greet(QWidget* text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TNotice* notice_;
  QWidget* greeting_ = nullptr;
};

// What the main button does under each of its captions, for a screen reader.
QString ButtonDescription(const QString& caption);

// What a screen reader says of each control of the main window, its three buttons
// included; a label's own name is its text, or the spoken form of it. A name
// reads as words: a colon would be named aloud.
void DescribeControls(const std::function<QWidget*(veliron::TViewControl)>& control, QAbstractButton* start,
                      QAbstractButton* exit, QAbstractButton* help);

// The interfaces of the program's own classes where Qt's would give the wrong role
// (the main window, the picture boxes, the announcer); the application installs it
// as an accessibility factory.
QAccessibleInterface* ProgramAccessibility(const QString& class_name, QObject* object);

// What a screen reader hears after a press, from what the press showed: the lines
// drawn, after the sixth toss with the number of the hexagram built (`hexagram`, 0
// before), then the coins left to right (unless `coins` is false); or the reading or
// the instructions as they are spoken. Empty when the press showed none of them.
QString PressAnnouncement(const std::function<bool(veliron::TViewControl)>& shown,
                          const std::function<QWidget*(veliron::TViewControl)>& control, std::int32_t hexagram,
                          bool coins = true);

// Mends what Qt's AT-SPI bridge sends, on the versions where it falls short: a name
// or description change carries the new text (before 6.8), and showing or hiding a
// control also changes its "visible" state. Installed for the application's lifetime.
void InstallBusRepairs();
void RemoveBusRepairs();
