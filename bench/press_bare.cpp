// The floor for a press: the program's controls in stock widgets, shown and
// hidden and captioned as each press of a divination changes them, timed and
// repainted as press_bench.cpp times the program's own. No program code runs
// in a press here: what it costs is what Qt asks for those changes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <iostream>

#include "bare_font.h"
#include "bare_shape.h"
#include "collector.h"
#include "counting.h"
#include "cp1251.h"
#include "numbering.h"
#include "pictures.h"
#include "stats.h"

namespace {

QString Text(std::string_view ansi) {
  QString s = QString::fromStdU16String(veliron::FromCp1251(ansi));
  s.replace(u'\r', u'\n');
  return s;
}

// The main window's shape, as bench_startup_bare26 builds it, in the state the program starts in.
struct TBareWindow {
  QWidget window;
  TBareShape shape = BuildBareShape(window);
  std::array<QWidget*, 18>& images = shape.panes;  // Image1..Image18
  QLabel* reading = shape.labels[0];               // Label7
  QLabel* faces[3] = {shape.labels[1], shape.labels[2], shape.labels[3]};  // Label1..Label3
  QLabel* instructions = shape.labels[4];          // Label4
  QPushButton* button = shape.buttons[0];          // Button1
  std::int32_t step = 0;
  std::uint32_t seed = 1;

  TBareWindow() {
    window.setFont(BareFont());
    // As the program does: a grabbed pan gesture would put every event of a press through its filter.
    shape.scroll->viewport()->ungrabGesture(Qt::PanGesture);
    for (QWidget* image : images) image->hide();
    reading->hide();
    // sized once: a child without a size of its own is laid out again at every show
    for (QLabel* face : faces) {
      face->resize(60, 13);
      face->hide();
    }
    instructions->setText(Text(veliron::InstructionsText()));
    instructions->adjustSize();
    // Where the program puts its window; at the screen's corner the offscreen cursor would
    // lie inside it, and every show and hide would pay for enter and leave events.
    window.setGeometry(QRect(QPoint(476, 228), QSize(406, 327)));
  }

  bool Coin() {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 16) & 1;
  }

  // The pane of a picture control, by the program's own rules of which shows what.
  QWidget* Pane(veliron::TViewControl picture) {
    return images[static_cast<std::size_t>(static_cast<int>(picture) - static_cast<int>(veliron::ImageControl(1)))];
  }

  // One toss: the three faces and their captions, and the line of this toss.
  void Toss(int toss) {
    int heads = 0;
    for (int slot = 1; slot <= 3; ++slot) {
      const std::int32_t coin = Coin() ? 1 : 0;
      heads += coin;
      Pane(veliron::CoinPicture(slot, coin))->show();
      Pane(veliron::CoinPicture(slot, 1 - coin))->hide();
      faces[slot - 1]->setText(Text(veliron::CoinCaption(coin)));
    }
    Pane(veliron::LinePicture(toss, heads > 1))->show();
  }

  void HideBoard() {
    for (QWidget* image : images) image->hide();
    for (QLabel* face : faces) face->hide();
  }

  // What one press of the program changes, step by step.
  void Press() {
    instructions->hide();
    switch (step) {
      case 6:
        HideBoard();
        button->setText(QStringLiteral("Сначала"));
        reading->show();
        step = 7;
        return;
      case 7:
        instructions->show();
        button->setText(QStringLiteral("Далее"));
        step = 8;
        return;
      case 8:
      case 0:
        reading->hide();
        for (QLabel* face : faces) face->show();
        button->setText(QStringLiteral("Далее"));
        Toss(1);
        step = 1;
        return;
      default:
        Toss(step + 1);
        if (step == 5) {
          button->setText(QStringLiteral("Результат"));
          // The reading laid out at idle, as the program lays it out, so that what the
          // next press leaves to Qt is the showing and hiding.
          QTimer::singleShot(0, reading, [this] {
            reading->setText(Text(veliron::readingtext(static_cast<std::int32_t>(seed % 64 + 1))));
            reading->adjustSize();
          });
        }
        ++step;
        return;
    }
  }
};

void Repaint() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Under callgrind --collect-atstart=no, the timed presses alone are counted.
double TimedPress(TBareWindow& w) {
  const auto start = std::chrono::steady_clock::now();
  VELIRON_COUNT_ON;
  w.Press();
  VELIRON_COUNT_OFF;
  const auto pressed = std::chrono::steady_clock::now();
  QCoreApplication::sendPostedEvents();
  Repaint();
  return std::chrono::duration<double>(pressed - start).count();
}

// As BM_PressAtStep: the press made at one step, the others between made and repainted.
void BM_BarePressAtStep(benchmark::State& state) {
  const auto step = static_cast<std::int32_t>(state.range(0));
  TBareWindow w;
  w.window.show();
  for (int i = 0; i < 20; ++i) Repaint();
  for (auto _ : state) {
    while (w.step != step) {
      w.Press();
      QCoreApplication::sendPostedEvents();
      Repaint();
    }
    state.SetIterationTime(TimedPress(w));
  }
}
BENCHMARK(BM_BarePressAtStep)->DenseRange(1, 8)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setFont(BareFont());
  TCollector collector;
  if (!collector.RunAll(argc, argv)) return 1;
  if (const auto [step, us] = collector.Slowest("BM_BarePressAtStep/"); step != 0)
    std::cout << "ROW\tSlowest press of the same changes in stock widgets: step " << step << ", " << PressStep(step)
              << "\t-\t" << Fixed(us, 1) << " us\t-\t-\n";
  return 0;
}
