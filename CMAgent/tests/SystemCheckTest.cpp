// The system check: the running version (an os-release fixture) against the support list's maximum.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CMSystemCheck.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace zarvet::test {
namespace {

// Each test writes its own support list and os-release file, so the result does not depend on the
// machine it runs on.
class SystemCheck : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeDir("systemcheck"); }
  // The os-release path is process-wide and must not stay on this test's file.
  void TearDown() override { CMSetOsReleasePathForTesting(""); }
  // Uses EXPECT because ASSERT needs a function returning void, and this one returns the path.
  std::string Support(const std::string& maximum) {
    const std::string path = dir_ + "/Support.plist";
    EXPECT_TRUE(WriteFile(path, "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>CMMaximumSystemVersion"
                                "</key>\n\t<string>" + maximum + "</string>\n</dict>\n</plist>\n"));
    return path;
  }
  // Takes the whole line, so that a case can vary the quoting or leave VERSION_ID out.
  void Running(const std::string& versionLine) {
    const std::string path = dir_ + "/os-release";
    ASSERT_TRUE(WriteFile(path, "PRETTY_NAME=\"Test\"\nNAME=\"Test\"\n" + versionLine + "\nID=test\n"));
    CMSetOsReleasePathForTesting(path);
  }
  std::string dir_;
};

// Versions compare number by number: 10.9 is below 10.10, although it sorts after it as text. An
// extra part counts as higher, so 24.04.1 exceeds 24.04. An empty maximum or a file without
// VERSION_ID is refused.
TEST_F(SystemCheck, RunningVersionAboveTheMaximumIsRefused) {
  struct Case {
    const char* maximum;
    const char* running;
    bool supported;
  } cases[] = {{"12", "VERSION_ID=\"12\"", true},       {"12", "VERSION_ID=\"13\"", false},
               {"10.14", "VERSION_ID=10.15", false},    {"10.10", "VERSION_ID='10.9'", true},
               {"24.04", "VERSION_ID=\"24.04.1\"", false}, {"12", "VERSION_ID=11.7", true},
               {"", "VERSION_ID=1", false},             {"12", "VERSION=\"12 (x)\"", false}};
  for (const auto& c : cases) {
    const std::string support = Support(c.maximum);
    Running(c.running);
    EXPECT_EQ(CMCheckOperatingSystemVersion(support), c.supported) << c.maximum << " vs " << c.running;
  }
}

// The running version is as low as 1, so the refusal can only come from the missing list.
TEST_F(SystemCheck, MissingSupportListIsUnsupported) {
  Running("VERSION_ID=1");
  EXPECT_FALSE(CMCheckOperatingSystemVersion(""));
  EXPECT_FALSE(CMCheckOperatingSystemVersion(dir_ + "/none.plist"));
}

TEST_F(SystemCheck, SupportListIsFoundInTheMainApplication) {
  const std::string contents = dir_ + "/zarvet.app/Contents";
  const std::string agent = contents + "/Library/LoginItems/zarvetAgent.app/Contents/MacOS";
  fs::create_directories(agent);
  fs::create_directories(contents + "/Resources");
  SetMainExecutablePathForTesting(agent + "/zarvetAgent");
  // Checked before the file is written: the path is given only when the list exists, not merely
  // because the folder does.
  EXPECT_EQ(CMAgentSupportPath(), "");
  ASSERT_TRUE(WriteFile(contents + "/Resources/Support.plist", "<plist/>"));
  EXPECT_EQ(CMAgentSupportPath(), contents + "/Resources/Support.plist");
  SetMainExecutablePathForTesting("");
}

// With version 1 running, this fails if the staged list cannot be read or has no maximum.
TEST_F(SystemCheck, StagedSupportListNamesAMaximum) {
  Running("VERSION_ID=1");
  EXPECT_TRUE(CMCheckOperatingSystemVersion(ZARVET_STAGE_CONTENTS "/Resources/Support.plist"));
}

}  // namespace
}  // namespace zarvet::test
