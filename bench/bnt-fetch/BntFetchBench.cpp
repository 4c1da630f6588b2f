// One application request of 8 "get" messages, from request start to the last result, through the
// staged zarvetBnt running the real zarvetDetch against 8 simulated printers with 500 new records
// each; detch_max 1 beside 4. Every iteration starts with fresh printers, database and task.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "BntBenchRun.h"
#include "MacUtility.h"

namespace fs = std::filesystem;

namespace {

using namespace bntbench;

constexpr int kPrinters = 8;
constexpr uint32_t kRecords = 500;

std::string g_root;

// The whole request; false when the conversation broke off or a printer did not get new records.
bool RequestAll(Link& app) {
  bool ok = app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_START, true));
  for (int i = 0; ok && i < kPrinters; ++i) ok = app.Ask(Get(i));
  ok = ok && app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_END, false)) &&
       app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_RESULT, false));
  return ok && ReceiveAllResults(app, [](const CBntMessage& result) {
           if (result.GetMessageResult() == BNT_MESSAGE_RESULT_SUCCESS_NEW) return true;
           std::fprintf(stderr, "%s: result %d\n", result.GetPrinterId().c_str(), result.GetMessageResult());
           return false;
         });
}

void BM_FetchEightPrinters(benchmark::State& state) {
  int n = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Run run;
    if (!run.Start(g_root, n++, kPrinters, kRecords, static_cast<int>(state.range(0)))) {
      state.SkipWithError("the printers or the task did not start");
      state.ResumeTiming();
      break;
    }
    Link app(run.in, run.out);
    const bool open = app.Open();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = open && RequestAll(app);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    run.Stop();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("a fetch did not store new records");
      break;
    }
  }
  if (seconds > 0)
    state.counters["records_per_s"] = static_cast<double>(kPrinters) * kRecords * static_cast<double>(n) / seconds;
}
BENCHMARK(BM_FetchEightPrinters)->Arg(1)->Arg(4)->ArgName("detch_max")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bntbench::RunInPrivateHome(argc, argv, "/tmp/bench-bnt-fetch-XXXXXX", &g_root); }
