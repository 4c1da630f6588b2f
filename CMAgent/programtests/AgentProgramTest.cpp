// The staged agent program in a private copy of the suite: it stops the background task it
// started on SIGTERM, and quits at once without its settings file or on a system above the
// supported maximum (after removing its autostart entries).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>

#include "AgentTestSupport.h"
#include "CMAppConfig.h"
#include "CMLoginItem.h"
#include "OtherUser.h"

namespace zarvet::test::agent {
namespace {

class AgentProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    stage_.SetSetting("BaseCycle", "1");
    stage_.SetSetting("GetErrJobLogLevel", "tdiwe");
    stage_.BecomeAgent();
  }
  void TearDown() override {
    // The handle goes first, then whatever still runs of the three staged programs is killed by
    // path, so a failed test leaves no task behind for the next one.
    agent_.reset();
    for (const std::string& program : {stage_.AgentProgram(), stage_.Bnt(), stage_.Detch()}) KillProgram(program);
    SetMainExecutablePathForTesting("");
  }
  void StartAgent() {
    agent_ = std::make_unique<Program>(stage_.AgentProgram(), std::vector<std::string>{},
                                       std::vector<std::pair<std::string, std::string>>{
                                           {"ZARVET_AGENT_PIPE_WAIT_MS", "10000"}});
  }
  int WaitExit(long ms) { return agent_->WaitExit(ms); }
  std::vector<pid_t> Tasks() const {
    std::vector<pid_t> tasks;
    // The name search can also find a zarvetBnt of another copy, so only processes running this
    // stage's own file count.
    for (pid_t pid : FindUserProcesses("zarvetBnt"))
      if (IsUserProcessOfProgram(pid, stage_.Bnt())) tasks.push_back(pid);
    return tasks;
  }
  std::string ServiceLog() const { return ReadFile(ServiceLogPath()); }
  std::string ApplicationLog() const { return ReadFile(CMAppConfig::getLogFilePath()); }

  StageCopy stage_;
  std::unique_ptr<Program> agent_;
};

TEST_F(AgentProgram, SigtermStopsTheTaskItStartedBeforeTheAgentExits) {
  ASSERT_TRUE(WritePrinterList({}));
  StartAgent();
  ASSERT_TRUE(Eventually([&] { return !Tasks().empty(); })) << ServiceLog();
  // The process can be visible before the agent has logged the start as successful. Waiting for
  // both puts the signal after a completed start, the state this test is about.
  ASSERT_TRUE(Eventually([&] { return ServiceLog().find("StartBNT() succeeded") != std::string::npos; }))
      << ServiceLog();
  ASSERT_TRUE(agent_->Signal(SIGTERM));
  EXPECT_EQ(WaitExit(60000), 0);
  // Looked up once, without Eventually: the task must already be gone when the agent's exit is
  // seen.
  EXPECT_TRUE(Tasks().empty()) << "the agent waits for the task it started";
  EXPECT_NE(ServiceLog().find("ParseMessageCommand() Received BNT End Request."), std::string::npos) << ServiceLog();
  EXPECT_NE(ServiceLog().find("----- CMService END -----"), std::string::npos);
}

TEST_F(AgentProgram, MissingSettingsFileIsLoggedAndTheAgentQuitsWithoutService) {
  // SetUp has staged a complete copy, so the settings file is the one thing missing. The agent
  // still exits with 0; only its log tells the reason.
  std::filesystem::remove(stage_.SettingsFile());
  StartAgent();
  EXPECT_EQ(WaitExit(60000), 0);
  EXPECT_NE(ApplicationLog().find(stage_.SettingsFile() + " not found."), std::string::npos) << ApplicationLog();
  EXPECT_EQ(ServiceLog().find("CMService START"), std::string::npos);
  EXPECT_TRUE(Tasks().empty());
}

// Reads the version independently of the agent's own reader. The prefix is 11 characters long, so
// VERSION_ID="12.1" leaves "12.1" in quotes, and dropping the first and last character gives 12.1.
// Without such a line the result is empty and the caller skips.
std::string RunningVersion() {
  std::ifstream in("/etc/os-release");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VERSION_ID=", 0) != 0) continue;
    std::string value = line.substr(11);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

TEST_F(AgentProgram, SystemAboveTheMaximumRemovesTheAutostartEntriesAndAnEqualOneRuns) {
  const std::string running = RunningVersion();
  if (running.empty()) GTEST_SKIP() << "no VERSION_ID in /etc/os-release";
  const std::string bundle = std::filesystem::path(stage_.AgentContents()).parent_path().string();
  struct Case {
    std::string maximum;
    bool runs;
  };
  // Maximum 0 lies below a running version such as 12, while the running version itself tests that
  // the limit is inclusive. The refused case comes first, because the other one starts the service
  // and could leave its START line in the log that the refused case searches.
  for (const Case& c : {Case{"0", false}, Case{running, true}}) {
    SCOPED_TRACE(c.maximum);
    CMAddLoginItemWithApplicationPath(bundle, false);
    // A second file with the same Name= key, so removal has to go by name and clear both entries,
    // not just the file the agent would write for itself. Both are set up anew in each round,
    // since the refused round deletes them.
    ASSERT_TRUE(WriteFile(AutostartFolder() + "/second.desktop",
                          "[Desktop Entry]\nType=Application\nName=zarvetAgent\nExec=true\n"));
    ASSERT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 2);
    ASSERT_TRUE(WriteFile(stage_.Contents() + "/Resources/Support.plist",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                          "\t<key>CMMaximumSystemVersion</key>\n\t<string>" + c.maximum +
                              "</string>\n</dict>\n</plist>\n"));
    StartAgent();
    if (c.runs) {
      // WaitExit gives -1 while the program still runs, so here the time-out is the expected
      // result.
      EXPECT_EQ(WaitExit(1500), -1) << "a supported system keeps the agent running";
      EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 2);
      agent_->Signal(SIGTERM);
      EXPECT_EQ(WaitExit(60000), 0);
    } else {
      EXPECT_EQ(WaitExit(60000), 0);
      EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 0);
      EXPECT_EQ(ServiceLog().find("CMService START"), std::string::npos);
    }
  }
}

// ---- stops that never hang ----------------------------------------------------------------------

// What holds the agent when SIGTERM comes; the agent's own waits keep their real lengths.
struct HangCase {
  // Shown in the parameter's printout and in the failure message; the test's name uses the index
  // instead.
  const char* what;
  std::string bnt;  // the program staged as the task
  // Sets the scene before the agent starts: environment additions, or a reason to skip.
  std::function<std::string(std::vector<std::pair<std::string, std::string>>* env)> prepare;
  // True once the agent is in the wait.
  std::function<bool(const std::string& serviceLog, const std::string& record)> waiting;
};

// GoogleTest finds this by argument-dependent lookup and prints the text in place of the
// structure's raw bytes.
void PrintTo(const HangCase& c, std::ostream* os) { *os << c.what; }

class AgentStop : public ::testing::TestWithParam<HangCase> {
 protected:
  void SetUp() override {
    // Built here and not as a plain member, because the program staged as the task comes from the
    // test parameter.
    stage_ = std::make_unique<StageCopy>(GetParam().bnt);
    stage_->SetSetting("BaseCycle", "1");
    stage_->SetSetting("GetErrJobLogLevel", "tdiwe");
    stage_->BecomeAgent();
    record_ = MakeDir("record") + "/requests.txt";
  }
  void TearDown() override {
    agent_.reset();
    for (const std::string& program : {stage_->AgentProgram(), stage_->Bnt(), stage_->Detch()}) KillProgram(program);
    SetMainExecutablePathForTesting("");
  }

  std::unique_ptr<StageCopy> stage_;
  std::string record_;
  std::unique_ptr<Program> agent_;
};

// The case prepares its scene and environment before the agent starts, then its waiting predicate
// tells when to signal. A non-empty string from prepare is the reason to skip, for example when no
// second user is available.
TEST_P(AgentStop, SigtermEndsTheAgentWithinTwoSecondsWhateverItWaitsFor) {
  ASSERT_TRUE(WritePrinterList({{"00:1B:A9:00:00:01", "127.0.0.2", "1", 0, ""}}));
  std::vector<std::pair<std::string, std::string>> env{{"RECORD_OUT", record_}};
  const std::string skip = GetParam().prepare(&env);
  if (!skip.empty()) GTEST_SKIP() << skip;
  agent_ = std::make_unique<Program>(stage_->AgentProgram(), std::vector<std::string>{}, env);
  ASSERT_TRUE(Eventually([&] { return GetParam().waiting(ReadFile(ServiceLogPath()), ReadFile(record_)); }))
      << ReadFile(ServiceLogPath());
  // The predicate only sees a trace left on the way into the wait. The pause lets the agent get
  // from there into the wait itself, and the zero time-out then checks that it has not quit by
  // itself.
  Sleep(300);
  ASSERT_EQ(agent_->WaitExit(0), -1) << "the agent is still waiting";
  const auto signalled = std::chrono::steady_clock::now();
  ASSERT_TRUE(agent_->Signal(SIGTERM));
  // The limit is wider than the two seconds allowed, so a slow stop is told from a hang: an exit
  // after 3000 ms passes here and fails below with its measured time.
  EXPECT_EQ(agent_->WaitExit(5000), 0);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled).count();
  EXPECT_LE(took, 2000) << GetParam().what << "\n" << ReadFile(ServiceLogPath());
}

std::string DamageTheDatabaseSettings(std::vector<std::pair<std::string, std::string>>*) {
  // The text breaks off inside a tag with the root element still open, so it is not well-formed
  // XML. A failed write becomes the skip reason.
  std::string base;
  CCommonUtility::GetDataFolderBase(0, &base);
  return WriteFile(base + "/db_settings", "<?xml version=\"1.0\"?><zeph:db_settings><broken") ? ""
                                                                                              : "no settings file";
}

// The agent without XDG_RUNTIME_DIR in a shared temporary folder whose per-user folder another
// user holds.
std::string SquatTheTemporaryFolder(std::vector<std::pair<std::string, std::string>>* env) {
  const std::string why = WhyNoOtherUser();
  if (!why.empty()) return why;
  const std::string shared = MakeDir("shared-tmp");
  // The other user must be able to pass through the test root and create a folder in the shared
  // one; mode 01777 is the usual mode of /tmp.
  chmod(Root().c_str(), 0755);
  chmod(shared.c_str(), 01777);
  // The name carries the id of the user running the test, so for id 1000 the other user takes
  // zarvet-1000 before the agent starts.
  const std::string squatted = shared + "/zarvet-" + std::to_string(getuid());
  const uid_t other = UnusedUserId();
  if (RunAsUser(other, [&] { return mkdir(squatted.c_str(), 0777); }) != 0) return "the other user cannot squat";
  env->push_back({"TMPDIR", shared});
  // The list can only add variables, so this one is removed from the test process's own
  // environment before the agent is launched.
  unsetenv("XDG_RUNTIME_DIR");  // the agent's own locks then live in the cache folder
  return "";
}

std::string NothingMore(std::vector<std::pair<std::string, std::string>>* env) {
  env->push_back({"RECORD_SILENT_AFTER", "get"});
  return "";
}

// Matches the bare call name, not the "succeeded" line, so it holds even where the start does not
// complete.
bool PassUnderWay(const std::string& log, const std::string&) {
  return log.find("StartBNT()") != std::string::npos;
}
// The service log is ignored here: the request noted by the recording program shows that the agent
// has asked and now waits for the answer.
bool RequestRecorded(const std::string&, const std::string& record) { return record.find("get ") != std::string::npos; }

// The first two cases run the staged zarvetBnt against a damaged surrounding; the third swaps in
// the recording program, which writes the file named by RECORD_OUT. Test names may hold only
// letters, digits and underscores, so the index stands in for the descriptions with their spaces.
INSTANTIATE_TEST_SUITE_P(
    Hangs, AgentStop,
    ::testing::Values(HangCase{"damaged database settings", ZARVET_STAGE_CONTENTS "/Helpers/zarvetBnt",
                               DamageTheDatabaseSettings, PassUnderWay},
                      HangCase{"squatted temporary folder", ZARVET_STAGE_CONTENTS "/Helpers/zarvetBnt",
                               SquatTheTemporaryFolder, PassUnderWay},
                      HangCase{"reply that never comes", RECORDING_BNT, NothingMore, RequestRecorded}),
    [](const ::testing::TestParamInfo<HangCase>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace zarvet::test::agent
