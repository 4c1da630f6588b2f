// The main window's tests read the shipped string table of the staged suite (a test running in a
// copy of the suite finds its own).
#include <gtest/gtest.h>

#include "ApplicationFixture.h"
#include "MacUtility.h"

namespace zarvet::test {
namespace {

class StagedTexts : public ::testing::Environment {
 public:
  void SetUp() override {
    if (InApplication()) return;
    SetMainExecutablePathForTesting(std::string(ZARVET_STAGE_CONTENTS) + "/MacOS/zarvet");
  }
  void TearDown() override {
    if (!InApplication()) SetMainExecutablePathForTesting("");
  }
};

const auto* const kStagedTexts = ::testing::AddGlobalTestEnvironment(new StagedTexts);

}  // namespace
}  // namespace zarvet::test
