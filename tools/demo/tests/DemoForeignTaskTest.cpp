// The demo refuses to start beside another tree's task or agent only when that one's named locks
// would be the demo's: the suite keeps them in its own private runtime folder, else in its cache
// folder, which the demo points into its state folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DemoProcesses.h"
#include "TestEnvironment.h"

extern char** environ;

namespace zarvet::test {
namespace {

namespace fs = std::filesystem;

TEST(DemoForeignTask, LockFolderIsTheOwnPrivateRuntimeFolderElseTheCacheFolder) {
  const std::string base = MakeDir("locks");
  const std::string runtime = base + "/run", open = base + "/open", home = base + "/home";
  fs::create_directories(runtime);
  fs::create_directories(open);
  chmod(runtime.c_str(), 0700);
  chmod(open.c_str(), 0777);
  const std::string uid = std::to_string(getuid());
  const struct {
    std::string runtime, cache, expected;
  } cases[] = {
      {runtime, base + "/cache", runtime + "/zarvet-locks"},
      {"", base + "/cache", base + "/cache/zarvet-locks-" + uid},
      {open, base + "/cache", base + "/cache/zarvet-locks-" + uid},               // others may write there
      {base + "/missing", base + "/cache", base + "/cache/zarvet-locks-" + uid},  // not a folder
      {"run", "", home + "/.cache/zarvet-locks-" + uid},                          // relative names count for nothing
  };
  for (const auto& c : cases)
    EXPECT_EQ(demo::LockFolderFor(c.runtime, c.cache, home), c.expected) << c.runtime << " | " << c.cache;
}

// A stand-in "zarvetBnt" of another tree, running with the given runtime and cache folders.
pid_t StartStandIn(const std::string& program, const std::string& runtime, const std::string& cache) {
  std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtime, "XDG_CACHE_HOME=" + cache, "HOME=/nonexistent"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string seconds = "600";
  char* argv[] = {const_cast<char*>(program.c_str()), seconds.data(), nullptr};
  pid_t pid = -1;
  return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

TEST(DemoForeignTask, AnotherTreesTaskCountsOnlyWhenItSharesTheDemosLockFolder) {
  const std::string base = MakeDir("foreign");
  const std::string other = base + "/other-tree", demoTree = base + "/demo", runtime = base + "/run";
  fs::create_directories(other);
  fs::create_directories(demoTree + "/cache");
  fs::create_directories(runtime);
  chmod(runtime.c_str(), 0700);
  const std::string program = other + "/zarvetBnt";
  fs::copy_file("/bin/sleep", program);
  const std::string demoLocks = demo::LockFolderFor("", demoTree + "/cache", "");
  const struct {
    const char* what;
    std::string runtime, cache;
    bool shares;
  } cases[] = {
      {"its own cache folder", "", base + "/elsewhere", false},
      {"the demo's cache folder", "", demoTree + "/cache", true},
      {"a private runtime folder", runtime, demoTree + "/cache", false},
  };
  for (const auto& c : cases) {
    const pid_t pid = StartStandIn(program, c.runtime, c.cache);
    ASSERT_GT(pid, 0);
    bool found = false;  // posix_spawn returns once the program runs: its name and environment are read
    for (const demo::ProcessInfo& p : demo::ForeignProcesses("zarvetBnt", demoTree, demoLocks))
      found = found || p.pid == pid;
    EXPECT_EQ(found, c.shares) << c.what;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace
}  // namespace zarvet::test
