// Widget tests run on the offscreen platform inside the program's own application object.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "application.h"

int main(int argc, char** argv) {
  // offscreen, on the screens its configuration names, if any
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(u"offscreen")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
