// One application request of 500 "get" messages, from request start to the last "RetResult",
// through the test build of zarvetBnt (stand-in workers that finish at once, detch_max 8), beside
// 500 request/reply round trips of the same messages over a bare CNamedPipeServer/Client pair.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <thread>

#include "BntMessage.h"
#include "CCommonUtility.h"
#include "CNamedPipeClient.h"
#include "CNamedPipeServer.h"
#include "CStringUtils.h"
#include "CommonXmlPxd.h"
#include "BntBenchLink.h"
#include "MacUtility.h"

extern char** environ;

namespace {

using namespace bntbench;

constexpr int kGets = 500;

// Gives each message its own printer id, P0 to P499, while the address is the same for all.
CBntMessage Get(int i) {
  CBntMessage get(BNT_MESSAGE_TYPE_GET, false);
  get.SetPrinterId("P" + std::to_string(i));
  get.SetIfTypeString("ipv4");
  get.SetPrinterPort("127.0.0.2");
  return get;
}

void BM_BntRequestOf500Gets(benchmark::State& state) {
  // In and out are named from the task's side: Link swaps them, so the application writes to `in`
  // and reads from `out`.
  const std::string in = PipePath("cma2bntIn"), out = PipePath("cma2bntOut");
  std::string command = "section=bntinfo,communame_cmsIn=" + CStringUtils::EncodeCommandValue(PipePath("cms2bntIn")) +
                        ",communame_cmsOut=" + CStringUtils::EncodeCommandValue(PipePath("cms2bntOut")) +
                        ",communame_cmaIn=" + CStringUtils::EncodeCommandValue(in) +
                        ",communame_cmaOut=" + CStringUtils::EncodeCommandValue(out) +
                        ",detch_max=8,execlog_level=e,execlog_path=" +
                        CStringUtils::EncodeCommandValue(std::string(getenv("TMPDIR")) + "/bnt.log") +
                        ",applogger_path=" + CStringUtils::EncodeCommandValue(APPLOGGER_PLUGIN) +
                        ",section=detchinfo,joblogdb_path=" +
                        CStringUtils::EncodeCommandValue(std::string(getenv("TMPDIR")) + "/db");
  // A failed spawn has to return before the kill below: with `task` still 0, kill would signal
  // this process's whole group.
  pid_t task = 0;
  char* argv[] = {const_cast<char*>(BNT_TEST_BUILD), command.data(), nullptr};
  if (posix_spawn(&task, BNT_TEST_BUILD, nullptr, nullptr, argv, environ) != 0) {
    state.SkipWithError("the task did not start");
    return;
  }
  Link app(in, out);
  if (!app.Open()) {
    state.SkipWithError("no connection to the task");
  } else {
    for (auto _ : state) {
      // One session is 503 asks (start, 500 gets, end, result), each waiting for its reply before
      // the next goes out, followed by the results. The first failure skips the rest through `ok`.
      bool ok = app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_START, true));
      for (int i = 0; ok && i < kGets; ++i) ok = app.Ask(Get(i));
      ok = ok && app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_END, false)) &&
           app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_RESULT, false));
      // Accepts whatever a result reports, so only a broken conversation is an error here.
      ok = ok && ReceiveAllResults(app, [](const CBntMessage&) { return true; });
      if (!ok) state.SkipWithError("the conversation broke off");
    }
    // Sent without waiting for a reply; the signal below follows in any case, also when the
    // connection was never opened.
    app.Send(Request(BNT_MESSAGE_TYPE_END, false));
  }
  kill(task, SIGTERM);
  // Reaps the task, so it is gone before the next benchmark starts.
  waitpid(task, nullptr, 0);
}
BENCHMARK(BM_BntRequestOf500Gets)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BarePipe500RoundTrips(benchmark::State& state) {
  const std::string in = PipePath("bareIn"), out = PipePath("bareOut");
  // Declared before the thread, which holds it by reference, and created before the client below
  // tries to open the pair.
  CNamedPipeServer server(in.c_str(), out.c_str(), true, kBntMessageMaxBytes, kBntMessageMaxBytes, nullptr, 0, 0, 1, 0);
  server.Create();
  std::thread echo([&] {
    CCommonXmlPxd xml;
    xml.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_PLUGIN, false);
    // The reply is serialized once and the same bytes answer every message. A round trip therefore
    // costs one serialization and one parse of the command plus two transfers; Ask does not parse
    // the reply.
    CBntMessage reply(BNT_MESSAGE_TYPE_REPLY, false);
    reply.SetReplyResult(BNT_MESSAGE_RETURN_OK);
    std::string text;
    reply.Serialize(&text, &xml);
    CPipeData data(kBntMessageMaxBytes), answer(kBntMessageMaxBytes);
    answer.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    if (!server.Listen()) return;
    unsigned written = 0;
    while (server.Receive(&data)) {
      CBntMessage command;
      // The parsed command is dropped. The parse is there for its time, which belongs to the round
      // trip.
      command.DeserializeCommand(std::string(reinterpret_cast<const char*>(data.GetData()),
                                             data.GetNumberOfEffectiveBytes()), &xml);
      if (!server.Send(answer, &written)) break;
    }
  });
  {
    // Lives in its own block so that the client end is closed before the server is told to end.
    Link client(in, out);
    if (!client.Open()) {
      state.SkipWithError("no connection");
    } else {
      for (auto _ : state) {
        bool ok = true;
        for (int i = 0; ok && i < kGets; ++i) ok = client.Ask(Get(i));
        if (!ok) state.SkipWithError("a round trip failed");
      }
    }
  }
  // Must precede the join: the echo thread may still be blocked in Listen or Receive, for instance
  // when the client never connected.
  server.ReceivedEndRequest();
  echo.join();
}
// Real time, because the echo thread's share of the work would be missing from this thread's
// processor time. One iteration is 500 round trips.
BENCHMARK(BM_BarePipe500RoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  return bntbench::RunInPrivateHome(argc, argv, "/tmp/bench-bnt-XXXXXX", &root);
}
