// The staged zarvetBnt with detch_max N fetches N simulated printers of equal logs (the real
// zarvetDetch, transport and database) through one application request set, N = 1, 10, 50.
// Reported: the wall time from request start to the last result, and the median and slowest
// per-printer time from its "get" to its result, each also as a ratio to the N = 1 fetch of the
// same run. Every N starts with fresh printers, database and task.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BntBenchRun.h"
#include "MacUtility.h"

namespace fs = std::filesystem;

namespace {

using namespace bntbench;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kRecords = 200;

std::string g_root;

struct Times {
  double wallMs = 0, medianMs = 0, slowestMs = 0;
};
Times g_single;  // the N = 1 fetch, which runs first

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// One request set for printers 0..n-1; false when it broke off or a printer got no new records.
bool FetchAll(Link& app, int n, Times* times) {
  std::vector<Clock::time_point> sent(n);
  std::vector<double> perPrinter;
  std::map<std::string, int> index;
  const auto start = Clock::now();
  bool ok = app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_START, true));
  for (int i = 0; ok && i < n; ++i) {
    index[Mac(i)] = i;
    sent[i] = Clock::now();
    ok = app.Ask(Get(i));
  }
  ok = ok && app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_END, false)) &&
       app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_RESULT, false));
  ok = ok && ReceiveAllResults(app, [&](const CBntMessage& result) {
         const auto at = index.find(result.GetPrinterId());
         if (at == index.end() || result.GetMessageResult() != BNT_MESSAGE_RESULT_SUCCESS_NEW) {
           std::fprintf(stderr, "%s: result %d\n", result.GetPrinterId().c_str(), result.GetMessageResult());
           return false;
         }
         perPrinter.push_back(Ms(sent[at->second], Clock::now()));
         return true;
       });
  times->wallMs = Ms(start, Clock::now());
  if (!ok || perPrinter.size() != static_cast<size_t>(n)) return false;
  std::sort(perPrinter.begin(), perPrinter.end());
  times->medianMs = perPrinter[perPrinter.size() / 2];
  times->slowestMs = perPrinter.back();
  return true;
}

void BM_ChainFetch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Times times;
  for (auto _ : state) {
    state.PauseTiming();
    Run run;
    if (!run.Start(g_root, n, n, kRecords, n)) {
      state.SkipWithError("the printers or the task did not start");
      state.ResumeTiming();
      break;
    }
    Link app(run.in, run.out);
    const bool open = app.Open();
    state.ResumeTiming();
    const bool ok = open && FetchAll(app, n, &times);
    state.PauseTiming();
    run.Stop();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("a fetch did not store new records");
      break;
    }
  }
  if (n == 1) g_single = times;
  state.counters["wall_ms"] = times.wallMs;
  state.counters["median_ms"] = times.medianMs;
  state.counters["slowest_ms"] = times.slowestMs;
  if (g_single.wallMs > 0) {
    state.counters["wall_x"] = times.wallMs / g_single.wallMs;
    state.counters["median_x"] = times.medianMs / g_single.medianMs;
    state.counters["slowest_x"] = times.slowestMs / g_single.slowestMs;
  }
}
BENCHMARK(BM_ChainFetch)->Arg(1)->Arg(10)->Arg(50)->ArgName("printers")->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bntbench::RunInPrivateHome(argc, argv, "/tmp/bench-chain-XXXXXX", &g_root); }
