// The test main of window tests: the private home of every test process, then Qt's offscreen
// platform (no display needed) and one QApplication for the whole run. Tests never call exec().
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "TestEnvironment.h"

int main(int argc, char** argv) {
  zarvet::test::InstallEnvironment();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
