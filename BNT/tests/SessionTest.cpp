// Conversations with the real program over its real pipe pairs: session rules, results sent in
// registration order, the queue's order and worker limit, and the end of the task.
#include <gtest/gtest.h>

#include "BntTestSupport.h"
#include "CCommonBNTUtility.h"

namespace zarvet::test::bnt {
namespace {

// Gives each test its own start command and trace path. The task is not started in SetUp, because
// several tests first change a setting, such as detch_max, and the task reads its settings from
// the command text passed at launch.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeDir("task");
    command_ = std::make_unique<StartCommand>(folder_, "tdiwe");
    trace_ = folder_ + "/trace";
  }
  void StartTask() {
    task_ = std::make_unique<Task>(std::vector<std::string>{command_->Text()},
                                   std::vector<std::pair<std::string, std::string>>{{"ZARVET_BNT_TRACE", trace_}});
  }
  // The application talks over the cma pair and the agent over the cms pair, so a test can hold
  // one client of each kind at the same time.
  std::unique_ptr<Client> App() {
    auto c = std::make_unique<Client>(command_->bntinfo.at("communame_cmaIn"), command_->bntinfo.at("communame_cmaOut"));
    EXPECT_TRUE(c->Open());
    return c;
  }
  std::unique_ptr<Client> Agent() {
    auto c = std::make_unique<Client>(command_->bntinfo.at("communame_cmsIn"), command_->bntinfo.at("communame_cmsOut"));
    EXPECT_TRUE(c->Open());
    return c;
  }
  // Opens a session that asks for its results, with one get per id, and asks for the results.
  void RequestResults(Client& client, const std::vector<std::string>& ids) {
    // The true asks for replies; without it the result request at the end is refused. A failed
    // ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(client.Ask(Start(true)), "ok");
    for (const auto& id : ids) ASSERT_EQ(client.Ask(Get(id)), "ok") << id;
    ASSERT_EQ(client.Ask(Of(BNT_MESSAGE_TYPE_REQUEST_END)), "ok");
    ASSERT_EQ(client.Ask(Of(BNT_MESSAGE_TYPE_REQUEST_RESULT)), "ok");
  }
  // Polls, because the record is written by another process and may reach the file after the reply
  // has reached the client.
  bool Logged(const std::string& text) { return Eventually([&] { return LogHas(command_->LogPath(), text); }); }
  // Ends the task through the agent pair; its exit status.
  int End(Client& client) {
    // The "ok" only says that the end was accepted. Queued gets may still have to run, so the exit
    // is waited for separately.
    EXPECT_EQ(client.Ask(Of(BNT_MESSAGE_TYPE_END)), "ok");
    return task_->WaitExit(5000);
  }

  std::string folder_, trace_;
  std::unique_ptr<StartCommand> command_;
  std::unique_ptr<Task> task_;
};

TEST_F(Session, MessagesOutOfTurnAreRefusedAndLeaveTheSessionAsItWas) {
  StartTask();
  auto app = App();
  // Refused and accepted messages alternate on one connection, so each accepted one also shows
  // that the refusals before it left the session usable.
  EXPECT_EQ(app->Ask(Get("P1")), "ngcmd") << "get before request start";
  EXPECT_TRUE(Logged("Illegal Message Received(ReqGet)."));
  EXPECT_EQ(app->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_END)), "ngcmd");
  // Sent as raw text because Ask takes a message object; the answer is read as text for the same
  // reason.
  EXPECT_EQ(app->SendText("<not a message/>") ? "" : "unsent", "");
  std::string text;
  ASSERT_TRUE(app->ReceiveText(&text));
  EXPECT_NE(text.find("ngcmd"), std::string::npos) << "unreadable text is refused";

  EXPECT_EQ(app->Ask(Start(false)), "ok");
  EXPECT_EQ(app->Ask(Start(false)), "ngcmd") << "a session is open already";
  EXPECT_EQ(app->Ask(Get("P1")), "ok");
  EXPECT_EQ(app->Ask(Get("P1")), "ngcmd") << "the same printer twice";
  EXPECT_TRUE(Logged("RegisterRequest Failed."));
  EXPECT_EQ(app->Ask(Get("")), "ngcmd") << "no printer id";
  EXPECT_EQ(app->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_RESULT)), "ngcmd") << "before request end";
  EXPECT_EQ(app->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_END)), "ok");
  EXPECT_EQ(app->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_RESULT)), "ngcmd") << "no reply was asked for";
  EXPECT_TRUE(Logged("Illegal Message Received(ReqResult)."));
  // Of the four gets sent, the early one, the repeated one and the one without an id were refused,
  // so exactly one worker may have started.
  EXPECT_TRUE(Eventually([&] { return ReadTrace(trace_).started.size() == 1; })) << "P1 ran once";
  EXPECT_EQ(End(*app), 0);
}

TEST_F(Session, ResultsGoBackInRegistrationOrderWithTheLastFlagOnTheLastOne) {
  // Three slots let the workers run side by side, so that they can finish in a different order
  // from the one they were registered in.
  command_->bntinfo["detch_max"] = "3";
  StartTask();
  auto app = App();
  ASSERT_EQ(app->Ask(Start(true)), "ok");
  // P3 finishes first, then P1, then P2.
  for (const char* id : {"P1#300", "P2#1200", "P3#50"}) ASSERT_EQ(app->Ask(Get(id)), "ok") << id;
  ASSERT_EQ(app->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_END)), "ok");
  // Results are asked for only after P1 and P3 have noted their ends; otherwise P3, ready after 50
  // ms, could be sent before P1. P2 needs 1200 ms and is normally still running at this point.
  ASSERT_TRUE(Eventually([&] {
    const std::string t = ReadFile(trace_);
    return t.find("-P1#300") != std::string::npos && t.find("-P3#50") != std::string::npos;
  }));
  ASSERT_EQ(app->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_RESULT)), "ok");
  std::vector<std::pair<std::string, bool>> received;
  for (int i = 0; i < 3; ++i) {
    CBntMessage result;
    ASSERT_TRUE(app->ReceiveResult(&result)) << "result " << i;
    EXPECT_EQ(result.GetMessageResult(), BNT_MESSAGE_RESULT_SUCCESS_NEW);
    received.emplace_back(result.GetPrinterId(), result.IsLastResult());
    ASSERT_TRUE(app->Answer(BNT_MESSAGE_RETURN_OK));
  }
  // P3 was registered last but goes out second without the flag, since P2 is still missing. The
  // flag marks the last one sent.
  const std::vector<std::pair<std::string, bool>> expected = {{"P1#300", false}, {"P3#50", false}, {"P2#1200", true}};
  EXPECT_EQ(received, expected);

  // After the last result the same connection opens a new session, which starts afresh: the
  // earlier P1 is gone with its session.
  RequestResults(*app, {"P1#0"});
  CBntMessage result;
  ASSERT_TRUE(app->ReceiveResult(&result));
  EXPECT_EQ(result.GetPrinterId(), "P1#0");
  EXPECT_TRUE(result.IsLastResult());
  ASSERT_TRUE(app->Answer(BNT_MESSAGE_RETURN_OK));
  EXPECT_EQ(End(*app), 0);
}

TEST_F(Session, RefusedResultEndsTheSending) {
  StartTask();
  auto app = App();
  // P1 has no delay and is ready first, while P2 still needs 300 ms when P1 is refused.
  RequestResults(*app, {"P1", "P2#300"});
  CBntMessage result;
  ASSERT_TRUE(app->ReceiveResult(&result));
  EXPECT_EQ(result.GetPrinterId(), "P1");
  ASSERT_TRUE(app->Answer(BNT_MESSAGE_RETURN_NGCMD));
  EXPECT_TRUE(Logged("SendResults(): Received NG Reply."));
  // The session is over: the connection takes a new request start, and P2 is never sent.
  EXPECT_EQ(app->Ask(Start(false)), "ok");
  EXPECT_EQ(End(*app), 0);
}

TEST_F(Session, WorkerThatCannotBeMadeStillGivesItsClientAResult) {
  StartTask();
  auto app = App();
  RequestResults(*app, {"P1#x"});
  CBntMessage result;
  ASSERT_TRUE(app->ReceiveResult(&result));
  EXPECT_EQ(result.GetPrinterId(), "P1#x");
  EXPECT_EQ(result.GetMessageResult(), BNT_MESSAGE_RESULT_FAILURE);
  EXPECT_TRUE(result.IsLastResult());
  EXPECT_TRUE(Logged("CThreadGenerator::Generate() failed. errCode=2"));
  ASSERT_TRUE(app->Answer(BNT_MESSAGE_RETURN_OK));
  EXPECT_EQ(End(*app), 0);
}

// The queue as the agent fills it: which gets run, in which order, how many at once.
TEST_F(Session, QueueOrderAndWorkerLimit) {
  struct Case {
    const char* what;
    const char* detchMax;
    std::vector<std::pair<std::string, bool>> gets;  // printer id, high priority
    // Expected peak of workers running together. It is compared for equality, so a limit that is
    // not fully used fails as well as one that is exceeded.
    int most;
    std::vector<std::string> order;  // start order; empty: any
  };
  // In the first case A holds the only slot for 600 ms while B, C and H queue up. H then passes B
  // and C but does not interrupt A, which gives A, H, B, C.
  const Case cases[] = {
      {"a high-priority get overtakes normal ones", "1",
       {{"A#600", false}, {"B#0", false}, {"C#0", false}, {"H#0", true}}, 1, {"A#600", "H#0", "B#0", "C#0"}},
      {"detch_max 0 runs one at a time", "0", {{"A#150", false}, {"B#150", false}, {"C#0", false}}, 1, {}},
      {"detch_max 2 and five gets", "2",
       {{"A#300", false}, {"B#300", false}, {"C#300", false}, {"D#300", false}, {"E#300", false}}, 2, {}},
  };
  for (const Case& c : cases) {
    // Runs the fixture's set-up again for each case, so a case begins with a new start command and
    // not with the detch_max of the one before.
    SetUp();
    command_->bntinfo["detch_max"] = c.detchMax;
    StartTask();
    auto agent = Agent();
    ASSERT_EQ(agent->Ask(Start(false)), "ok") << c.what;
    // The first one runs before the others are queued, so they queue behind a busy slot.
    for (const auto& [id, high] : c.gets) {
      ASSERT_EQ(agent->Ask(Get(id, high)), "ok") << c.what << " " << id;
      if (id == c.gets.front().first) {
        ASSERT_TRUE(Eventually([&] { return !ReadTrace(trace_).started.empty(); })) << c.what;
      }
    }
    ASSERT_EQ(agent->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_END)), "ok");
    // Reading the trace only after the exit means that no worker can still be adding lines to it.
    EXPECT_EQ(End(*agent), 0) << c.what;
    const Trace trace = ReadTrace(trace_);
    EXPECT_EQ(trace.started.size(), c.gets.size()) << c.what << ": every queued get runs before the end";
    EXPECT_EQ(trace.most, c.most) << c.what;
    if (!c.order.empty()) {
      EXPECT_EQ(trace.started, c.order) << c.what;
    }
    if (std::string(c.detchMax) == "0") {
      EXPECT_TRUE(LogHas(command_->LogPath(), "in_MaxDetch was 0, but it was read as 1."));
    }
  }
}

TEST_F(Session, EndBehindTwoGetsLetsThemRunAndTheTaskEnds) {
  command_->bntinfo["detch_max"] = "1";
  StartTask();
  auto agent = Agent();
  ASSERT_EQ(agent->Ask(Start(false)), "ok");
  ASSERT_EQ(agent->Ask(Get("A#300")), "ok");
  ASSERT_EQ(agent->Ask(Get("B#300")), "ok");
  ASSERT_EQ(agent->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_END)), "ok");
  // Taken before the end is sent, so the measured time covers all that the task still does after
  // it.
  const auto start = Clock::now();
  EXPECT_EQ(agent->Ask(Of(BNT_MESSAGE_TYPE_END)), "ok");
  // An empty answer means that no reply came, as opposed to the "ngcmd" of a refused message.
  EXPECT_EQ(agent->Ask(Get("C")), "") << "after end the pipe reads nothing more";
  EXPECT_EQ(task_->WaitExit(5000), 0);
  // With one slot, B cannot start until A has used up its 300 ms. B's own 300 ms then still lie
  // ahead, so an exit sooner than that would mean that B was dropped.
  EXPECT_GE(MsSince(start), 300) << "the queued get ran first";
  EXPECT_LT(MsSince(start), 3000);
  EXPECT_EQ(ReadTrace(trace_).started, (std::vector<std::string>{"A#300", "B#300"}));
  EXPECT_TRUE(LogHas(command_->LogPath(), "ParseMessageCommand() Received BNT End Request."));
  EXPECT_TRUE(LogHas(command_->LogPath(), "##### BNT PROCESS FINISH!! #####"));
  EXPECT_FALSE(CCommonBNTUtility::IsRunningBNT());
}

// The application waits for results when the agent ends the task: what can no longer be sent is
// dropped and the task still ends.
TEST_F(Session, EndWhileAClientWaitsForResultsEndsWithinABound) {
  StartTask();
  auto app = App();
  RequestResults(*app, {"P1#300", "P2#600"});
  // Opened while the application is still connected: the end arrives over one pair while the other
  // has results outstanding.
  auto agent = Agent();
  const auto start = Clock::now();
  ASSERT_EQ(agent->Ask(Of(BNT_MESSAGE_TYPE_END)), "ok");
  EXPECT_EQ(task_->WaitExit(5000), 0);
  // The application never reads a result here, so a task that insisted on delivering them would
  // run past this bound.
  EXPECT_LT(MsSince(start), 3000);
}

TEST_F(Session, RecordsCarryTheTaskCategoryOwnerAndCode) {
  StartTask();
  auto app = App();
  // Refused on purpose, to produce the error record looked up below; the accepted get that follows
  // produces the PopCmd record.
  EXPECT_EQ(app->Ask(Get("P1")), "ngcmd");
  ASSERT_EQ(app->Ask(Start(false)), "ok");
  ASSERT_EQ(app->Ask(Get("P1")), "ok");
  EXPECT_EQ(End(*app), 0);
  const auto records = ReadLog(command_->LogPath());
  // Returns the first record whose message begins with the text. When there is none, the level '?'
  // matches none of the expected levels, so a missing record fails the comparison instead of going
  // unnoticed.
  auto find = [&](const std::string& text) {
    for (const auto& r : records)
      if (r.message.rfind(text, 0) == 0) return r;
    return LogRecord{'?', "", "", "", ""};
  };
  struct Expected {
    const char* message;
    char level;
    const char* owner;
  };
  // The owner is checked record by record: the pop record has to carry BNTCTLDETCH, but the
  // break-loop record of the same procedure name carries BNTRCVTHRD.
  for (const Expected& e : {Expected{"##### BNT PROCESS START!! #####", 'i', "BNTMAIN"},
                            Expected{"Illegal Message Received(ReqGet).", 'e', "BNTRCVTHRD"},
                            Expected{"JobLogGetControlThreadProc():PopCmd[get]", 'i', "BNTCTLDETCH"},
                            Expected{"JobLogGetControlThreadProc() Break Loop.", 'd', "BNTRCVTHRD"}}) {
    const LogRecord r = find(e.message);
    EXPECT_EQ(r.level, e.level) << e.message;
    EXPECT_EQ(r.category, "BNT") << e.message;
    EXPECT_EQ(r.subCategory, e.owner) << e.message;
    EXPECT_EQ(r.code, "555") << e.message;
  }
}

TEST_F(Session, LevelTextLimitsWhatIsWritten) {
  // Replaces the command made in SetUp, which enables all five levels, before the task is started.
  command_ = std::make_unique<StartCommand>(folder_, "e");
  StartTask();
  auto app = App();
  EXPECT_EQ(app->Ask(Get("P1")), "ngcmd");
  EXPECT_EQ(End(*app), 0);
  const auto records = ReadLog(command_->LogPath());
  // Shows that the log holds at least one record; over an empty log the loop below would pass
  // without checking anything.
  EXPECT_TRUE(LogHas(command_->LogPath(), "Illegal Message Received(ReqGet)."));
  for (const auto& r : records) EXPECT_EQ(r.level, 'e') << r.message;
}

}  // namespace
}  // namespace zarvet::test::bnt
