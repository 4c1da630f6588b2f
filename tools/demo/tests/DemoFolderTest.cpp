// The demo's state folder holds the simulator's printer password and the CSV: the launcher and
// its steps, run directly, refuse a folder another user made, can write to or replace, saying
// why, and leave nothing in it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "OtherUser.h"

namespace zarvet::test {
namespace {

namespace fs = std::filesystem;

struct ForeignFolder {
  const char* fault;
  const char* reason;  // what the refusal says
  std::function<std::string(const std::string& base)> make;  // the folder, "" to skip the case
};

// A 0700 folder of this user, then `mode` and, as root, another owner.
std::string Folder(const std::string& base, mode_t mode, bool otherOwner = false) {
  const std::string folder = base + "/state";
  fs::create_directory(folder);
  chmod(folder.c_str(), mode);
  if (otherOwner) {
    if (geteuid() != 0) return "";
    const uid_t other = UnusedUserId();
    if (chown(folder.c_str(), other, other) != 0) return "";
  }
  return folder;
}

TEST_F(DemoRun, AFolderThatIsNotTheUsersOwn0700FolderIsRefusedWithItsReasonAndNothingWrittenThere) {
  const std::vector<ForeignFolder> cases = {
      {"another user's folder", "it belongs to user ",
       [](const std::string& b) { return Folder(b, 0700, true); }},
      {"a folder every user can read", "its mode is 0755, not 0700",
       [](const std::string& b) { return Folder(b, 0755); }},
      {"a group-writable folder", "its mode is 0770, not 0700", [](const std::string& b) { return Folder(b, 0770); }},
      {"a folder others may write to", "its mode is 1777, not 0700",
       [](const std::string& b) { return Folder(b, 01777); }},
      {"a link to an own 0700 folder", "it is a symbolic link",
       [](const std::string& b) {
         const std::string target = Folder(b, 0700);
         fs::create_directory_symlink(target, b + "/link");
         return b + "/link/";
       }},
      {"a file", "it is not a folder",
       [](const std::string& b) { return WriteFile(b + "/file", "") ? b + "/file" : ""; }},
  };
  for (const ForeignFolder& c : cases) {
    const std::string base = MakeDir("foreign");
    const std::string folder = c.make(base);
    if (folder.empty()) {
      std::printf("skipped: %s (needs root)\n", c.fault);
      continue;
    }
    const auto listing = [&] {
      std::vector<std::string> names;
      for (const auto& entry : fs::recursive_directory_iterator(base)) names.push_back(entry.path().string());
      return names;
    };
    const std::vector<std::string> before = listing();
    // The launcher, and each step as another program might start it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"run"}, {"setup"}, {"report", folder + "/x.csv"}}) {
      std::string command = "exec \"" + Launcher() + "\"";
      for (const std::string& a : args) command += " \"" + a + "\"";
      Child run("/bin/sh", {"-c", command + " 2>&1"},
                {{"ZARVET_DEMO_DIR", folder}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
      const std::string said = run.ReadAll();
      const int status = run.Wait();
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.fault << ", " << args[0] << ": " << said;
      EXPECT_NE(said.find("demo: ZARVET_DEMO_DIR " + folder + " is not this user's own 0700 folder ("),
                std::string::npos)
          << c.fault << ", " << args[0] << ": " << said;
      EXPECT_NE(said.find(c.reason), std::string::npos) << c.fault << ", " << args[0] << ": " << said;
    }
    EXPECT_EQ(listing(), before) << c.fault << ": something was written there";
    EXPECT_TRUE(ProcessesUnder(Tree()).empty()) << c.fault;
    fs::remove_all(base);
  }
}

}  // namespace
}  // namespace zarvet::test
