// The message queue, the per-printer results and the session status rules, in process.
#include <gtest/gtest.h>

#include <memory>

#include "CBntCommThread.h"
#include "CJobLogGetResultManager.h"
#include "CMessageQueue.h"
#include "CNamedPipeServer.h"

namespace {

std::unique_ptr<CBntMessage> Message(BNT_MESSAGE_TYPE type, const std::string& id = "",
                                     BNT_MESSAGE_PRIORITY priority = BNT_MESSAGE_PRIORITY_NORMAL) {
  auto m = std::make_unique<CBntMessage>(type, false);
  m->SetPrinterId(id);
  m->SetMessagePriority(priority);
  return m;
}

// The queue empties the caller's pointer only when it accepts the message. Here the message is
// owned by the parameter, so a refused one is destroyed on return; tests that check who keeps it
// call queue.Push directly.
bool Push(CMessageQueue& queue, std::unique_ptr<CBntMessage> message) { return queue.Push(message); }

std::string PopId(CMessageQueue& queue) {
  std::unique_ptr<CBntMessage> m;
  queue.Pop(m);
  return m ? m->GetPrinterId() : "<none>";
}

TEST(MessageQueue, HighPriorityFirstThenEachInArrivalOrder) {
  CMessageQueue queue;
  ASSERT_TRUE(Push(queue, Message(BNT_MESSAGE_TYPE_GET, "n1")));
  ASSERT_TRUE(Push(queue, Message(BNT_MESSAGE_TYPE_GET, "h1", BNT_MESSAGE_PRIORITY_HIGH)));
  ASSERT_TRUE(Push(queue, Message(BNT_MESSAGE_TYPE_GET, "n2")));
  // A scheduled export beside a get of the same priority: h1 still comes before h2, so arrival
  // decides within a priority and the message type does not.
  ASSERT_TRUE(Push(queue, Message(BNT_MESSAGE_TYPE_SCHEDULED_EXPORT, "h2", BNT_MESSAGE_PRIORITY_HIGH)));
  EXPECT_EQ(queue.GetCount(), 4);
  for (const char* id : {"h1", "h2", "n1", "n2"}) EXPECT_EQ(PopId(queue), id);
  EXPECT_TRUE(queue.IsEmpty());
}

TEST(MessageQueue, HighPriorityEndLeavesOnlyItselfAndClosesTheQueueToWork) {
  CMessageQueue queue;
  for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(Push(queue, Message(BNT_MESSAGE_TYPE_GET, id)));
  // The count falls from three waiting gets to one message: a, b and c are discarded when the
  // urgent end goes in.
  ASSERT_TRUE(Push(queue, Message(BNT_MESSAGE_TYPE_END, "end", BNT_MESSAGE_PRIORITY_HIGH)));
  EXPECT_EQ(queue.GetCount(), 1);

  struct Case {
    BNT_MESSAGE_TYPE type;
    bool accepted;
  };
  // Once the urgent end is in, gets, scheduled exports and a second end are refused, while the
  // three request messages still get in. Those accepted line up behind the end, which is why the
  // pop after the loop still returns "end".
  for (const Case& c : {Case{BNT_MESSAGE_TYPE_GET, false}, Case{BNT_MESSAGE_TYPE_SCHEDULED_EXPORT, false},
                        Case{BNT_MESSAGE_TYPE_END, false}, Case{BNT_MESSAGE_TYPE_REQUEST_START, true},
                        Case{BNT_MESSAGE_TYPE_REQUEST_END, true}, Case{BNT_MESSAGE_TYPE_REQUEST_RESULT, true}}) {
    auto m = Message(c.type, "later");
    EXPECT_EQ(queue.Push(m), c.accepted) << c.type;
    EXPECT_EQ(m == nullptr, c.accepted) << c.type << ": a refused message stays with the caller";
  }
  EXPECT_EQ(PopId(queue), "end");
}

TEST(MessageQueue, NormalEndWaitsBehindEarlierWorkAndClosesNothing) {
  CMessageQueue queue;
  ASSERT_TRUE(Push(queue, Message(BNT_MESSAGE_TYPE_GET, "a")));
  // Without high priority the end is an ordinary entry: a stays ahead of it, and b is still
  // accepted after it.
  ASSERT_TRUE(Push(queue, Message(BNT_MESSAGE_TYPE_END, "end")));
  ASSERT_TRUE(Push(queue, Message(BNT_MESSAGE_TYPE_GET, "b")));
  for (const char* id : {"a", "end", "b"}) EXPECT_EQ(PopId(queue), id);
}

TEST(MessageQueue, RepliesAndResultsAreNeverQueued) {
  CMessageQueue queue;
  for (BNT_MESSAGE_TYPE type : {BNT_MESSAGE_TYPE_RETURN_RESULT, BNT_MESSAGE_TYPE_REPLY})
    EXPECT_FALSE(Push(queue, Message(type)));
  std::unique_ptr<CBntMessage> none;
  // A null pointer is refused like the two message types above and leaves the queue empty.
  EXPECT_FALSE(queue.Push(none));
  EXPECT_TRUE(queue.IsEmpty());
}

using Manager = CJobLogGetResultManager;

struct Taken {
  std::string id;
  bool last;
};

// Taking a result also marks it as sent, so repeated calls walk through the results and change
// what IsReplyCompleted answers. The fields of t are worth reading only when this returns true.
bool Take(Manager& m, Taken* t) {
  BNT_MESSAGE_RESULT result;
  return m.SetToRepliedFromUnrepliedResult(&t->id, &result, &t->last);
}

TEST(ResultManager, ResultsAreTakenInRegistrationOrderAndTheLastOneSaysSo) {
  Manager m;
  EXPECT_TRUE(m.IsReplyCompleted()) << "an empty session has nothing to send";
  for (const char* id : {"P1", "P2", "P3"}) ASSERT_TRUE(m.RegisterResult(id, 100));
  EXPECT_FALSE(m.IsReplyCompleted());
  // Set in the order P3, P1, with P2 still open. The takes give P1 and then P3: an entry without a
  // result is passed over and does not hold up later ones. P3 is the last one registered but
  // carries no last flag, because P2 is still to be sent; the flag comes with whichever result
  // leaves nothing unsent.
  ASSERT_TRUE(m.SetResult("P3", BNT_MESSAGE_RESULT_SUCCESS_NONE, false));
  ASSERT_TRUE(m.SetResult("P1", BNT_MESSAGE_RESULT_SUCCESS_NEW, true));
  Taken t;
  ASSERT_TRUE(Take(m, &t));
  EXPECT_EQ(t.id, "P1");
  EXPECT_FALSE(t.last);
  ASSERT_TRUE(Take(m, &t));
  EXPECT_EQ(t.id, "P3");
  EXPECT_FALSE(t.last);
  EXPECT_FALSE(Take(m, &t)) << "P2 has no result yet";
  ASSERT_TRUE(m.SetResult("P2", BNT_MESSAGE_RESULT_FAILURE, false));
  ASSERT_TRUE(Take(m, &t));
  EXPECT_EQ(t.id, "P2");
  EXPECT_TRUE(t.last);
  EXPECT_TRUE(m.IsReplyCompleted());
  // Sending does not remove an entry, so its result can still be read by id.
  BNT_MESSAGE_RESULT result;
  ASSERT_TRUE(m.GetResult("P1", &result));
  EXPECT_EQ(result, BNT_MESSAGE_RESULT_SUCCESS_NEW);
}

TEST(ResultManager, RegistrationRefusesEmptyAndRepeatedIds) {
  Manager m;
  EXPECT_FALSE(m.RegisterResult("", 1));
  EXPECT_TRUE(m.IsReplyCompleted()) << "nothing was added";
  EXPECT_TRUE(m.RegisterResult("P1", 1));
  EXPECT_FALSE(m.RegisterResult("P1", 2));
  EXPECT_TRUE(m.RegisterResult("P1 ", 2)) << "ids are compared byte for byte";
}

TEST(ResultManager, ResultForAClearedSessionIsRefusedAndAReRegisteredIdTakesIt) {
  Manager m;
  ASSERT_TRUE(m.RegisterResult("P1", 1));
  m.ClearAllResults();
  // Clearing removes the entry itself, so a worker that finishes late gets false here and the
  // empty session still counts as fully replied.
  EXPECT_FALSE(m.SetResult("P1", BNT_MESSAGE_RESULT_SUCCESS_NEW, false));
  EXPECT_TRUE(m.IsReplyCompleted());
  // SetResult is given only the id, with nothing that ties the result to the session its worker
  // was started for. That is why a new entry under the same id accepts it.
  ASSERT_TRUE(m.RegisterResult("P1", 2));
  EXPECT_TRUE(m.SetResult("P1", BNT_MESSAGE_RESULT_SUCCESS_NEW, false)) << "an earlier worker fills the new entry";
  BNT_MESSAGE_RESULT result;
  ASSERT_TRUE(m.GetResult("P1", &result));
  EXPECT_EQ(result, BNT_MESSAGE_RESULT_SUCCESS_NEW);
}

TEST(ResultManager, ResultSetAgainAfterSendingIsUnsentAgain) {
  Manager m;
  ASSERT_TRUE(m.RegisterResult("P1", 1));
  ASSERT_TRUE(m.SetResult("P1", BNT_MESSAGE_RESULT_SUCCESS_NEW, false));
  Taken t;
  ASSERT_TRUE(Take(m, &t));
  // Setting a result again overwrites the old one and puts the entry back among the unsent. As it
  // is the only entry, the second take carries the last flag again.
  ASSERT_TRUE(m.SetResult("P1", BNT_MESSAGE_RESULT_FAILURE, false));
  EXPECT_FALSE(m.IsReplyCompleted());
  ASSERT_TRUE(Take(m, &t));
  EXPECT_TRUE(t.last);
}

TEST(SessionStatus, TransitionsFollowTheSessionOrder) {
  // The server, queue and results only serve to construct the session; the test drives the status
  // by direct calls, without a client.
  CNamedPipeServer server("in", "out", true, 2048, 2048, nullptr, 0, 0, 1, 0);
  CMessageQueue queue;
  Manager results;
  std::atomic<bool> end{false};
  tagEXIT_EVENT_t exitEvent{nullptr};
  CBntCommThread session(&server, &results, &queue, &exitEvent, &end);
  using S = CBntCommThread;
  struct Step {
    S::STATUS to;
    bool allowed;
    S::STATUS after;
  };
  // The rows form one walk, each starting from the status the row before left behind. A refused
  // step has to leave the status alone: from kConnected, kRequestEnded is refused and the status
  // stays kConnected, so the next row can still open the session. Reordering rows changes what
  // they test.
  const Step steps[] = {
      {S::kSessionOpen, false, S::kNoClient},   {S::kConnected, true, S::kConnected},
      {S::kRequestEnded, false, S::kConnected}, {S::kSessionOpen, true, S::kSessionOpen},
      {S::kSendingResults, false, S::kSessionOpen}, {S::kRequestEnded, true, S::kRequestEnded},
      {S::kSendingResults, false, S::kRequestEnded},  // no reply was asked for
      {S::kNoClient, true, S::kNoClient},       {S::kEndReceived, true, S::kEndReceived},
      {S::kConnected, false, S::kEndReceived},  // the end is final
  };
  for (const Step& s : steps) {
    EXPECT_EQ(session.ChangeStatus(s.to), s.allowed) << "to " << s.to;
    EXPECT_EQ(session.GetStatus(), s.after) << "to " << s.to;
  }
  // A reset does not undo the end either, so a session that has received it cannot return to
  // serving clients.
  session.ResetStatus();
  EXPECT_EQ(session.GetStatus(), S::kEndReceived);
  EXPECT_FALSE(session.ChangeStatus(static_cast<S::STATUS>(6)));
}

}  // namespace
