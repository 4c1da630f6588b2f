// The agent's service against a recording stand-in of zarvetBnt on the agent's pipe pair: what
// each pass sends, what it leaves out, and how the service starts and stops.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <thread>

#include "AgentTestSupport.h"
#include "CCMServiceMain.h"
#include "CMServiceShim.h"
#include "CNamedLock.h"

namespace zarvet::test::agent {
namespace {

constexpr const char* kAuth = "s3cr3t-auth-text";

class ServiceLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    stage_ = std::make_unique<StageCopy>(TEST_HELPERS_DIR "/recordingbnt");
    // The shortest cycle the service accepts, so that a test can watch several passes.
    stage_->SetSetting("BaseCycle", "1");
    stage_->SetSetting("GetErrJobLogLevel", "tdiwe");
    stage_->BecomeAgent();
    record_ = MakeDir("record") + "/requests.txt";
    setenv("RECORD_OUT", record_.c_str(), 1);
    setenv("ZARVET_AGENT_PIPE_WAIT_MS", "5000", 1);
  }
  void TearDown() override {
    // The service thread must be joined before its objects go away; only then are tasks that a
    // failed test left behind killed.
    Stop();
    KillProgram(stage_->Bnt());
    SetMainExecutablePathForTesting("");
  }

  void Start() {
    service_ = std::make_unique<CCMServiceMain>(3000);
    thread_ = std::thread([this] { service_->Run(); });
  }
  // Can be called twice: a test stops the service itself and TearDown calls this again, when the
  // thread is no longer joinable. A stop raised before Run has registered its handler is kept by
  // the shim, so the join still returns.
  void Stop() {
    if (!thread_.joinable()) return;
    InvokeServiceCtrlHandlers(SERVICE_CONTROL_STOP, 0, nullptr);
    thread_.join();
  }
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(record_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Waits until the stand-in has recorded `count` requests and gives them.
  std::vector<std::string> WaitForRequests(size_t count) {
    // A timeout is recorded but does not leave the test, so callers check the size before they
    // index the result.
    EXPECT_TRUE(Eventually([&] { return Requests().size() >= count; })) << ReadFile(record_);
    return Requests();
  }
  std::string Log() const { return ReadFile(ServiceLogPath()); }

  std::unique_ptr<StageCopy> stage_;
  std::string record_;
  std::unique_ptr<CCMServiceMain> service_;
  std::thread thread_;
};

TEST_F(ServiceLoop, PassesRequestDuePrintersThenTheExportAndLeaveTheSwitchedOffPrinterOut) {
  ASSERT_TRUE(WritePrinterList({{"00:1B:A9:00:00:01", "127.0.0.2", "1", 0, kAuth},
                                {"00:1B:A9:00:00:02", "127.0.0.3", "1", 0, ""},
                                {"00:1B:A9:00:00:03", "127.0.0.4", "0", 0, ""}}));
  Start();
  // The export names all three printers in each pass, including the one whose cycle acquisition is
  // "0".
  const std::string all = "ScheduledExport 00:1B:A9:00:00:01,00:1B:A9:00:00:02,00:1B:A9:00:00:03";
  // One full pass is six lines: the start, three printers, the end and the export.
  std::vector<std::string> first = WaitForRequests(6);
  ASSERT_GE(first.size(), 6u);
  first.resize(6);
  EXPECT_EQ(first, (std::vector<std::string>{"ReqSatrt", std::string("get 00:1B:A9:00:00:01 IPV4 127.0.0.2 auth=") + kAuth,
                                              "get 00:1B:A9:00:00:02 IPV4 127.0.0.3 auth=",
                                              "get 00:1B:A9:00:00:03 IPV4 127.0.0.4 auth=", "ReqEnd", all}))
      << "the first pass requests every printer, switched on or not";

  std::vector<std::string> second = WaitForRequests(11);
  ASSERT_GE(second.size(), 11u);
  second = std::vector<std::string>(second.begin() + 6, second.begin() + 11);
  EXPECT_EQ(second, (std::vector<std::string>{"ReqSatrt", std::string("get 00:1B:A9:00:00:01 IPV4 127.0.0.2 auth=") + kAuth,
                                               "get 00:1B:A9:00:00:02 IPV4 127.0.0.3 auth=", "ReqEnd", all}));
  EXPECT_NE(Log().find("CheckElapsedTimePrevSentToBnt() no CycleAcqui"), std::string::npos);

  // While the database is moved the task is not looked for, but the requests still go out.
  {
    CNamedLock move;
    ASSERT_EQ(move.Lock("T5M3XW8QKR.KW.zarvet/DBMOVE", 0), CNamedLock::kLocked);
    const size_t before = Requests().size();
    ASSERT_TRUE(Eventually([&] { return Log().find("JobLogDB is moving.") != std::string::npos; }));
    // Five more lines are one whole pass for the two printers that are switched on.
    EXPECT_TRUE(Eventually([&] { return Requests().size() >= before + 5; })) << "requests are still tried";
  }

  // An empty list sends nothing, not even the export request.
  ASSERT_TRUE(WritePrinterList({}));
  // The last line of a pass that found the list empty; what earlier passes sent is recorded by then.
  const std::string emptyPass = "CCMServiceMain::RequestScheduledExport() Printer is not registered.";
  ASSERT_TRUE(Eventually([&] { return Occurrences(Log(), emptyPass) > 0; }));
  const size_t quiet = Requests().size();
  // Counted after the request total, so two further empty passes include at least one that began
  // after both counts were taken.
  const size_t passes = Occurrences(Log(), emptyPass);
  ASSERT_TRUE(Eventually([&] { return Occurrences(Log(), emptyPass) >= passes + 2; })) << "two more passes";
  EXPECT_EQ(Requests().size(), quiet);

  // Stop joins the service thread, so the checks below need no polling.
  Stop();
  EXPECT_TRUE(service_->IsEnded());
  EXPECT_EQ(Requests().back(), "end");
  std::vector<pid_t> left;
  // The name alone could match a task of another copy, so the program path narrows the search to
  // this stage.
  for (pid_t pid : FindUserProcesses("zarvetBnt"))
    if (IsUserProcessOfProgram(pid, stage_->Bnt())) left.push_back(pid);
  EXPECT_TRUE(left.empty()) << "the stop waits for the task the service started";
  // Shows that the log does mention this printer's authentication info, which gives the next check
  // its meaning.
  EXPECT_NE(Log().find("AuthInfo:00:1B:A9:00:00:01"), std::string::npos);
  EXPECT_EQ(Log().find(kAuth), std::string::npos) << "the authentication info is never logged";
}

TEST_F(ServiceLoop, StopBeforeTheHandlerIsRegisteredIsKeptAndEndsTheServiceWithoutAPass) {
  ASSERT_TRUE(WritePrinterList({{"00:1B:A9:00:00:01", "127.0.0.2", "1", 0, ""}}));
  service_ = std::make_unique<CCMServiceMain>(3000);
  // No handler is registered until Run, so the shim keeps the shutdown and returns 0; registration
  // then delivers it.
  EXPECT_EQ(InvokeServiceCtrlHandlers(SERVICE_CONTROL_SHUTDOWN, 0, nullptr), 0u);
  thread_ = std::thread([this] { service_->Run(); });
  // Waiting with a bound before the join turns a service that ignores the stop into a failure
  // instead of a hang.
  ASSERT_TRUE(Eventually([&] { return service_->IsEnded(); })) << Log();
  thread_.join();
  EXPECT_EQ(service_->GetStatus(), SERVICE_STOPPED);
  EXPECT_TRUE(Requests().empty()) << ReadFile(record_);
  EXPECT_NE(Log().find("----- CMService END -----"), std::string::npos);
}

TEST_F(ServiceLoop, BaseCycleBelowOneSecondIsRefusedAtStart) {
  // Covers zero, a negative number and text that is no number.
  for (const char* cycle : {"0", "-3", "abc"}) {
    SCOPED_TRACE(cycle);
    stage_->SetSetting("BaseCycle", cycle);
    CCMServiceMain service(3000);
    std::thread run([&] { service.Run(); });
    const bool ended = Eventually([&] { return service.IsEnded(); });
    // A service that wrongly kept running is stopped here, since the join would otherwise never
    // return.
    if (!ended) InvokeServiceCtrlHandlers(SERVICE_CONTROL_STOP, 0, nullptr);
    run.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(service.GetStatus(), SERVICE_STOPPED);
  }
  // The log gathers all three runs, one start for each value.
  EXPECT_EQ(Occurrences(Log(), "Initialize()"), 3u);
  EXPECT_TRUE(Requests().empty());
}

// The control to send, the handler's expected return value and the service state expected
// afterwards.
struct ControlCase {
  uint32_t control;
  uint32_t result;
  uint32_t state;
};

// Calls the handler directly, without the shim or a running service. A stop therefore gets no
// further than SERVICE_STOP_PENDING, while code 7 returns 120 and leaves the state at
// SERVICE_STOPPED.
TEST(ServiceControl, StopAndShutdownStopInterrogateAnswersOtherCodesAreRefused) {
  const ControlCase cases[] = {{SERVICE_CONTROL_STOP, 0, SERVICE_STOP_PENDING},
                               {SERVICE_CONTROL_SHUTDOWN, 0, SERVICE_STOP_PENDING},
                               {SERVICE_CONTROL_INTERROGATE, 0, SERVICE_STOPPED},
                               {7, 120, SERVICE_STOPPED}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    // A new service for each case, so that the pending state of one stop cannot carry over into
    // the next.
    CCMServiceMain service;
    EXPECT_EQ(CCMServiceMain::ServiceControlHandler(c.control, 0, nullptr, &service), c.result);
    EXPECT_EQ(service.GetStatus(), c.state);
  }
}

}  // namespace
}  // namespace zarvet::test::agent
