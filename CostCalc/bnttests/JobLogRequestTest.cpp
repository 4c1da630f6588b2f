// The core's job-log request conversation with the background task: what it sends, what it does
// with the results, when it ends a task it started, and how a task that vanishes or a pipe that
// keeps failing ends the wait.
#include <gtest/gtest.h>

#include <future>
#include <map>

#include "CBntMessage.h"
#include "CommonXmlPxd.h"
#include "TaskTree.h"

namespace zarvet::test {
namespace {

using JobLogRequest = TaskTree;

// Runs ReqJobLogIF and RecvJobLogIF against a separate task process and compares their return
// codes with the messages that process recorded. A scripted test writes the script before the task
// starts, since the fake task reads it once, before it serves the pipe. ReqJobLogIF then carries
// the conversation up to the result request, RecvJobLogIF takes the results, and FailedPrinters
// shows which printers are left without a success. Loops over scripts delete the record and kill
// the task between rounds, because the record is only appended to and the task holds its lock as
// long as it lives.
std::string Result(const std::string& id, int result, bool last, bool ipChanged = false) {
  // Result("P2", 1, true, true) gives "result P2 1 1 1". The fake task splits the line at blanks,
  // so an id must not contain one; the line break lets results be joined into one script.
  return "result " + id + " " + std::to_string(result) + " " + (last ? "1" : "0") + " " + (ipChanged ? "1" : "0") +
         "\n";
}

TEST_F(JobLogRequest, SendsStartAGetPerRecordEndAndResultAtHighPriorityAndAnswersEveryResult) {
  InstallFakeTask();
  Script(Result("P1", 0, false) + Result("P2", 1, true, true));
  StartTask();
  const auto printers = Printers({"P1", "P2", "P1"});
  ASSERT_EQ(ReqJobLogIF(printers.data(), 3), 0);

  // type, priority, reply wanted
  const std::vector<RecordLine> messages = Recorded("msg");
  // Three records make three gets even though P1 occurs twice: requests are not merged by printer
  // id.
  ASSERT_EQ(MessageTypes(), (std::vector<int>{0, 1, 1, 1, 2, 3}));
  EXPECT_EQ(messages[0][2], "1");
  EXPECT_EQ(messages[0][3], "1") << "the request start asks for the results";
  // Indexes 4 and 5 are the request end and the result request, which follow the start and three
  // gets.
  for (size_t i : {4u, 5u}) {
    EXPECT_EQ(messages[i][2], "1") << i;
    EXPECT_EQ(messages[i][3], "0") << i;
  }
  const char* ids[] = {"P1", "P2", "P1"};
  for (size_t i = 0; i < 3; ++i) {
    const RecordLine& get = messages[1 + i];
    EXPECT_EQ(get[2], "1") << "priority";
    EXPECT_EQ(get[4], ids[i]);
    EXPECT_EQ(get[5], "s3cret") << "the password is the authentication";
    // Printer fills in "ipv4"; the fake task records the name it converts back from the parsed
    // interface type, hence the capitals.
    EXPECT_EQ(get[6], "IPV4");
    EXPECT_EQ(get[7], "127.0.0.2");
    EXPECT_EQ(get[8], "7");
    EXPECT_EQ(get[9], "2");
  }

  int ipChanged = 0;
  EXPECT_EQ(RecvJobLogIF(&ipChanged), 0);
  EXPECT_EQ(ipChanged, 1) << "the last result's flag";
  // The task records an answer after the core sent it.
  ASSERT_TRUE(Eventually([&] { return Recorded("answer").size() == 2; }));
  const auto answers = Recorded("answer");
  // The fake task writes -9 here for an answer it cannot parse, so "0" also shows that the answer
  // was readable.
  for (const auto& a : answers) EXPECT_EQ(a[1], "0");
  EXPECT_TRUE(FailedPrinters().empty());
  EXPECT_TRUE(Recorded("end").empty()) << "a task found running is not ended";
  EXPECT_TRUE(CCommonBNTUtility::IsRunningBNT());
}

// Results 0 and 1 count as success, while 2, 4 and 5 make the receive return -2. A printer that is
// still without a result when the last one arrives has failed too: in the repeated-id case only A
// is reported, yet B is listed beside it, and A is listed once.
TEST_F(JobLogRequest, ResultsDecideTheOutcomeAndTheFailedPrinters) {
  struct Case {
    const char* name;
    std::vector<std::string> requested;
    std::string script;
    int expected;
    std::vector<std::string> failed;
    // Results the core must acknowledge, including those for printers nobody requested and those
    // it cannot read.
    size_t answers;
  } cases[] = {
      {"all succeed", {"A", "B"}, Result("A", 0, false) + Result("B", 1, true), 0, {}, 2},
      {"one fails", {"A", "B"}, Result("A", 1, false) + Result("B", 2, true), -2, {"B"}, 2},
      {"same id twice is one printer", {"A", "B", "A"}, Result("A", 4, true), -2, {"A", "B"}, 1},
      {"lock time-out counts as failure", {"A"}, Result("A", 5, true), -2, {"A"}, 1},
      {"unrequested printer is ignored", {"A"}, Result("X", 0, false) + Result("A", 0, true), 0, {}, 2},
      {"unreadable result", {"A"},
       "raw <?xml version=\"1.0\"?><bntresult><printerid>A</printerid><last>1</last></bntresult>\n", -2, {"A"}, 1},
      {"unknown result word", {"A"},
       "raw <?xml version=\"1.0\"?><bntresult><printerid>A</printerid><result>weird</result><last>1</last>"
       "</bntresult>\n",
       -2, {"A"}, 1},
      {"nothing requested", {}, Result("Z", 0, true), 0, {}, 1},
  };
  InstallFakeTask();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake task appends to the record, so messages of the previous case would otherwise be
    // counted in this one.
    std::filesystem::remove(folder_ + "/record");
    Script(c.script);
    StartTask();
    const auto printers = Printers(c.requested);
    ASSERT_EQ(ReqJobLogIF(printers.data(), static_cast<int>(printers.size())), 0);
    // The expected types are built from the request: {"A", "B"} gives 0, 1, 1, 2, 3, and an empty
    // request gives 0, 2, 3.
    std::vector<int> types{0};
    types.insert(types.end(), c.requested.size(), 1);
    types.insert(types.end(), {2, 3});
    EXPECT_EQ(MessageTypes(), types);
    // The IP-changed flag is optional; a null pointer leaves the outcome unaffected.
    EXPECT_EQ(RecvJobLogIF(nullptr), c.expected);
    EXPECT_EQ(FailedPrinters(), c.failed);
    EXPECT_TRUE(Eventually([&] { return Recorded("answer").size() == c.answers; })) << "every result is answered";
    // The fake task goes on waiting for messages after its last result. Left alive, it would keep
    // the running lock, and the next case's task could not take it and would exit.
    KillTasks();
    task_.reset();
  }
}

// With type 1 refused, the get for A is turned down and B is never asked for, so the record stops
// at 0, 1. Both printers are listed as failed whichever step is refused, since no result has come
// for either.
TEST_F(JobLogRequest, RefusedMessageEndsTheRequestThereWithItsCode) {
  struct Case {
    int refusedType;
    std::vector<int> sent;
  } cases[] = {{1, {0, 1}}, {0, {0}}, {2, {0, 1, 1, 2}}, {3, {0, 1, 1, 2, 3}}};
  InstallFakeTask();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusedType);
    std::filesystem::remove(folder_ + "/record");
    Script("refuse " + std::to_string(c.refusedType) + "\n");
    StartTask();
    const auto printers = Printers({"A", "B"});
    // A refused "get" gives the refusal's code; a refused request step gives -1.
    EXPECT_EQ(ReqJobLogIF(printers.data(), 2), c.refusedType == 1 ? -4 : -1);
    EXPECT_EQ(MessageTypes(), c.sent) << "nothing is sent after the refusal";
    EXPECT_EQ(FailedPrinters(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(CCommonBNTUtility::IsRunningBNT()) << "a task found running is left running";
    KillTasks();
    task_.reset();
  }
}

TEST_F(JobLogRequest, FailedPrintersBeforeAnyRequestAreNoneAndThePointerStays) {
  // An address that no list can have, used only for comparison: it shows that a count of 0 leaves
  // the caller's pointer unwritten.
  char** list = reinterpret_cast<char**>(0x1);
  EXPECT_EQ(GetFailedPrintersToGetJobLogIF(&list), 0);
  EXPECT_EQ(list, reinterpret_cast<char**>(0x1));
  EXPECT_EQ(GetFailedPrintersToGetJobLogIF(nullptr), -1);
  // A null list must be tolerated even with a count above zero.
  ReleaseFailedPrintersToGetJobLogIF(nullptr, 3);
}

TEST_F(JobLogRequest, TaskStartedByTheCoreIsSentEndThreeSecondsAfterTheLastResultAndAwaited) {
  InstallFakeTask();
  Script(Result("A", 0, true));
  // StartTask is left out on purpose. The core sends the end message only to a task it started
  // itself, so one already running would change the outcome.
  ASSERT_FALSE(TaskRuns());
  const auto printers = Printers({"A"});
  ASSERT_EQ(ReqJobLogIF(printers.data(), 1), 0);
  ASSERT_TRUE(TaskRuns()) << "the core started the task";
  EXPECT_EQ(RecvJobLogIF(nullptr), 0);
  EXPECT_FALSE(TaskRuns()) << "RecvJobLogIF returns only after the task ended";
  EXPECT_FALSE(CCommonBNTUtility::IsRunningBNT());
  const auto messages = Recorded("msg");
  ASSERT_EQ(MessageTypes(), (std::vector<int>{0, 1, 2, 3, 5}));
  EXPECT_EQ(messages.back()[2], "0") << "end goes at normal priority";
  const auto answer = Recorded("answer");
  const auto end = Recorded("end");
  ASSERT_EQ(answer.size(), 1u);
  ASSERT_EQ(end.size(), 1u);
  // Both times are the last field of their lines and come from the same process's steady clock, so
  // they can be subtracted. The answer is recorded slightly after the core sent it, which can
  // shorten the measured gap; the lower bound therefore allows 50 ms.
  const long gap = std::stol(end[0].back()) - std::stol(answer[0].back());
  EXPECT_GE(gap, 2950) << "end waits 3 s after the last result";
  EXPECT_LT(gap, 6000);
}

TEST_F(JobLogRequest, NoTaskAndNoPipeNamesGiveTheirCodes) {
  // No task program: it can be neither found nor started.
  const auto printers = Printers({"A"});
  EXPECT_EQ(ReqJobLogIF(printers.data(), 1), -1);
  // Printers count as failed even when no message could be sent for them.
  EXPECT_EQ(FailedPrinters(), (std::vector<std::string>{"A"}));
  // No system settings: no pipe names, nothing connected.
  std::filesystem::remove(contents_ + "/Resources/CMSystemSetting.cfg");
  EXPECT_EQ(ReqJobLogIF(printers.data(), 1), -2);
}

// With the real task (its test build: each printer's result is success_new after the delay its id
// names, "#x" cannot be fetched).
TEST_F(JobLogRequest, RealTaskStartedByTheCoreReportsTheFailedPrinterAndEndsAfterTheResults) {
  InstallStandInTask();
  const auto printers = Printers({"A#0", "B#x", "C#200"});
  ASSERT_EQ(ReqJobLogIF(printers.data(), 3), 0);
  // The process id has to be taken before the receive, because the task is gone once that returns.
  // Zero stands for no task found.
  const int pid = [] {
    PROCESS_INFORMATION info{};
    return CheckStartedBNT(&info) ? static_cast<int>(info.dwProcessId) : 0;
  }();
  ASSERT_GT(pid, 0);
  const auto start = Clock::now();
  EXPECT_EQ(RecvJobLogIF(nullptr), -2);
  EXPECT_GE(MsSince(start), 3000) << "end is sent 3 s after the last result";
  EXPECT_FALSE(ProcessExists(pid)) << "the started task has ended when the receive returns";
  EXPECT_EQ(FailedPrinters(), (std::vector<std::string>{"B#x"}));
}

TEST_F(JobLogRequest, TaskKilledMidConversationEndsTheReceiveAtOnceAndListsThePrintersWithoutResult) {
  InstallStandInTask();
  StartTask();
  // B's result would take a minute, so it is still outstanding when the task is killed.
  const auto printers = Printers({"A#0", "B#60000"});
  ASSERT_EQ(ReqJobLogIF(printers.data(), 2), 0);
  // The core is already receiving when A's result comes, so it answers it at once; the pause
  // leaves room for a loaded machine before B's result is awaited.
  auto received = std::async(std::launch::async, [] { return RecvJobLogIF(nullptr); });
  ASSERT_TRUE(Eventually([&] { return ReadFile(folder_ + "/trace").find("-A#0") != std::string::npos; }));
  Sleep(1500);
  const auto killed = Clock::now();
  task_->Kill();
  // A future from std::async waits for its thread when destroyed, so a failure here still holds
  // the test until the receive returns.
  ASSERT_EQ(received.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "the receive waits out its time-out";
  EXPECT_EQ(received.get(), -1);
  EXPECT_LT(MsSince(killed), 5000);
  EXPECT_EQ(FailedPrinters(), (std::vector<std::string>{"B#60000"}));
}

// A pipe client that acknowledges the request and then fails every receive with one result.
class FailingReceives : public CJobCostMaker::PipeClient {
 public:
  // The counter belongs to the test, which reads it after the receive has returned and so does not
  // depend on the client's lifetime.
  FailingReceives(PIPE_RESULT failure, int* receives, std::string ok) : failure_(failure), receives_(receives),
                                                                         ok_(std::move(ok)) {}
  bool Open() override { return connected_ = true; }
  bool Connect() override { return connected_; }
  bool Disconnect() override { return true; }
  void Close() override { connected_ = false; }
  bool IsOpened() const override { return connected_; }
  bool IsConnected() const override { return connected_; }
  void SetConnectionTimeout(unsigned) override {}
  void SetCommunicationTimeout(unsigned) override {}
  bool Receive(CPipeData* data) override {
    // Receives 1 to 4 deliver the stored acknowledgement; the fifth and later ones fail.
    if (++*receives_ <= kAcknowledged)
      return data->SetData(reinterpret_cast<const unsigned char*>(ok_.data()), static_cast<unsigned>(ok_.size()));
    return false;
  }
  // Messages are dropped, since Receive gives its replies without looking at what was sent.
  bool Send(const CPipeData&, unsigned* written) override {
    *written = 1;
    return true;
  }
  unsigned GetInBufferSize() const override { return 2048; }
  unsigned GetOutBufferSize() const override { return 2048; }
  int GetOpenRetryCount() const override { return 0; }
  // Follows the same counter as Receive, so the failure code appears only once a receive has
  // failed.
  PIPE_RESULT GetResult() const override { return *receives_ > kAcknowledged ? failure_ : PIPE_RESULT_SUCCESS; }
  void ClearResult() override {}

  // Holds for a request of one printer; each further printer adds a get and with it one more
  // acknowledgement.
  static constexpr int kAcknowledged = 4;  // start, one get, end, get result

 private:
  PIPE_RESULT failure_;
  int* receives_;
  std::string ok_;
  bool connected_ = false;
};

TEST_F(JobLogRequest, FailingReceivesAreRetriedTenTimesOnlyWhileTheTaskRuns) {
  InstallFakeTask();
  CCommonXmlPxd* xml = nullptr;
  ASSERT_TRUE(CCommonBNTUtility::CreateXmlPxd(&xml));
  CBntMessage reply(BNT_MESSAGE_TYPE_REPLY, false);
  reply.SetReplyResult(BNT_MESSAGE_RETURN_OK);
  std::string ok;
  ASSERT_TRUE(reply.Serialize(&ok, xml));
  CCommonBNTUtility::DeleteXmlPxd(xml);

  struct Case {
    PIPE_RESULT failure;
    bool taskRuns;
    // Receives attempted after the acknowledged ones: 11 is the first attempt and ten retries, 1
    // means no retry.
    int receives;
  } cases[] = {{0, true, 11}, {-3, true, 11}, {-11, true, 11}, {-10, true, 1}, {-17, true, 1}, {0, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.failure) + (c.taskRuns ? " running" : " gone"));
    StartTask();
    int receives = 0;
    // The factory refers to this round's locals, so each round must set its own before making a
    // request. The fake task only has to be running here; the conversation goes through the client
    // made by the factory.
    maker_->SetPipeClientFactoryForTesting([&](const std::string&, const std::string&) {
      return std::make_unique<FailingReceives>(c.failure, &receives, ok);
    });
    const auto printers = Printers({"A"});
    ASSERT_EQ(ReqJobLogIF(printers.data(), 1), 0);
    // The task is removed only after the request, which would otherwise start one itself.
    if (!c.taskRuns) {
      KillTasks();
      task_.reset();
      ASSERT_FALSE(CCommonBNTUtility::IsRunningBNT());
    }
    EXPECT_EQ(RecvJobLogIF(nullptr), -1);
    EXPECT_EQ(receives - FailingReceives::kAcknowledged, c.receives);
    KillTasks();
    task_.reset();
  }
}

}  // namespace
}  // namespace zarvet::test
