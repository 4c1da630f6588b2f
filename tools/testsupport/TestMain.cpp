/*
 * Sets up the private environment before GoogleTest starts, then runs the tests.
 */
#include <gtest/gtest.h>

#include "TestEnvironment.h"

int main(int argc, char** argv) {
  zarvet::test::InstallEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
