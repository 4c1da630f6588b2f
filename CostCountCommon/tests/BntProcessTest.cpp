// Finding or starting the background task: a fake zarvetBnt (the argument probe) in a fake staged
// tree that borrows the parser and the core's resources from the build's staged tree.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "CBnt.h"
#include "CCommonBNTUtility.h"
#include "CCommonUtility.h"
#include "LogRecorder.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace zarvet::test {
namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Polls `condition` for up to a minute: only a condition that never holds uses that up, and a
// loaded machine may take long to start a process.
template <typename Condition>
bool Eventually(Condition condition) {
  const auto start = Clock::now();
  while (ElapsedMs(start) < 60000) {
    if (condition()) return true;
    Sleep(10);
  }
  return condition();
}

class FakeTask : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string contents = MakeDir("stage") + "/zarvet.app/Contents";
    for (const char* d : {"/MacOS", "/Helpers", "/Resources", "/PlugIns"}) fs::create_directories(contents + d);
    bnt_ = contents + "/Helpers/zarvetBnt";
    fs::copy_file(TEST_HELPERS_DIR "/argprobe", bnt_);
    fs::copy_file(ZARVET_STAGE_CONTENTS "/Resources/CMSystemSetting.cfg", contents + "/Resources/CMSystemSetting.cfg");
    for (const char* plugin : {"/PlugIns/molvinxmlpxd.plugin", "/PlugIns/zarvetCore.plugin"})
      fs::create_directory_symlink(ZARVET_STAGE_CONTENTS + std::string(plugin), contents + plugin);
    SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
    ASSERT_TRUE(CCommonUtility::CheckDBSettingFile(""));
    probe_ = MakeDir("probe") + "/arguments.txt";
    setenv("PROBE_OUT", probe_.c_str(), 1);
    setenv("PROBE_SLEEP_MS", "60000", 1);
  }
  void TearDown() override {
    for (pid_t pid : started_) kill(pid, SIGKILL);
    SetMainExecutablePathForTesting("");
  }
  // Ends a task this test started; the waiting thread reaps it.
  void EndTask(int pid) {
    kill(pid, SIGKILL);
    EXPECT_TRUE(Eventually([&] { return !ProcessExists(pid); })) << "the waiting thread reaps the task";
  }
  int Started(const CBnt& bnt) {
    started_.push_back(bnt.GetProcessId());
    return bnt.GetProcessId();
  }

  std::string bnt_, probe_;
  std::vector<pid_t> started_;
};

TEST_F(FakeTask, FirstOpenStartsTheTaskAndTheNextFindsIt) {
  CBnt first(2000);
  bool already = true;
  ASSERT_EQ(first.Open(&already), 0);
  EXPECT_FALSE(already);
  const int pid = Started(first);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(Eventually([&] { return ReadFile(probe_).find("extrafds=") != std::string::npos; }));
  EXPECT_EQ(ReadFile(probe_).rfind("argc=2\narg=section=bntinfo,detch_path=", 0), 0u) << ReadFile(probe_);

  CBnt second;
  ASSERT_EQ(second.Open(&already), 0);
  EXPECT_TRUE(already);
  EXPECT_EQ(second.GetProcessId(), pid);
  auto start = Clock::now();
  second.Close();
  EXPECT_LT(ElapsedMs(start), 1000) << "a task found running is not waited for";

  ASSERT_EQ(first.Connect(&already), 0);
  EXPECT_TRUE(already);
  EXPECT_EQ(first.GetProcessId(), pid);

  // A pipe is taken as served while one of its files exists and the task runs.
  const std::string fifo = MakeDir("pipes") + "/out";
  ASSERT_TRUE(WriteFile(fifo, ""));
  EXPECT_TRUE(CCommonBNTUtility::IsBNTPipeAcceptable(fifo + ".missing", fifo));
  EXPECT_TRUE(CCommonBNTUtility::IsBNTPipeAcceptable(fifo, fifo + ".missing"));
  EXPECT_FALSE(CCommonBNTUtility::IsBNTPipeAcceptable(fifo + ".a", fifo + ".b"));
  EndTask(pid);
  EXPECT_FALSE(CCommonBNTUtility::CheckConnectBNT(fifo));
}

TEST_F(FakeTask, TaskThatEndedIsStartedAgain) {
  CBnt bnt(2000);
  bool already = true;
  ASSERT_EQ(bnt.Open(&already), 0);
  const int pid = Started(bnt);
  EndTask(pid);

  ASSERT_EQ(bnt.Connect(&already), 0);
  EXPECT_FALSE(already);
  const int next = Started(bnt);
  EXPECT_NE(next, pid);
  EXPECT_TRUE(ProcessExists(next));
  EndTask(next);
  auto start = Clock::now();
  bnt.Close();
  EXPECT_LT(ElapsedMs(start), 1000) << "the task has ended; nothing is left to wait for";
}

// The first record of the log that holds `text`, or an empty one.
LoggedRecord FirstLogged(const LogRecorder& log, const std::string& text) {
  for (const LoggedRecord& r : log.Records())
    if (r.message.find(text) != std::string::npos) return r;
  return {};
}

// A task that runs on past the bound: let go, or (for an owner that ends what it started) ended
// with SIGTERM; either way within the bound, and the log says how long it was waited for.
TEST_F(FakeTask, DestroyingWhileTheTaskRunsReturnsWithinTheBound) {
  const struct {
    bool ends;
    const char* logged;
  } cases[] = {{false, "ms; it runs on. pid="}, {true, "ms; sent SIGTERM. pid="}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ends);
    LogRecorder log;
    int pid = 0;
    auto start = Clock::now();
    {
      CBnt bnt(300, c.ends);
      bool already = true;
      ASSERT_EQ(bnt.Open(&already), 0);
      pid = Started(bnt);
    }
    long elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, c.ends ? 200 : 300);
    EXPECT_LT(elapsed, 3000);
    const LoggedRecord waited = FirstLogged(log, c.logged);
    ASSERT_FALSE(waited.message.empty()) << "nothing logged";
    const long said = std::stol(waited.message.substr(waited.message.find("within ") + 7));
    EXPECT_GE(said, c.ends ? 200 : 300) << waited.message;
    EXPECT_LE(said, elapsed) << "the log says it waited longer than it did";
    if (c.ends) {
      EXPECT_TRUE(Eventually([&] { return !ProcessExists(pid); })) << "the task was not ended";
      EXPECT_FALSE(log.Contains("SIGKILL"));
    } else {
      EXPECT_TRUE(ProcessExists(pid)) << "letting go does not end the task";
      EndTask(pid);  // the thread that outlived its object still reaps it
    }
  }
}

TEST_F(FakeTask, ProcessOfTheSameNameElsewhereIsNotTheTask) {
  const std::string impostor = MakeDir("elsewhere") + "/zarvetBnt";
  fs::copy_file(TEST_HELPERS_DIR "/argprobe", impostor);
  const pid_t other = CreateProcessAsUser(impostor, "x");
  ASSERT_GT(other, 0);
  started_.push_back(other);
  // Other tests may run fake tasks at the same time: wait for this one to have exec'd.
  ASSERT_TRUE(Eventually([&] { return IsUserProcessOfProgram(other, impostor); }));
  EXPECT_FALSE(IsUserProcessOfProgram(other, bnt_));
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(CheckStartedBNT(&info));

  CBnt bnt(2000);
  bool already = true;
  ASSERT_EQ(bnt.Open(&already), 0);
  EXPECT_FALSE(already);
  EXPECT_NE(Started(bnt), other);
  // With both running, the search finds the task, not the earlier process of the same name.
  ASSERT_TRUE(Eventually([&] { return IsUserProcessOfProgram(bnt.GetProcessId(), bnt_); }));
  info = {};
  EXPECT_TRUE(CheckStartedBNT(&info));
  EXPECT_EQ(static_cast<int>(info.dwProcessId), bnt.GetProcessId());
  EndTask(bnt.GetProcessId());
}

// The task's pid stays alive but now runs another program: it is no longer the task.
TEST_F(FakeTask, StoredPidThatRunsAnotherProgramIsNotTheTask) {
  const std::string other = MakeDir("other") + "/otherProgram";
  fs::copy_file(TEST_HELPERS_DIR "/argprobe", other);
  setenv("PROBE_SLEEP_MS", "200", 1);
  setenv("PROBE_EXEC", other.c_str(), 1);
  CBnt bnt(300);
  bool already = true;
  ASSERT_EQ(bnt.Open(&already), 0);
  const int pid = Started(bnt);
  unsetenv("PROBE_EXEC");
  setenv("PROBE_SLEEP_MS", "60000", 1);
  ASSERT_TRUE(Eventually([&] { return IsUserProcessOfProgram(pid, other); }));
  ASSERT_TRUE(ProcessExists(pid));

  ASSERT_EQ(bnt.Connect(&already), 0);
  EXPECT_FALSE(already);
  const int next = Started(bnt);
  EXPECT_NE(next, pid);
  EXPECT_TRUE(Eventually([&] { return IsUserProcessOfProgram(next, bnt_); }));
}

TEST_F(FakeTask, TaskThatCannotStartIsReported) {
  fs::remove(bnt_);
  CBnt bnt(2000);
  bool already = true;
  EXPECT_EQ(bnt.Open(&already), -1);
  EXPECT_FALSE(already);
  EXPECT_EQ(bnt.GetProcessId(), 0);
}

}  // namespace
}  // namespace zarvet::test
