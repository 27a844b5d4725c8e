// Opening the help window up to its first painted frame, against a bare dialog
// that shows the same lines in a plain text box; one process, alternating.
//
//   bench_help [ROUNDS]

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Unit2.h"
#include "application.h"
#include "bare_help.h"
#include "first_paint.h"
#include "helptext.h"
#include "offscreen.h"
#include "stats.h"

namespace {

int HelpLineCount() {
  static const int count = static_cast<int>(veliron::HelpLines().size());
  return count;
}

// The first frame must hold the text box with every line; anything else is a
// failed measurement. Checked after the clock has stopped.
bool FrameHoldsText(bool painted, const TFirstPaint& box_paint, const QPlainTextEdit* box, const char* what) {
  if (!painted) {
    std::cerr << what << ": no frame painted\n";
    return false;
  }
  if (!box_paint.Seen() || box->document()->blockCount() != HelpLineCount()) {
    std::cerr << what << ": the first frame lacks the text (" << box->document()->blockCount() << " lines)\n";
    return false;
  }
  return true;
}

// The real help window, as the help button makes it; nanoseconds to its first frame.
qint64 OpenHelp(bool& ok) {
  QElapsedTimer clock;
  clock.start();
  auto help = std::make_unique<TForm2>();
  help->setWindowTitle(QStringLiteral("\"Велирон\""));
  const TFirstPaint& window_paint = *new TFirstPaint(help.get());
  const TFirstPaint& box_paint = *new TFirstPaint(help->Memo1->viewport());
  help->show();
  const bool painted = WaitForFirstPaint(window_paint);
  const qint64 ns = clock.nsecsElapsed();
  ok = FrameHoldsText(painted, box_paint, help->Memo1, "help window");
  help->close();
  return ns;
}

// The floor: a dialog and a plain text box of the same size and the same lines.
qint64 OpenBare(bool& ok) {
  QElapsedTimer clock;
  clock.start();
  auto dialog = std::make_unique<QDialog>();
  QPlainTextEdit* box = BuildBareHelp(*dialog);
  const TFirstPaint& window_paint = *new TFirstPaint(dialog.get());
  const TFirstPaint& box_paint = *new TFirstPaint(box->viewport());
  dialog->show();
  const bool painted = WaitForFirstPaint(window_paint);
  const qint64 ns = clock.nsecsElapsed();
  ok = FrameHoldsText(painted, box_paint, box, "bare dialog");
  dialog->close();
  return ns;
}

// Closed windows leave work behind; it is done here, outside the clock.
void Settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

double MedianMs(const std::vector<qint64>& ns) { return Median(std::vector<double>(ns.begin(), ns.end())) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenPlatform();
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  if (rounds < 1) return 2;
  TApplication application(argc, argv);
  std::cout << "qt " << qVersion() << "\n";

  bool ok = true;
  std::vector<qint64> help_ns;
  std::vector<qint64> bare_ns;
  // The first rounds load fonts and fill caches that every later opening finds warm.
  for (int i = 0; i < 10 && ok; ++i) {
    OpenHelp(ok);
    Settle();
    if (ok) OpenBare(ok);
    Settle();
  }
  for (int i = 0; i < rounds && ok; ++i) {
    const bool help_first = i % 2 == 0;
    for (int turn = 0; turn < 2 && ok; ++turn) {
      if ((turn == 0) == help_first) help_ns.push_back(OpenHelp(ok));
      else bare_ns.push_back(OpenBare(ok));
      Settle();
    }
  }
  if (!ok) return 1;

  const double help_ms = MedianMs(help_ns);
  const double bare_ms = MedianMs(bare_ns);
  std::cout << "help window: " << rounds << " openings, median " << Fixed(help_ms, 3) << " ms, min "
            << Fixed(static_cast<double>(*std::min_element(help_ns.begin(), help_ns.end())) / 1e6, 3) << " ms\n";
  std::cout << "bare dialog: " << rounds << " openings, median " << Fixed(bare_ms, 3) << " ms, min "
            << Fixed(static_cast<double>(*std::min_element(bare_ns.begin(), bare_ns.end())) / 1e6, 3) << " ms\n";
  std::cout << "FIG\twindow\thelp window to its first frame, ms, median of " << rounds << "\t" << Fixed(help_ms, 3)
            << "\t" << Fixed(bare_ms, 3) << "\n";
  return 0;
}
