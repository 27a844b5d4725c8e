// Widget tests run on the offscreen platform inside the program's own application object.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "application.h"

int main(int argc, char** argv) {
  // offscreen, on the screens its configuration names, if any
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(u"offscreen")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  // The build lists the tests (gtest_discover_tests), where the platform's notices, such
  // as a missing XDG_RUNTIME_DIR, would be noise: a list needs no application.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  TApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
