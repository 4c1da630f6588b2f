// scripts/demo's package check, run by a user with neither root nor sudo on a copy of the
// scripts whose list names a package no machine has: the line to install it, exit 1, no build.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "OtherUser.h"
#include "TestEnvironment.h"

namespace zarvet::test {
namespace {

namespace fs = std::filesystem;

TEST(DemoScript, WithoutRootOrSudoAMissingPackageGivesTheInstallLineAndNothingIsBuilt) {
  const bool asRoot = geteuid() == 0;
  if (!asRoot && std::system("sudo -n true >/dev/null 2>&1") == 0)
    GTEST_SKIP() << "this user may use sudo: the script would install";
  // A tree the other user can read and write: a build, if one were started, would show in it.
  char name[] = "/tmp/zarvet-demo-script-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string tree = name;
  fs::create_directories(tree + "/scripts");
  fs::copy_file(std::string(TEST_REPO_DIR) + "/scripts/demo", tree + "/scripts/demo");
  fs::copy_file(std::string(TEST_REPO_DIR) + "/scripts/packages", tree + "/scripts/packages");
  ASSERT_TRUE(WriteFile(tree + "/scripts/packages",
                        ReadFile(tree + "/scripts/packages") + "packages+=(zarvet-test-no-such-package)\n"));
  const uid_t uid = asRoot ? UnusedUserId() : geteuid();
  for (const std::string& path : {tree, tree + "/scripts", tree + "/scripts/demo", tree + "/scripts/packages"})
    ASSERT_EQ(chown(path.c_str(), uid, uid), 0) << path;

  const std::string output = tree + "/output";
  const std::string command = "env -i PATH=/usr/bin:/bin HOME=" + tree + " " + tree + "/scripts/demo >" + output + " 2>&1";
  const int status = asRoot ? RunAsUser(uid, [&] { return WEXITSTATUS(std::system(command.c_str())); })
                            : WEXITSTATUS(std::system(command.c_str()));
  const std::string said = ReadFile(output);
  EXPECT_EQ(status, 1) << said;
  EXPECT_NE(said.find("demo: missing Debian packages; install them with:\n"), std::string::npos) << said;
  const size_t line = said.find("  apt-get install -y --no-install-recommends ");
  ASSERT_NE(line, std::string::npos) << said;
  EXPECT_NE(said.substr(line, said.find('\n', line) - line).find(" zarvet-test-no-such-package"), std::string::npos)
      << said;
  EXPECT_EQ(said.find("demo: building"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(tree + "/build"));
  fs::remove_all(tree);
}

}  // namespace
}  // namespace zarvet::test
