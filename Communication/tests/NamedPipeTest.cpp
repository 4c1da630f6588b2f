/*
 * Runs a CNamedPipeServer against clients over two FIFOs and checks the bytes that arrive, the
 * numeric results and how long blocked calls take. The fixture gives the same two paths to server
 * and client in opposite order, so what one side writes the other reads. Listen and the client's
 * Open wait for each other, so a test that needs both puts one side on a thread or in a child
 * process. The server is made first, because its FIFOs exist only from its creation until its
 * destruction. A session ends when the client closes; the server then calls Disconnect and Listen
 * to take the next one.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CCommonUtility.h"
#include "CNamedPipe.h"
#include "CNamedPipeClient.h"
#include "CNamedPipeServer.h"
#include "ChildProcess.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The cast cuts off fractions, so 199.9 ms reads as 199 and a lower bound of 200 holds only once
// the full time has passed.
long ElapsedMs(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string PipePath(const std::string& name) {
  std::string path;
  CCommonUtility::CreatePipeName(name, &path);
  return path;
}

// The default size is twice the 2048 bytes of the pipe buffers, so a 2049-byte text still fits in
// the CPipeData and it is Send that has to refuse it. The text must not be longer than `size`:
// SetData would refuse it, and its result is not looked at here.
CPipeData Message(const std::string& text, unsigned size = 4096) {
  CPipeData data(size);
  data.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
  return data;
}

// Takes the length from the effective byte count, not from a terminator, so zero bytes inside a
// message are kept.
std::string Text(const CPipeData& data) {
  return std::string(reinterpret_cast<const char*>(data.GetData()), data.GetNumberOfEffectiveBytes());
}

// The client of the pair in a second process (helpers/pipepeer).
class Peer {
 public:
  // The first argument is the mode; the paths follow in the client's order, the FIFO it reads
  // (`out_`) before the one it writes (`in_`).
  explicit Peer(const std::vector<std::string>& args) : child_(TEST_HELPERS_DIR "/pipepeer", args) {}
  // Folds the wait status into one number: the exit code after a normal end, otherwise 128 plus
  // the signal, so a child ended by SIGKILL (9) gives 137 and cannot pass for a success.
  int Exit() {
    int status = child_.Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Waits after the kill so that the process is gone and its FIFO ends are closed before the test
  // goes on.
  void Kill() {
    child_.Kill();
    child_.Wait();
  }

 private:
  zarvet::test::Child child_;
};

class PipePair : public ::testing::Test {
 protected:
  // The server reads `in_` and writes `out_`; the client the other way round.
  std::unique_ptr<CNamedPipeServer> MakeServer() {
    auto server = std::make_unique<CNamedPipeServer>(in_.c_str(), out_.c_str(), true, 2048, 2048, nullptr,
                                                     600000, 600000, 1, 0);
    // An ASSERT macro returns without a value and would not compile in a function that returns the
    // server, hence EXPECT.
    EXPECT_TRUE(server->Create());
    return server;
  }
  // `connectMs` bounds Open and `receiveMs` bounds Receive; the tests that want a time-out pass
  // 200 to keep the wait short.
  std::unique_ptr<CNamedPipeClient> MakeClient(unsigned connectMs = 2000, unsigned receiveMs = 2000) {
    return std::make_unique<CNamedPipeClient>(out_.c_str(), in_.c_str(), true, 10, 2048, 2048, nullptr, connectMs,
                                              receiveMs);
  }
  // A client connected to `server` (which listens on a thread of its own meanwhile).
  std::unique_ptr<CNamedPipeClient> Connect(CNamedPipeServer& server) {
    bool listened = false;
    // Listen blocks until a client opens, so it needs its own thread while Open runs here.
    // `listened` is read only after the join, which makes the thread's write visible.
    std::thread serving([&] { listened = server.Listen(); });
    auto client = MakeClient();
    bool opened = client->Open();
    serving.join();
    EXPECT_TRUE(opened && listened);
    // If either side failed, the client is destroyed and the caller gets null, which it has to
    // check before use.
    return opened && listened ? std::move(client) : nullptr;
  }
  std::string in_ = PipePath("testIn");
  std::string out_ = PipePath("testOut");
};

TEST_F(PipePair, FullMessageMakesTheRoundTripBetweenProcesses) {
  auto server = MakeServer();
  Peer peer({"echo", out_, in_, "1"});
  ASSERT_TRUE(server->Listen());
  std::string text(2048, '\0');
  // 2048 bytes is the largest message these buffers take. The repeating alphabet makes lost or
  // shifted bytes visible: index 26 is 'a' again and the last, 2047, is 't' (2047 % 26 = 19).
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  unsigned written = 0;
  ASSERT_TRUE(server->Send(Message(text), &written));
  EXPECT_EQ(written, 2048u);
  CPipeData reply(server->GetInBufferSize());
  ASSERT_TRUE(server->Receive(&reply));
  EXPECT_EQ(Text(reply), text);
  // Waiting for the exit first makes sure the client's end is closed, so the next Receive meets
  // the end of the session and not a silent client.
  EXPECT_EQ(peer.Exit(), 0);
  EXPECT_FALSE(server->Receive(&reply)) << "the client closed its end";
  EXPECT_EQ(server->GetResult(), -10);
}

TEST_F(PipePair, OversizedSendIsRefusedAndAShortBufferReportsTheMisfit) {
  auto server = MakeServer();
  // The peer tries 2049 bytes, one above its out-buffer, and sends "marker" only if that was
  // refused; getting "marker" first shows that the refusal came before any byte was written.
  Peer peer({"oversize", out_, in_});
  ASSERT_TRUE(server->Listen());
  CPipeData received(2048);
  ASSERT_TRUE(server->Receive(&received));
  EXPECT_EQ(Text(received), "marker") << "nothing of the refused 2049 bytes arrived";
  unsigned written = 0;
  ASSERT_TRUE(server->Send(Message("go"), &written));
  // The peer answers "go" with 500 bytes, which cannot fit in 100. The result -17 reports the
  // misfit but does not end the session, as the "done" that follows still gets through.
  CPipeData small(100);
  EXPECT_FALSE(server->Receive(&small));
  EXPECT_EQ(server->GetResult(), -17);
  ASSERT_TRUE(server->Send(Message("done"), &written));
  EXPECT_EQ(peer.Exit(), 0);
}

// A FIFO keeps no boundaries of its own; messages sent in a row must still arrive one by one.
TEST_F(PipePair, MessagesSentInARowArriveOneByOne) {
  auto server = MakeServer();
  auto client = Connect(*server);
  ASSERT_NE(client, nullptr);
  // All four messages are written before the first read, so they lie back to back in the FIFO and
  // only the framing can separate them.
  unsigned written = 0;
  ASSERT_TRUE(server->Send(Message("reply"), &written));
  ASSERT_TRUE(server->Send(Message("RetResult"), &written));
  ASSERT_TRUE(server->Send(Message(std::string(600, 'x')), &written));
  ASSERT_TRUE(server->Send(Message("after"), &written));
  CPipeData received(2048);
  ASSERT_TRUE(client->Receive(&received));
  EXPECT_EQ(Text(received), "reply");
  ASSERT_TRUE(client->Receive(&received));
  EXPECT_EQ(Text(received), "RetResult");
  CPipeData small(100);
  EXPECT_FALSE(client->Receive(&small));  // too large for this buffer, and consumed whole
  EXPECT_EQ(client->GetResult(), -17);
  // Getting "after" intact shows that none of the 600 refused bytes stayed in the FIFO to be taken
  // for the next message.
  ASSERT_TRUE(client->Receive(&received));
  EXPECT_EQ(Text(received), "after");
}

TEST_F(PipePair, SendToADeadClientFailsAndTheServerLivesOn) {
  auto server = MakeServer();
  Peer peer({"hold", out_, in_});
  ASSERT_TRUE(server->Listen());
  CPipeData received(2048);
  // Waiting for "ready" proves the client is connected and running, so the kill hits an open
  // session and not a process still starting.
  ASSERT_TRUE(server->Receive(&received));
  EXPECT_EQ(Text(received), "ready");
  peer.Kill();
  // Starts at a value other than 0, so the check below shows that a failed Send resets the count.
  unsigned written = 7;
  // Writing to a FIFO without a reader raises SIGPIPE, which by default ends the process; reaching
  // the next line shows that the server turns this into an ordinary failure.
  EXPECT_FALSE(server->Send(Message("anyone?"), &written));
  EXPECT_EQ(server->GetResult(), -10);
  EXPECT_EQ(written, 0u);
  EXPECT_FALSE(server->Receive(&received));
  EXPECT_EQ(server->GetResult(), -10);
}

TEST_F(PipePair, ClientReceiveGivesUpAfterItsTimeOut) {
  auto server = MakeServer();
  std::thread serving([&] {
    if (!server->Listen()) return;
    CPipeData data(2048);
    server->Receive(&data);  // ends when the client closes
  });
  auto client = MakeClient(2000, 200);
  ASSERT_TRUE(client->Open());
  CPipeData data(2048);
  auto start = Clock::now();
  EXPECT_FALSE(client->Receive(&data));
  long elapsed = ElapsedMs(start);
  // The lower bound shows that Receive really waited its 200 ms; the upper one leaves room for a
  // slow machine yet stays under the 2000 ms default.
  EXPECT_GE(elapsed, 200);
  EXPECT_LT(elapsed, 1500);
  EXPECT_EQ(client->GetResult(), -10);
  // Closing the client is what ends the server's Receive; joining before this would leave the
  // thread waiting on a client that is still open.
  client.reset();
  serving.join();
}

TEST_F(PipePair, ClientOpenWithoutServerGivesUpWithBothEndsClosed) {
  auto client = MakeClient(200, 200);
  auto start = Clock::now();
  EXPECT_FALSE(client->Open());
  long elapsed = ElapsedMs(start);
  EXPECT_GE(elapsed, 200);
  EXPECT_LT(elapsed, 1500);
  EXPECT_FALSE(client->IsOpened());
  EXPECT_FALSE(client->IsInboundConnecting());
  EXPECT_FALSE(client->IsOutboundConnecting());
  // Connect needs an opened client; without one it gives -6, the same result as Listen on a server
  // whose Create was never called.
  EXPECT_FALSE(client->Connect());
  EXPECT_EQ(client->GetResult(), -6);
  unsigned written = 0;
  EXPECT_FALSE(client->Send(Message("x"), &written));
}

TEST_F(PipePair, EndRequestBreaksOffABlockedListenAndLaterListens) {
  auto server = MakeServer();
  std::thread ender([&] {
    Sleep(200);
    server->ReceivedEndRequest();
  });
  auto start = Clock::now();
  EXPECT_FALSE(server->Listen());
  // The clock starts after the thread does, so part of the 200 ms sleep may already be over; 150
  // allows for that.
  EXPECT_GE(ElapsedMs(start), 150);
  ender.join();
  start = Clock::now();
  // The end request stays in force: a later Listen returns at once instead of waiting for a client
  // again.
  EXPECT_FALSE(server->Listen());
  EXPECT_LT(ElapsedMs(start), 100);
  EXPECT_FALSE(server->IsConnected());
}

TEST_F(PipePair, EndRequestBreaksOffABlockedReceive) {
  auto server = MakeServer();
  auto client = Connect(*server);
  ASSERT_TRUE(client);
  // The delay gives the main thread time to block in Receive before the request comes.
  std::thread ender([&] {
    Sleep(200);
    server->ReceivedEndRequest();
  });
  CPipeData data(2048);
  EXPECT_FALSE(server->Receive(&data));
  ender.join();
  unsigned written = 0;
  // The end request breaks off reading only; the connection stays up and an answer can still be
  // sent.
  EXPECT_TRUE(server->Send(Message("writes still work"), &written));
  CPipeData reply(2048);
  ASSERT_TRUE(client->Receive(&reply));
  EXPECT_EQ(Text(reply), "writes still work");
}

TEST_F(PipePair, ServerRemovesItsFifosAndTheClientLeavesThem) {
  auto server = MakeServer();
  auto client = Connect(*server);
  ASSERT_TRUE(client);
  // The client goes first while the server still lives, so the FIFOs found next show that the
  // client's destructor leaves them alone.
  client.reset();
  EXPECT_TRUE(fs::exists(in_));
  EXPECT_TRUE(fs::exists(out_));
  struct stat st {};
  ASSERT_EQ(stat(in_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // The mask drops the file type bits and keeps the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(PipePath("").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  server.reset();
  EXPECT_FALSE(fs::exists(in_));
  EXPECT_FALSE(fs::exists(out_));
}

TEST_F(PipePair, StateAndArgumentErrorsGiveTheirResults) {
  CNamedPipeServer unmade(in_.c_str(), out_.c_str(), true, 2048, 2048, nullptr, 0, 0, 1, 0);
  EXPECT_FALSE(unmade.Listen());
  EXPECT_EQ(unmade.GetResult(), -6);

  auto server = MakeServer();
  auto client = Connect(*server);
  ASSERT_TRUE(client);
  // Opening twice counts as success, but the result -9 tells it from a first Open.
  EXPECT_TRUE(client->Open());
  EXPECT_EQ(client->GetResult(), -9);
  EXPECT_TRUE(client->Connect());
  EXPECT_TRUE(server->Listen()) << "already connected";

  // Each case is a call that must fail and the result it must leave. `call` captures by reference,
  // so the server, client and buffers have to outlive the table.
  struct Case {
    const char* what;
    std::function<bool()> call;
    PIPE_RESULT result;
  };
  unsigned written = 0;
  CPipeData unallocated;
  std::vector<Case> cases = {
      {"null receive buffer", [&] { return server->Receive(nullptr); }, -13},
      {"unallocated receive buffer", [&] { return server->Receive(&unallocated); }, -13},
      {"null written count", [&] { return client->Send(Message("x"), nullptr); }, -13},
      {"empty message", [&] { return client->Send(Message(""), &written); }, -13},
      {"message above the out-buffer", [&] { return client->Send(Message(std::string(2049, 'x')), &written); }, -13},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.call()) << c.what;
    // The result belongs to the object that was called: the two receive cases ask the server, the
    // three send cases the client. The names are compared as std::string because `==` on char
    // pointers would compare addresses.
    EXPECT_EQ(c.what == std::string("null receive buffer") || c.what == std::string("unallocated receive buffer")
                  ? server->GetResult()
                  : client->GetResult(),
              c.result)
        << c.what;
  }
  EXPECT_EQ(client->GetOpenRetryCount(), 10);
  // A negative retry count is taken as 0.
  CNamedPipeClient negative(out_.c_str(), in_.c_str(), true, -3, 2048, 2048, nullptr, 0, 0);
  EXPECT_EQ(negative.GetOpenRetryCount(), 0);
}

TEST_F(PipePair, FifoThatIsNotOursIsNotOpened) {
  // A link or a plain file where the FIFO belongs must not be followed or used.
  fs::create_directories(PipePath(""));
  // The link points at a real FIFO, so the refusal can only come from the link itself and not from
  // what it leads to.
  std::string target = PipePath("elsewhere");
  ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
  fs::create_symlink(target, in_);
  auto client = MakeClient(200, 200);
  EXPECT_FALSE(client->Open());
  EXPECT_EQ(client->GetResult(), -14);
  fs::remove(in_);
  ASSERT_TRUE(zarvet::test::WriteFile(in_, "plain"));
  EXPECT_FALSE(client->Open());
  EXPECT_EQ(client->GetResult(), -14);
  // The unchanged content shows that nothing was written into the plain file.
  EXPECT_EQ(zarvet::test::ReadFile(in_), "plain");
  // No server exists in this test to remove the files, so it clears them away itself.
  fs::remove(in_);
  fs::remove(target);
}

TEST_F(PipePair, OpenPipeMapsPathErrors) {
  // Each failing call returns -1 and gives the reason only through the out parameter: -13 for a
  // null path, -16 for a path whose folder does not exist.
  CNamedPipe pipe(nullptr, nullptr, false);
  PIPE_RESULT result = 0;
  EXPECT_EQ(pipe.OpenPipe(nullptr, 0, &result), -1);
  EXPECT_EQ(result, -13);
  EXPECT_EQ(pipe.OpenPipe("", 1, &result), -1);
  EXPECT_EQ(result, -15);
  EXPECT_EQ(pipe.OpenPipe((PipePath("") + "/no/such/fifo").c_str(), 0, &result), -1);
  EXPECT_EQ(result, -16);
  EXPECT_EQ(CNamedPipe::CreateFIFO(nullptr, &result), -1);
  EXPECT_EQ(result, -13);
  EXPECT_EQ(CNamedPipe::CreateFIFO("", &result), -1);
  EXPECT_EQ(result, -15);
}

TEST_F(PipePair, MessageTextsAreNotLogged) {
  // Recording starts before the server exists, so lines logged while it is set up are checked too.
  zarvet::test::LogRecorder log;
  auto server = MakeServer();
  std::thread serving([&] {
    if (!server->Listen()) return;
    CPipeData data(2048);
    unsigned written = 0;
    if (server->Receive(&data)) server->Send(data, &written);
  });
  auto client = MakeClient();
  ASSERT_TRUE(client->Open());
  unsigned written = 0;
  ASSERT_TRUE(client->Send(Message("<auth>hunter2</auth>"), &written));
  CPipeData reply(2048);
  ASSERT_TRUE(client->Receive(&reply));
  // The join comes before the records are read, so the server thread can add no more. The text has
  // gone both ways by then, covering Send and Receive on both sides.
  serving.join();
  for (const auto& record : log.Records()) EXPECT_EQ(record.message.find("hunter2"), std::string::npos);
}

// The FIFOs outlive each client; what one client left in them (a message the server never read,
// a broken frame, an answer it never read) must not reach the next session, which may belong to
// another program.
TEST_F(PipePair, WhatAClientLeftBehindNeverReachesTheNextSession) {
  for (const char* mode : {"leave", "torn"}) {
    SCOPED_TRACE(mode);
    // A new server for each mode starts with new FIFOs, so the second round cannot inherit
    // anything from the first.
    auto server = MakeServer();
    Peer first({mode, out_, in_, "password=hunter2"});
    ASSERT_TRUE(server->Listen());
    unsigned written = 0;
    ASSERT_TRUE(server->Send(Message("go"), &written));
    EXPECT_TRUE(server->Send(Message("for the first client only"), &written));  // never read
    // The first client must be gone before Disconnect, so that whatever it left is already in the
    // FIFOs.
    ASSERT_EQ(first.Exit(), 0);
    server->Disconnect();

    // The echoing client exposes leftovers in both directions: an old answer would be echoed back
    // in place of "one", and an old request would be received before it.
    Peer second({"echo", out_, in_, "2"});
    ASSERT_TRUE(server->Listen());
    CPipeData received(server->GetInBufferSize());
    for (const char* text : {"one", "two"}) {
      ASSERT_TRUE(server->Send(Message(text), &written));
      ASSERT_TRUE(server->Receive(&received)) << server->GetResult();
      EXPECT_EQ(Text(received), text);
    }
    EXPECT_EQ(second.Exit(), 0);
    EXPECT_FALSE(server->Receive(&received)) << Text(received);
    EXPECT_EQ(server->GetResult(), -10);
  }
}

// A client that opens while the server is still in the last session is the next session, whole.
TEST_F(PipePair, ClientThatOpensBeforeTheLastSessionEndsLosesNothing) {
  auto server = MakeServer();
  auto first = Connect(*server);
  ASSERT_TRUE(first);
  unsigned written = 0;
  ASSERT_TRUE(first->Send(Message("from the first"), &written));
  auto second = MakeClient();
  // Open succeeds without a new Listen while the first session is still going on, so the second
  // client's messages queue behind the first one's.
  ASSERT_TRUE(second->Open());
  ASSERT_TRUE(second->Send(Message("from the second"), &written));
  ASSERT_TRUE(second->Send(Message("and more"), &written));
  first.reset();

  CPipeData received(server->GetInBufferSize());
  ASSERT_TRUE(server->Receive(&received));
  EXPECT_EQ(Text(received), "from the first");
  EXPECT_FALSE(server->Receive(&received));  // the first session ends where the second begins
  // Here the queued bytes belong to the next session and must survive Disconnect and Listen, while
  // the previous test needs a departed client's leftovers to be dropped.
  server->Disconnect();
  ASSERT_TRUE(server->Listen());
  for (const char* text : {"from the second", "and more"}) {
    ASSERT_TRUE(server->Receive(&received)) << server->GetResult();
    EXPECT_EQ(Text(received), text);
  }
  ASSERT_TRUE(server->Send(Message("reply"), &written));
  CPipeData reply(2048);
  ASSERT_TRUE(second->Receive(&reply)) << second->GetResult();
  EXPECT_EQ(Text(reply), "reply");
}

TEST_F(PipePair, ManyClientsInARowLoseAndDoubleNothing) {
  constexpr int kClients = 200;
  auto server = MakeServer();
  std::vector<std::string> received;
  // Only this thread touches `received` until the join, so it needs no lock. The inner loop ends
  // when a client closes, and Disconnect makes room for the next.
  std::thread serving([&] {
    while (static_cast<int>(received.size()) < kClients) {
      if (!server->Listen()) return;
      CPipeData data(server->GetInBufferSize());
      while (server->Receive(&data)) {
        received.push_back(Text(data));
        unsigned written = 0;
        server->Send(Message("ack:" + Text(data)), &written);
      }
      server->Disconnect();
    }
  });
  int acknowledged = 0;
  for (int i = 0; i < kClients; ++i) {
    // The client lives for one round; its destruction at the end of the body closes the session
    // and lets the server move on.
    auto client = MakeClient(5000, 5000);
    ASSERT_TRUE(client->Open()) << i;
    // The padding grows by 7 bytes per client, so the lengths differ: client 199 sends 12 + 1393 =
    // 1405 bytes, and with "ack:" the answer is 1409, still under 2048.
    std::string text = "message " + std::to_string(i) + " " + std::string(static_cast<size_t>(i) * 7 % 1500, 'p');
    unsigned written = 0;
    ASSERT_TRUE(client->Send(Message(text), &written)) << i;
    CPipeData reply(2048);
    ASSERT_TRUE(client->Receive(&reply)) << i << " result " << client->GetResult();
    if (Text(reply) == "ack:" + text) ++acknowledged;
  }
  serving.join();
  EXPECT_EQ(acknowledged, kClients);
  ASSERT_EQ(received.size(), static_cast<size_t>(kClients));
  // Equal sizes mean no message came twice; the loop below then checks content and order.
  std::set<std::string> unique(received.begin(), received.end());
  EXPECT_EQ(unique.size(), received.size());
  for (int i = 0; i < kClients; ++i) {
    std::string text = "message " + std::to_string(i) + " " + std::string(static_cast<size_t>(i) * 7 % 1500, 'p');
    EXPECT_EQ(received[static_cast<size_t>(i)], text);
  }
}

}  // namespace
