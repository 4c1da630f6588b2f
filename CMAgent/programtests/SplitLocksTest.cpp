// Another user who took the victim's per-user name in /tmp before it (a folder, a link or a FIFO)
// must not split the victim's locks: without XDG_RUNTIME_DIR, the application, the agent and the
// task they start all keep their locks in one folder, so a second application or agent still
// ends, and the database and printer-list locks stay one lock file each. Run in a mount namespace
// of its own with a private /tmp, as root, with a user id that has no account as the squatter.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AgentTestSupport.h"
#include "OtherUser.h"

namespace zarvet::test::agent {
namespace {

constexpr long kStartMs = 60000;  // a start under load, not a time any test waits for at random
// A second copy ends at its first lock, before it loads anything: far sooner than this even
// under load, and short enough that a copy that runs on fails the test within its time limit.
constexpr long kSecondCopyMs = 20000;

// The files the process has open, by path.
std::vector<std::string> OpenFiles(pid_t pid) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const fs::path target = fs::read_symlink(fd.path(), ec);
    if (!ec) files.push_back(target.string());
  }
  return files;
}

// The folder of the lock file `name` the process holds open, or empty.
std::string HeldLockFolder(pid_t pid, const std::string& name) {
  for (const std::string& file : OpenFiles(pid))
    if (fs::path(file).filename() == name) return fs::path(file).parent_path().string();
  return {};
}

// Every lock file of `name` below the folders, links not followed.
std::set<std::string> LockFiles(const std::vector<std::string>& folders, const std::string& name) {
  std::set<std::string> found;
  for (const std::string& folder : folders) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (it->path().filename() == name && it->is_regular_file(ec)) found.insert(it->path().string());
    }
  }
  return found;
}

std::string Listed(const std::set<std::string>& files) {
  std::string text;
  for (const std::string& f : files) text += " " + f;
  return text.empty() ? " none" : text;
}

enum class Squat { kFolder, kLink, kFifo };

struct SplitCase {
  const char* what;
  Squat kind;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.what; }

// Gives this process a mount namespace of its own with an empty /tmp, in which the test's own tree
// and the staged suite stay where they were. Empty when done, else why not ("skip: " when the
// system does not allow it).
std::string PrivateTmp() {
  const std::string fresh = MakeDir("private-tmp");
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", fresh.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
    return std::string("skip: no private /tmp here: ") + std::strerror(errno);
  for (const std::string& keep : {Root(), std::string(ZARVET_STAGE_CONTENTS)}) {
    if (keep.rfind("/tmp/", 0) != 0) continue;
    const std::string inside = fresh + keep.substr(4);
    std::error_code ec;
    fs::create_directories(inside, ec);
    if (mount(keep.c_str(), inside.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return "cannot keep " + keep + ": " + std::strerror(errno);
  }
  if (mount(fresh.c_str(), "/tmp", nullptr, MS_MOVE, nullptr) != 0)
    return std::string("cannot put the private /tmp in place: ") + std::strerror(errno);
  return {};
}

class SplitLocks : public ::testing::TestWithParam<SplitCase> {
 protected:
  void SetUp() override {
    const std::string why = WhyNoOtherUser();
    if (!why.empty()) GTEST_SKIP() << why;
    stage_.SetSetting("BaseCycle", "1");
    stage_.SetSetting("GetErrJobLogLevel", "tdiwe");
    fs::copy_file(ZARVET_STAGE_CONTENTS "/MacOS/zarvet", stage_.Contents() + "/MacOS/zarvet");
    stage_.BecomeAgent();
    ASSERT_TRUE(WritePrinterList({}));
  }
  void TearDown() override { SetMainExecutablePathForTesting(""); }

  // The whole scene, in the child that has the private /tmp: empty when every check held, else
  // what failed; "skip: ..." when no private /tmp can be had.
  std::string Scene(const SplitCase& c) {
    const uid_t squatter = UnusedUserId();
    const std::string perUser = "/tmp/zarvet-" + std::to_string(getuid());
    const int made = RunAsUser(squatter, [&] {
      switch (c.kind) {
        case Squat::kFolder:
          return mkdir(perUser.c_str(), 0777) == 0 && chmod(perUser.c_str(), 0777) == 0 ? 0 : 1;
        case Squat::kLink:
          return mkdir("/tmp/squatted", 0777) == 0 && symlink("/tmp/squatted", perUser.c_str()) == 0 ? 0 : 1;
        case Squat::kFifo:
          return mkfifo(perUser.c_str(), 0666) == 0 ? 0 : 1;
      }
      return 1;
    });
    if (made != 0) return "the other user cannot squat " + perUser;
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("TMPDIR");
    const std::vector<std::pair<std::string, std::string>> gui{{"QT_QPA_PLATFORM", "offscreen"}};
    const std::string app = stage_.Contents() + "/MacOS/zarvet";
    const std::string agentLock = "T5M3XW8QKR.KW.zarvet_" + ToHex(getuid()) + "A";
    const std::string taskLock = "T5M3XW8QKR.KW.zarvet_" + ToHex(getuid()) + "B";
    const std::vector<std::string> everywhere{"/tmp", Root()};
    const auto both = [&] {
      return !LockFiles(everywhere, "T5M3XW8QKR.KW.zarvet_DBACCES").empty() &&
             !LockFiles(everywhere, "T5M3XW8QKR.KW.zarvet_PLACCES").empty();
    };

    std::string failures;
    Program first(app, {}, gui);
    if (!Eventually([&] { return !HeldLockFolder(first.Pid(), "zarvet.app").empty(); }, kStartMs))
      return "the application never held its copy lock";
    if (!Eventually(both, kStartMs)) return "the application never took the database and printer-list locks";
    Program second(app, {}, gui);
    if (second.WaitExit(kSecondCopyMs) != 0) failures += "a second copy of the application did not end with 0\n";
    if (first.WaitExit(0) != -1) return "the first copy of the application ended";

    Program agent(stage_.AgentProgram(), {}, {{"ZARVET_AGENT_PIPE_WAIT_MS", "10000"}});
    if (!Eventually([&] { return !HeldLockFolder(agent.Pid(), agentLock).empty(); }, kStartMs))
      return "the agent never held its lock";
    Program otherAgent(stage_.AgentProgram(), {}, {{"ZARVET_AGENT_PIPE_WAIT_MS", "10000"}});
    if (otherAgent.WaitExit(kSecondCopyMs) != 0) failures += "a second agent did not end with 0\n";
    pid_t task = -1;
    if (!Eventually([&] {
          for (pid_t pid : FindUserProcesses("zarvetBnt"))
            if (IsUserProcessOfProgram(pid, stage_.Bnt()) && !HeldLockFolder(pid, taskLock).empty()) task = pid;
          return task > 0 && ReadFile(ServiceLogPath()).find("StartBNT() succeeded") != std::string::npos;
        }, kStartMs))
      return "the agent's task never ran\n" + ReadFile(ServiceLogPath());

    const std::map<std::string, std::string> folders{{"application", HeldLockFolder(first.Pid(), "zarvet.app")},
                                                     {"agent", HeldLockFolder(agent.Pid(), agentLock)},
                                                     {"task", HeldLockFolder(task, taskLock)}};
    for (const auto& [who, folder] : folders)
      if (folder != folders.at("application"))
        failures += "the " + who + "'s locks are in " + folder + ", the application's in " +
                    folders.at("application") + "\n";
    for (const char* name : {"T5M3XW8QKR.KW.zarvet_DBACCES", "T5M3XW8QKR.KW.zarvet_PLACCES"}) {
      const std::set<std::string> files = LockFiles(everywhere, name);
      if (files.size() != 1) failures += std::string(name) + " lock files:" + Listed(files) + "\n";
    }
    agent.Signal(SIGTERM);
    first.Signal(SIGTERM);
    agent.WaitExit(kStartMs);
    first.WaitExit(kStartMs);
    for (const std::string& program : {app, stage_.AgentProgram(), stage_.Bnt(), stage_.Detch()}) KillProgram(program);
    return failures;
  }

  static std::string ToHex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
  }

  StageCopy stage_;
};

TEST_P(SplitLocks, SquattedNameInTmpLeavesOneLockFolderForAllProcessesOfTheUser) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    std::string result = PrivateTmp();
    if (result.empty()) result = Scene(GetParam());
    (void)!write(report[1], result.data(), result.size());
    _exit(0);
  }
  close(report[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the scene's process died";
  if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "") << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Squats, SplitLocks,
                         ::testing::Values(SplitCase{"a folder of the other user", Squat::kFolder},
                                           SplitCase{"a link to the other user's folder", Squat::kLink},
                                           SplitCase{"a FIFO", Squat::kFifo}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace zarvet::test::agent
