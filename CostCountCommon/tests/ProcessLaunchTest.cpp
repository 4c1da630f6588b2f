/*
 * Starts a small helper program through the launch functions and checks what comes back: exit
 * codes, arguments, standard input and the search for running processes. The tests steer the
 * helper with PROBE_ environment variables, which the child inherits, so they must be set before
 * the launch. The helper reports to the file named by PROBE_OUT, and Seen reads it once the child
 * has ended. Where a launch does not wait, the test itself must reap the child with waitpid. The
 * last tests run a copy of the helper under the name of the background task.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "CCommonUtility.h"
#include "LogRecorder.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

const std::string kProbe = std::string(TEST_HELPERS_DIR) + "/argprobe";

class Launch : public ::testing::Test {
 protected:
  // Environment variables outlive a test, so the switches an earlier test may have set are removed
  // and the report gets its own path.
  void SetUp() override {
    out_ = zarvet::test::MakeDir("launch") + "/probe.txt";
    setenv("PROBE_OUT", out_.c_str(), 1);
    for (const char* v : {"PROBE_EXIT", "PROBE_SLEEP_MS", "PROBE_SIGNAL", "PROBE_READ_STDIN"}) unsetenv(v);
  }
  std::string Seen() const { return zarvet::test::ReadFile(out_); }
  std::string out_;
};

TEST_F(Launch, ExitCodeIsReturned) {
  // 255 is the largest exit code a wait status can carry.
  for (int code : {0, 3, 255}) {
    setenv("PROBE_EXIT", std::to_string(code).c_str(), 1);
    EXPECT_EQ(ExecuteProcess(kProbe, "x"), code);
    EXPECT_EQ(CCommonUtility::ExecuteProcess(kProbe, "x"), code);
  }
}

TEST_F(Launch, ArgumentWithSeparatorsArrivesAsOneArgument) {
  EXPECT_EQ(ExecuteProcess(kProbe, "a=1, b=2,section=x =y"), 0);
  // argc=2 means the program name and one argument: neither the commas nor the blanks split the
  // text.
  EXPECT_EQ(Seen(), "argc=2\narg=a=1, b=2,section=x =y\nextrafds=0\n");
}

TEST_F(Launch, StandardInputTextIsOneLineThenEndOfInput) {
  setenv("PROBE_READ_STDIN", "1", 1);
  EXPECT_EQ(ExecuteProcess(kProbe, "p", std::string("pw")), 0);
  EXPECT_EQ(Seen(), "argc=2\narg=p\nstdin=pw\n<EOF>\nextrafds=0\n");
  // An empty text is still sent as a line of its own, followed by the end of input.
  EXPECT_EQ(ExecuteProcess(kProbe, "p", std::string()), 0);
  EXPECT_EQ(Seen(), "argc=2\narg=p\nstdin=\n<EOF>\nextrafds=0\n");
}

TEST_F(Launch, ChildThatIgnoresItsInputDoesNotHurtTheCaller) {
  // The child exits without reading; a large text must not kill or hang the caller.
  setenv("PROBE_EXIT", "4", 1);
  // One mebibyte is more than a pipe holds by default on Linux, so the caller is still writing
  // when the child goes. The write then fails, and without precautions SIGPIPE would end the
  // caller.
  EXPECT_EQ(ExecuteProcess(kProbe, "p", std::string(1 << 20, 'x')), 4);
}

TEST_F(Launch, ChildEndedBySignalIsNotSuccess) {
  setenv("PROBE_SIGNAL", std::to_string(SIGKILL).c_str(), 1);
  // The form shells use, 128 plus the signal number: 128 + 9 = 137 for SIGKILL.
  EXPECT_EQ(ExecuteProcess(kProbe, "x"), 128 + SIGKILL);
}

TEST_F(Launch, MissingProgramIsLoggedAndGivesMinusOne) {
  zarvet::test::LogRecorder log;
  EXPECT_EQ(ExecuteProcess("/nonexistent/prog", "x"), -1);
  EXPECT_TRUE(log.Contains("launch faild. exception name="));
  // Cleared so that the message looked for next can only come from the second launch function.
  log.Clear();
  EXPECT_EQ(CreateProcessAsUser("/nonexistent/prog", "x"), -1);
  EXPECT_TRUE(log.Contains("launch faild. exception name="));
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(CCommonUtility::StartProcessAsMidiumRid("/nonexistent/prog", "x", &info));
  EXPECT_FALSE(CCommonUtility::StartProcessAsMidiumRid("", "x", &info));
}

TEST_F(Launch, TextThatIsNotUtf8IsRefused) {
  zarvet::test::LogRecorder log;
  // The bytes FF and FE never occur in UTF-8, so the text is refused before anything is started.
  EXPECT_EQ(ExecuteProcess(kProbe, "\xff\xfe"), -1);
  EXPECT_TRUE(log.Contains("modulePath or params is nil."));
}

TEST_F(Launch, StartedProcessRunsWithoutWaiting) {
  // Long enough for the child to be still running when ProcessExists looks for it.
  setenv("PROBE_SLEEP_MS", "300", 1);
  setenv("PROBE_EXIT", "9", 1);
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CCommonUtility::StartProcessAsMidiumRid(kProbe, "bg", &info));
  pid_t pid = static_cast<pid_t>(info.dwProcessId);
  EXPECT_TRUE(ProcessExists(pid));
  int status = 0;
  // Reaping has to come before the last check, because a child that has ended keeps its process id
  // until its parent has waited for it.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 9);
  EXPECT_FALSE(ProcessExists(pid));
}

TEST(ProcessExists, OtherUsersProcessCounts) {
  EXPECT_TRUE(ProcessExists(1));  // init belongs to root, and exists for everyone
  // For kill, 0 means the caller's own process group and not a process; here it must count as not
  // existing.
  EXPECT_FALSE(ProcessExists(0));
}

// The background task is found by name and user in a staged tree; a zombie does not count.
class FakeBackgroundTask : public Launch {
 protected:
  // Builds the folder layout of the application with the helper copied in as the background task,
  // then points the main executable path into it. The base SetUp comes first because it clears the
  // switches. copy_file also copies the permissions, so the copy can be run.
  void SetUp() override {
    Launch::SetUp();
    const std::string contents = zarvet::test::MakeDir("bntstage") + "/zarvet.app/Contents";
    fs::create_directories(contents + "/Helpers");
    fs::create_directories(contents + "/MacOS");
    bnt_ = contents + "/Helpers/zarvetBnt";
    fs::copy_file(kProbe, bnt_);
    SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
    pipe_ = contents + "/pipe-file";
    zarvet::test::WriteFile(pipe_, "");
  }
  // The path override holds for the whole process and must not reach later tests.
  void TearDown() override { SetMainExecutablePathForTesting(""); }
  std::string bnt_, pipe_;
};

TEST_F(FakeBackgroundTask, RunningTaskOfThisUserIsFound) {
  // Keeps the task alive through all the checks; the kill at the end spares the test the full ten
  // seconds.
  setenv("PROBE_SLEEP_MS", "10000", 1);
  pid_t pid = CreateProcessAsUser(bnt_, "x");
  ASSERT_GT(pid, 0);
  // The kernel sets the name at exec; wait until this child has got that far (other tests may
  // run fake tasks of their own at the same time).
  auto isOurs = [pid](const std::vector<pid_t>& pids) {
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
  };
  // Gives up after 1000 rounds of 10 ms, about ten seconds.
  for (int i = 0; i < 1000 && !isOurs(FindUserProcesses("zarvetBnt")); ++i) Sleep(10);
  PROCESS_INFORMATION info{};
  EXPECT_TRUE(CheckStartedBNT(&info));
  EXPECT_TRUE(isOurs(FindUserProcesses("ZARVETBNT")));  // any case
  EXPECT_TRUE(CheckConnectBNT(pipe_));
  // The task is still running here, so a missing pipe alone is enough for a false.
  EXPECT_FALSE(CheckConnectBNT(pipe_ + ".missing"));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

TEST_F(FakeBackgroundTask, ZombieIsNotARunningTask) {
  // No sleep is set, so the child ends by itself right after it starts.
  pid_t pid = CreateProcessAsUser(bnt_, "x");
  ASSERT_GT(pid, 0);
  siginfo_t info{};
  // Wait for the end without reaping, so the child stays a zombie.
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
  auto pids = FindUserProcesses("zarvetBnt");
  // Only this child is looked for, since the list may rightly hold tasks of other tests.
  EXPECT_EQ(std::find(pids.begin(), pids.end(), pid), pids.end());
  PROCESS_INFORMATION found{};
  if (CheckStartedBNT(&found)) {
    EXPECT_NE(static_cast<pid_t>(found.dwProcessId), pid);  // another test's task
  }
  waitpid(pid, nullptr, 0);
}

}  // namespace
