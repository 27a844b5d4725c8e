// The real windows over ten thousand presses and two hundred help openings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <iostream>
#include <set>

#include "Unit1.h"
#include "Unit2.h"
#include "drive_windows.h"
#include "fakes.h"
#include "memory.h"

namespace veliron {
namespace {

// ASan's count of live bytes holds steady here to within a few hundred bytes. glibc's count, in a
// build without ASan, grows by about 100 KB over these help openings and levels off after a few
// hundred more, as a cache would; the looser bound still catches a help window kept per opening.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kHeapGrowthLimit = 64u << 10;
#else
constexpr std::size_t kHeapGrowthLimit = 1u << 20;
#endif

struct Memory {
  std::size_t resident, heap;
};

Memory Now() {
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  return {endurance::ResidentBytes(), endurance::HeapBytes()};
}

std::set<QWidget*> TopLevels() {
  const auto list = QApplication::topLevelWidgets();
  return {list.begin(), list.end()};
}

TEST(WidgetEndurance, TenThousandPressesAndTwoHundredHelpOpenings) {
  constexpr int kPresses = 10'000, kHelpEvery = 50, kWarmUp = 1'000;
  const std::set<QWidget*> before = TopLevels();
  const int windows_before = static_cast<int>(QGuiApplication::topLevelWindows().size());
  {
    testing::SteppingPlatform platform(7);  // every press gets new coins
    TForm1 form(platform);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // The help closes from a timer, by its own button or as the close box does, in turn.
    int helps_seen = 0;
    bool help_was_modal = true;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (TForm2* help = testing::ShownHelpWindow()) {
        help_was_modal = help_was_modal && QApplication::activeModalWidget() == help && !form.isEnabled();
        if (++helps_seen % 2) QTest::mouseClick(help->Button1, Qt::LeftButton);
        else help->close();
      }
    });
    closer.start(1);

    Memory warm{};
    int openings = 0, help_left_behind_at = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 1; n <= kPresses; ++n) {
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      QApplication::processEvents();  // paints the pictures
      if (n % kHelpEvery == 0) {
        QTest::mouseClick(form.Button3, Qt::LeftButton);  // returns once the help is closed
        ++openings;
        if (!testing::HelpWindows().empty() && !help_left_behind_at) help_left_behind_at = openings;
      }
      if (n == kWarmUp) warm = Now();
    }
    const Memory end = Now();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    ASSERT_GT(warm.resident, 0u);
    EXPECT_EQ(helps_seen, kPresses / kHelpEvery);
    EXPECT_EQ(openings, helps_seen);
    EXPECT_TRUE(help_was_modal);
    EXPECT_EQ(help_left_behind_at, 0) << "a help window outlived its closing";
    EXPECT_EQ(form.Button1->Tag, (kPresses - 1) % 8 + 1);
    EXPECT_TRUE(form.isEnabled());
    const auto grew = [](std::size_t from, std::size_t to) { return to > from ? to - from : 0; };
    EXPECT_LT(grew(warm.resident, end.resident), 1u << 20) << "resident " << warm.resident << " -> " << end.resident;
    EXPECT_LT(grew(warm.heap, end.heap), kHeapGrowthLimit) << "heap " << warm.heap << " -> " << end.heap;
    std::cout << "after warm-up: resident " << warm.resident << ", heap " << warm.heap << "; at the end: resident "
              << end.resident << ", heap " << end.heap << "; " << seconds << " s\n";
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_EQ(TopLevels(), before) << "a top-level window is left behind";
  EXPECT_EQ(static_cast<int>(QGuiApplication::topLevelWindows().size()), windows_before);
}

}  // namespace
}  // namespace veliron
