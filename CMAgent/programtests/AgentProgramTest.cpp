// The staged agent program in a private copy of the suite: it stops the background task it
// started on SIGTERM, and quits at once without its settings file or on a system above the
// supported maximum (after removing its autostart entries).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>

#include "AgentTestSupport.h"
#include "CMAppConfig.h"
#include "CMLoginItem.h"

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
  ASSERT_TRUE(Eventually([&] { return ServiceLog().find("StartBNT() succeeded") != std::string::npos; }))
      << ServiceLog();
  ASSERT_TRUE(agent_->Signal(SIGTERM));
  EXPECT_EQ(WaitExit(15000), 0);
  EXPECT_TRUE(Tasks().empty()) << "the agent waits for the task it started";
  EXPECT_NE(ServiceLog().find("ParseMessageCommand() Received BNT End Request."), std::string::npos) << ServiceLog();
  EXPECT_NE(ServiceLog().find("----- CMService END -----"), std::string::npos);
}

TEST_F(AgentProgram, MissingSettingsFileIsLoggedAndTheAgentQuitsWithoutService) {
  std::filesystem::remove(stage_.SettingsFile());
  StartAgent();
  EXPECT_EQ(WaitExit(5000), 0);
  EXPECT_NE(ApplicationLog().find(stage_.SettingsFile() + " not found."), std::string::npos) << ApplicationLog();
  EXPECT_EQ(ServiceLog().find("CMService START"), std::string::npos);
  EXPECT_TRUE(Tasks().empty());
}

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
  for (const Case& c : {Case{"0", false}, Case{running, true}}) {
    SCOPED_TRACE(c.maximum);
    CMAddLoginItemWithApplicationPath(bundle, false);
    ASSERT_TRUE(WriteFile(AutostartFolder() + "/second.desktop",
                          "[Desktop Entry]\nType=Application\nName=zarvetAgent\nExec=true\n"));
    ASSERT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 2);
    ASSERT_TRUE(WriteFile(stage_.Contents() + "/Resources/Support.plist",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                          "\t<key>CMMaximumSystemVersion</key>\n\t<string>" + c.maximum +
                              "</string>\n</dict>\n</plist>\n"));
    StartAgent();
    if (c.runs) {
      EXPECT_EQ(WaitExit(1500), -1) << "a supported system keeps the agent running";
      EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 2);
      agent_->Signal(SIGTERM);
      EXPECT_EQ(WaitExit(15000), 0);
    } else {
      EXPECT_EQ(WaitExit(5000), 0);
      EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 0);
      EXPECT_EQ(ServiceLog().find("CMService START"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace zarvet::test::agent
