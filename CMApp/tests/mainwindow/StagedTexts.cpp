// The main window's tests read the shipped string table of the staged suite.
#include <gtest/gtest.h>

#include "MacUtility.h"

namespace zarvet::test {
namespace {

class StagedTexts : public ::testing::Environment {
 public:
  void SetUp() override { SetMainExecutablePathForTesting(std::string(ZARVET_STAGE_CONTENTS) + "/MacOS/zarvet"); }
  void TearDown() override { SetMainExecutablePathForTesting(""); }
};

const auto* const kStagedTexts = ::testing::AddGlobalTestEnvironment(new StagedTexts);

}  // namespace
}  // namespace zarvet::test
