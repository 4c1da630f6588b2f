// The agent's login items as autostart entries in a folder of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CMLoginItem.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace zarvet::test {
namespace {

// Points XDG_CONFIG_HOME at a fresh folder, so the tests neither see nor change the user's own
// autostart entries.
class LoginItems : public ::testing::Test {
 protected:
  void SetUp() override {
    config_ = MakeDir("xdgconfig");
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    autostart_ = config_ + "/autostart";
  }
  // The variable belongs to the whole process and would otherwise reach later tests.
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
  // Creates the autostart folder on demand; SetUp leaves it out so that a test can start without
  // one. A failed ASSERT leaves only this helper, not the calling test.
  void WriteEntry(const std::string& file, const std::string& name) {
    fs::create_directories(autostart_);
    ASSERT_TRUE(WriteFile(autostart_ + "/" + file, "[Desktop Entry]\nType=Application\nName=" + name + "\n"));
  }
  std::string config_, autostart_;
};

// The path holds a blank, a dollar sign and a percent sign, each of which needs its own treatment
// in an Exec line.
TEST_F(LoginItems, AddedEntryStartsTheBundleExecutableQuoted) {
  CMAddLoginItemWithApplicationPath("/opt/my $apps/100%/zarvetAgent.app", false);
  const std::string text = ReadFile(autostart_ + "/zarvetAgent.desktop");
  EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=zarvetAgent\n"), std::string::npos) << text;
  // In the file the dollar sign has two backslashes before it: one level is undone when the value
  // is read, the other when the quoted argument is. The percent sign is doubled because a single
  // one starts a field code.
  EXPECT_NE(text.find("\nExec=\"/opt/my \\\\$apps/100%%/zarvetAgent.app/Contents/MacOS/zarvetAgent\"\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Hidden="), std::string::npos);
  EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 1);
  // The trailing slash must not change the derived name, otherwise the count below would not stay
  // at 1.
  CMAddLoginItemWithApplicationPath("/opt/zarvetAgent.app/", true);  // replaces, does not add a second
  EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 1);
}

// Two entries count. The others miss by a longer name, by a file extension other than .desktop,
// and by where the name stands.
TEST_F(LoginItems, CountMatchesTheNameKeyOnly) {
  WriteEntry("a.desktop", "zarvetAgent");
  WriteEntry("b.desktop", "zarvetAgent");
  WriteEntry("c.desktop", "zarvetAgentOld");
  WriteEntry("d.txt", "zarvetAgent");
  // Here the plain Name is in another group and the one in the right group is a translation, so
  // neither counts.
  ASSERT_TRUE(WriteFile(autostart_ + "/e.desktop", "[Other]\nName=zarvetAgent\n[Desktop Entry]\nName[de]=zarvetAgent\n"));
  EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 2);
  EXPECT_EQ(CMGetLoginItemCountWithApplicationName("missing"), 0);
}

// Which of the two entries goes is left open; only the remaining count is checked.
TEST_F(LoginItems, RemoveOneLeavesTheOthers) {
  WriteEntry("a.desktop", "zarvetAgent");
  WriteEntry("b.desktop", "zarvetAgent");
  CMRemoveLoginItemWithApplicationName("zarvetAgent");
  EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 1);
}

// Entries of another name must survive, both the removal and a second call that finds nothing to
// remove.
TEST_F(LoginItems, RemoveAllTakesEveryEntryOfTheName) {
  // More entries than rounds: each round removes as many as it counted.
  for (int i = 0; i < 7; ++i) WriteEntry("agent" + std::to_string(i) + ".desktop", "zarvetAgent");
  WriteEntry("other.desktop", "editor");
  CMRemoveAllLoginItemsWithApplicationName("zarvetAgent");
  EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 0);
  EXPECT_EQ(CMGetLoginItemCountWithApplicationName("editor"), 1);
  CMRemoveAllLoginItemsWithApplicationName("zarvetAgent");  // none left, no folder change
  EXPECT_TRUE(fs::exists(autostart_ + "/other.desktop"));
}

// Counting and removing must cope with a missing folder and must not create it.
TEST_F(LoginItems, NoAutostartFolderCountsNone) {
  EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 0);
  CMRemoveAllLoginItemsWithApplicationName("zarvetAgent");
  EXPECT_FALSE(fs::exists(autostart_));
}

}  // namespace
}  // namespace zarvet::test
