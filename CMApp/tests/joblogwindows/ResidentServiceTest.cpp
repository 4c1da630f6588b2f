// The resident service window: its texts, the stop question's answers, the 2-second refresh and
// its own commands shown once they take effect over a fake agent, and Start and Stop of the
// staged agent in a copy of the suite.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AgentTestSupport.h"
#include "CMLocalizedString.h"
#include "CMLoginItem.h"
#include "CMResidentServiceWindow.h"
#include "CMResidentServiceWindowController.h"
#include "FilterFakes.h"
#include "IResidentServiceControl.h"
#include "KitFakes.h"
#include "MacUtility.h"

namespace zarvet::test {
namespace {

// Start and stop take effect when the test says so (takeEffect), or at once when it holds no
// completions (holdCompletions false).
class FakeService final : public IResidentServiceControl {
 public:
  bool running = false;
  QStringList calls;
  QStringList missingTexts;
  mutable int checks = 0;
  bool holdCompletions = false;
  std::vector<int> writeEnds;

  ~FakeService() override { takeEffect(); }
  bool serviceIsAlreadyRunning() const override { return ++checks, running; }
  std::vector<int> startService() override {
    calls << "start";
    return Completion();
  }
  std::vector<int> stopService() override {
    calls << "stop";
    if (!holdCompletions) running = false;
    return Completion();
  }
  // The commands given so far have taken effect.
  void takeEffect() {
    for (int fd : writeEnds) close(fd);
    writeEnds.clear();
  }
  QString GetResourceString(const char* id) const override {
    return missingTexts.contains(id) ? QString() : CMLocalizedString(id);
  }

 private:
  std::vector<int> Completion() {
    int ends[2];
    if (!holdCompletions || pipe(ends) != 0) return {};
    writeEnds.push_back(ends[1]);
    return {ends[0]};
  }
};

TEST(ResidentService, TheButtonsFollowTheAgentAndAMissingTextIsEmpty) {
  FakeService service;
  service.missingTexts = {"IDC_START_SERVICE"};
  service.running = true;
  RecordingAlerts alerts;
  CMResidentServiceWindowController controller(service, alerts);
  CMResidentServiceWindow window(&controller);
  window.open();
  EXPECT_EQ(window.findChild<QPushButton*>("startServiceButton")->text(), "");
  EXPECT_EQ(window.findChild<QPushButton*>("stopServiceButton")->text(), CMLocalizedString("IDC_STOP_SERVICE"));
  EXPECT_FALSE(window.findChild<QPushButton*>("startServiceButton")->isEnabled());
  EXPECT_TRUE(window.findChild<QPushButton*>("stopServiceButton")->isEnabled());
  EXPECT_EQ(controller.statusDescription, CMLocalizedString("IDC_SERVICE_LABEL_RUN"));
  service.running = false;
  const int before = service.checks;
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.checks > before; }, 3000)) << "no refresh within 2 seconds";
  EXPECT_EQ(controller.statusDescription, CMLocalizedString("IDC_SERVICE_LABEL_STOP"));
  EXPECT_TRUE(window.findChild<QPushButton*>("startServiceButton")->isEnabled());
}

TEST(ResidentService, TheStopQuestionsAnswers) {
  const struct {
    long answer;
    QStringList calls;
    QStringList logged;
  } cases[] = {
      {1001, {}, {}},
      {1000, {"stop"}, {}},
      {1002, {}, {"unexpected case."}},
  };
  for (const auto& c : cases) {
    LoggedLines log;
    FakeService service;
    service.running = true;
    RecordingAlerts alerts;
    alerts.answers = {c.answer};
    CMResidentServiceWindowController controller(service, alerts);
    controller.windowDidLoad();
    controller.stopService();
    EXPECT_EQ(alerts.shown, QStringList{"CMCriticalAlertYesNo: " + CMLocalizedString("IDS_MSG_CM025")});
    EXPECT_EQ(service.calls, c.calls) << c.answer;
    EXPECT_EQ(log.lines, c.logged) << c.answer;
    EXPECT_EQ(controller.stopServiceButtonEnabled, c.answer != 1000) << c.answer;
  }
}

// With the 2-second look stopped, only the command's own effect can show the new state: at once
// when the system already shows it, else within the moment it takes to.
TEST(ResidentService, OwnStartAndStopShowTheNewStateOnceTheyTakeEffectNotAtTheNextLook) {
  const struct {
    bool start;
    bool shownLater;  // the system shows the new state only after the command took effect
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start ? "start" : "stop") + (c.shownLater ? ", shown later" : ""));
    FakeService service;
    service.running = !c.start;
    service.holdCompletions = true;
    RecordingAlerts alerts;
    alerts.answers = {1000};
    CMResidentServiceWindowController controller(service, alerts);
    CMResidentServiceWindow window(&controller);
    window.open();
    EXPECT_EQ(controller.monitoringInterval(), 2000);
    controller.stopMonitoringRunning();
    const char* newState = c.start ? "IDC_SERVICE_LABEL_RUN" : "IDC_SERVICE_LABEL_STOP";
    auto* status = window.findChild<QLabel*>("statusDescription");
    if (c.start)
      window.findChild<QPushButton*>("startServiceButton")->click();
    else
      window.findChild<QPushButton*>("stopServiceButton")->click();
    ASSERT_EQ(service.calls, QStringList{c.start ? "start" : "stop"});
    EXPECT_EQ(controller.pendingCommands(), 1);
    EXPECT_NE(status->text(), CMLocalizedString(newState)) << "shown before it took effect";
    if (!c.shownLater) service.running = c.start;
    const int looked = service.checks;
    service.takeEffect();
    if (c.shownLater) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return service.checks > looked; }, 10000)) << "its effect was not looked at";
      EXPECT_EQ(status->text(), controller.statusDescription);
      service.running = c.start;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() == CMLocalizedString(newState); }, 10000))
        << "the new state waited for the next look";
    EXPECT_EQ(window.findChild<QPushButton*>("startServiceButton")->isEnabled(), !c.start);
    EXPECT_EQ(window.findChild<QPushButton*>("stopServiceButton")->isEnabled(), c.start);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.pendingCommands() == 0; }, 10000));
  }
}

TEST(ResidentService, EitherCloseStopsTheRefresh) {
  for (bool closeBox : {true, false}) {
    FakeService service;
    RecordingAlerts alerts;
    CMResidentServiceWindowController controller(service, alerts);
    CMResidentServiceWindow window(&controller);
    window.open();
    EXPECT_TRUE(controller.isMonitoring());
    if (closeBox)
      window.close();
    else
      window.findChild<QPushButton*>("closeButton")->click();
    EXPECT_FALSE(controller.isMonitoring()) << closeBox;
    EXPECT_FALSE(window.isVisible());
  }
}

// A child that has not ended (a zombie has).
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The staged agent of a copy of the suite, and a program of the same name from elsewhere.
class StagedAgent : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& program : {stage_.AgentProgram(), stage_.Bnt(), stage_.Detch(), other_})
      agent::KillProgram(program);
  }
  bool AgentRuns() const { return AgentPid() > 0; }
  pid_t AgentPid() const {
    for (pid_t pid : FindUserProcesses("zarvetAgent"))
      if (IsUserProcessOfProgram(pid, stage_.AgentProgram())) return pid;
    return 0;
  }
  agent::StageCopy stage_;
  std::string other_ = MakeDir("elsewhere") + "/zarvetAgent";
};

// The session of a process, from /proc (its sixth field); -1 when it cannot be read.
pid_t SessionOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return -1;
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string state;
  pid_t parent = 0, group = 0, session = -1;
  fields >> state >> parent >> group >> session;
  return session;
}

TEST_F(StagedAgent, StartRunsTheStagedAgentInASessionOfItsOwnAndStopEndsOnlyIt) {
  stage_.SetSetting("BaseCycle", "1");
  std::filesystem::copy_file("/bin/sleep", other_);
  agent::Program other(other_, {"60"});
  ResidentServiceControl service(stage_.Contents() + "/Library/LoginItems/zarvetAgent.app");
  RecordingAlerts alerts;
  CMResidentServiceWindowController controller(service, alerts);
  controller.windowDidLoad();
  EXPECT_EQ(controller.statusDescription, CMLocalizedString("IDC_SERVICE_LABEL_STOP"))
      << "a program that merely bears the agent's name counts as running";
  // Without the 2-second look, the window shows what its own commands did once they took effect.
  controller.stopMonitoringRunning();
  controller.startService();
  EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return controller.statusDescription == CMLocalizedString("IDC_SERVICE_LABEL_RUN"); }, 10000));
  EXPECT_FALSE(controller.startServiceButtonEnabled);
  EXPECT_TRUE(controller.stopServiceButtonEnabled);
  EXPECT_TRUE(AgentRuns());
  // Away from the application's session, a hang-up of its terminal does not end the agent.
  const pid_t session = SessionOf(AgentPid());
  EXPECT_GT(session, 0);
  EXPECT_NE(session, getsid(0)) << "the agent runs in the application's session";

  alerts.answers = {1000};
  controller.stopService();
  EXPECT_EQ(CMGetLoginItemCountWithApplicationName("zarvetAgent"), 0);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return controller.statusDescription == CMLocalizedString("IDC_SERVICE_LABEL_STOP"); }, 10000))
      << "the ended agent was not shown";
  EXPECT_FALSE(AgentRuns());
  EXPECT_TRUE(Alive(other.Pid())) << "the same-named program from elsewhere was ended";
  controller.windowWillClose();
}

}  // namespace
}  // namespace zarvet::test
