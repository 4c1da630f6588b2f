// The staged zarvetBnt with detch_max N fetches N simulated printers of equal logs (the real
// zarvetDetch, transport and database) through one application request set, N = 1, 10, 50, with
// logs of 200 and of 10 000 records. Reported: the wall time from request start to the last result,
// and the median and slowest per-printer time from its "get" to its result, each also as a ratio to
// the same N printers' logs fetched by N joblog-probe processes at once in the same run (the same
// answer bytes without the chain). Every case starts with fresh printers, database and task.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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

// Large cases run for minutes: the application's end waits that long for a result.
constexpr unsigned kGiveUpMs = 3600 * 1000;

std::string g_root;

struct Times {
  double wallMs = 0, medianMs = 0, slowestMs = 0;
};

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void Summarise(std::vector<double> perPrinter, Times* times) {
  std::sort(perPrinter.begin(), perPrinter.end());
  times->medianMs = perPrinter[perPrinter.size() / 2];
  times->slowestMs = perPrinter.back();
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
  Summarise(perPrinter, times);
  return true;
}

// The whole logs of printers 0..n-1 read by one joblog-probe each, all at once, through the run's
// plug-in copies; false when a probe failed.
bool ProbeAll(const std::string& plugins, int n, Times* times) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);  // no password
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::map<pid_t, int> running;
  std::vector<double> perPrinter;
  const auto start = Clock::now();
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    std::string address = Address(i);
    std::string pluginsArg = plugins;
    char* argv[] = {const_cast<char*>(BENCH_PROBE), address.data(), pluginsArg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, BENCH_PROBE, &actions, nullptr, argv, environ) != 0) {
      ok = false;
      break;
    }
    running[pid] = i;
  }
  posix_spawn_file_actions_destroy(&actions);
  while (!running.empty()) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid <= 0) return false;
    if (running.erase(pid) == 0) continue;
    perPrinter.push_back(Ms(start, Clock::now()));
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  times->wallMs = Ms(start, Clock::now());
  if (!ok || perPrinter.size() != static_cast<size_t>(n)) return false;
  Summarise(perPrinter, times);
  return true;
}

void BM_ChainFetch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto records = static_cast<uint32_t>(state.range(1));
  Times times, probe;
  for (auto _ : state) {
    state.PauseTiming();
    Run run;
    const int id = n * 100000 + static_cast<int>(records);
    if (!run.Start(g_root, id, n, records, n)) {
      state.SkipWithError("the printers or the task did not start");
      state.ResumeTiming();
      break;
    }
    const bool probed = ProbeAll(g_root + "/run" + std::to_string(id) + "/PlugIns", n, &probe);
    Link app(run.in, run.out, kGiveUpMs);
    const bool open = app.Open();
    state.ResumeTiming();
    const bool ok = open && FetchAll(app, n, &times);
    state.PauseTiming();
    run.Stop();
    state.ResumeTiming();
    if (!probed) {
      state.SkipWithError("a probe did not read its printer's log");
      break;
    }
    if (!ok) {
      state.SkipWithError("a fetch did not store new records");
      break;
    }
  }
  state.counters["wall_ms"] = times.wallMs;
  state.counters["median_ms"] = times.medianMs;
  state.counters["slowest_ms"] = times.slowestMs;
  state.counters["probe_wall_ms"] = probe.wallMs;
  state.counters["probe_median_ms"] = probe.medianMs;
  if (probe.wallMs > 0) {
    state.counters["wall_x_probe"] = times.wallMs / probe.wallMs;
    state.counters["median_x_probe"] = times.medianMs / probe.medianMs;
    state.counters["slowest_x_probe"] = times.slowestMs / probe.slowestMs;
  }
}
BENCHMARK(BM_ChainFetch)
    ->ArgsProduct({{1, 10, 50}, {200, 10000}})
    ->ArgNames({"printers", "records"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bntbench::RunInPrivateHome(argc, argv, "/tmp/bench-chain-XXXXXX", &g_root); }
