// Wall time of N whole job-log fetches run as N processes at once, as a ratio to the same N
// fetches one after another in the same run (N = 1, 4, 20, 50; 50 simulated printers), with and
// without the library log written at every level; the peak memory of one fetch process; and the
// fetch of a 100 000-record log sent in 2 KiB chunks.
// Run: build/bench/fetch/bench_fetch [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CPrinterSim.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kPrinters = 50;
constexpr const char* kLargeLogPrinter = "127.0.0.99";

std::string g_root;
std::string g_contents;  // the copied tree's Contents folder
std::unique_ptr<CPrinterSim> g_sim;

std::string Address(size_t printer) { return "127.0.0." + std::to_string(2 + printer % kPrinters); }

// The staged probe and its plug-ins, copied into the benchmark's own tree.
bool CopyTree() {
  std::error_code ec;
  fs::path staged = fs::path(BENCH_PROBE).parent_path().parent_path();
  fs::path target = fs::path(g_root) / "zarvet.app" / "Contents";
  fs::create_directories(target / "Helpers", ec);
  fs::create_directories(target / "PlugIns", ec);
  fs::copy_file(BENCH_PROBE, target / "Helpers" / "joblog-probe", ec);
  if (ec) return false;
  for (const char* plugin : {"molvinverudu", "molvinDevice", "molvinJoblog", "molvinLogger"}) {
    fs::copy(staged / "PlugIns" / (std::string(plugin) + ".plugin"), target / "PlugIns" / (std::string(plugin) + ".plugin"),
             fs::copy_options::recursive, ec);
    if (ec) return false;
  }
  if (fs::exists(staged / "Info.plist")) fs::copy_file(staged / "Info.plist", target / "Info.plist", ec);
  g_contents = target.string();
  return true;
}

bool StartPrinters() {
  SimConfig config;
  for (size_t i = 0; i < kPrinters; ++i) {
    SimPrinterConfig p;
    p.address = Address(i);
    char mac[32];
    std::snprintf(mac, sizeof mac, "00:1B:A9:00:02:%02X", static_cast<unsigned>(i));
    p.mac = mac;
    p.jobs = 200;
    p.chunkSize = 2048;
    config.printers.push_back(p);
  }
  SimPrinterConfig large;
  large.address = kLargeLogPrinter;
  large.maxRecordNumber = 999999;
  large.capacity = large.jobs = 100000;
  large.chunkSize = 2048;
  config.printers.push_back(large);
  g_sim = std::make_unique<CPrinterSim>(config);
  std::string error;
  if (!g_sim->Start(&error)) {
    std::fprintf(stderr, "bench_fetch: %s\n", error.c_str());
    return false;
  }
  std::ofstream conf(g_contents + "/PlugIns/molvinverudu.conf");
  conf << "Port=" << g_sim->Port() << "\nResponseTimeout=60000\n";
  return static_cast<bool>(conf.flush());
}

// Starts one fetch process with its output discarded; -1 when it cannot start.
pid_t StartFetch(const std::string& address) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);  // no password
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = g_contents + "/Helpers/joblog-probe";
  std::vector<char*> argv{program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the process: true when it exited 0; its peak resident size in KiB.
bool Reap(pid_t pid, long* peakKiB) {
  int status = 0;
  rusage usage{};
  if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid) return false;
  if (peakKiB) *peakKiB = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `count` fetches, `atOnce` at a time; wall time in seconds, false when one failed.
bool RunFetches(size_t count, bool atOnce, double* seconds, long* peakKiB) {
  auto begin = Clock::now();
  bool ok = true;
  if (atOnce) {
    std::vector<pid_t> pids;
    for (size_t k = 0; k < count; ++k) pids.push_back(StartFetch(Address(k)));
    for (pid_t pid : pids) ok = Reap(pid, peakKiB) && ok;
  } else {
    for (size_t k = 0; k < count; ++k) ok = Reap(StartFetch(Address(k)), peakKiB) && ok;
  }
  *seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  return ok;
}

void ConcurrentFetches(benchmark::State& state, bool logEverything) {
  const size_t n = static_cast<size_t>(state.range(0));
  if (logEverything) setenv("QUORIX_KW_FLEETKIT_COMLIB_LOGGING", "edi", 1);
  double serialTotal = 0, concurrentTotal = 0;
  long peak = 0;
  for (auto _ : state) {
    double serial = 0, concurrent = 0;
    if (!RunFetches(n, false, &serial, &peak) || !RunFetches(n, true, &concurrent, nullptr)) {
      state.SkipWithError("a fetch process failed");
      break;
    }
    serialTotal += serial;
    concurrentTotal += concurrent;
    state.SetIterationTime(concurrent);
  }
  if (logEverything) unsetenv("QUORIX_KW_FLEETKIT_COMLIB_LOGGING");
  const double iterations = static_cast<double>(state.iterations() ? state.iterations() : 1);
  state.counters["serial_ms"] = 1000 * serialTotal / iterations;
  state.counters["concurrent_ms"] = 1000 * concurrentTotal / iterations;
  state.counters["ratio"] = serialTotal > 0 ? concurrentTotal / serialTotal : 0;
  state.counters["fetch_peak_KiB"] = static_cast<double>(peak);
}

void BM_ConcurrentFetches(benchmark::State& state) { ConcurrentFetches(state, false); }
void BM_ConcurrentFetchesLoggingEveryLevel(benchmark::State& state) { ConcurrentFetches(state, true); }

void BM_LargeLogFetch(benchmark::State& state) {
  long peak = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    if (!Reap(StartFetch(kLargeLogPrinter), &peak)) {
      state.SkipWithError("the fetch process failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
  }
  state.counters["records"] = 100000;
  state.counters["fetch_peak_KiB"] = static_cast<double>(peak);
}

BENCHMARK(BM_ConcurrentFetches)->Arg(1)->Arg(4)->Arg(20)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConcurrentFetchesLoggingEveryLevel)->Arg(1)->Arg(4)->Arg(20)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LargeLogFetch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/bench-fetch-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_root = pattern;
  // A private home: the fetch processes' locks, logs and settings stay in it.
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
    std::string dir = g_root + "/" + name;
    fs::create_directories(dir);
    setenv(name, dir.c_str(), 1);
  }
  int rc = 1;
  if (CopyTree() && StartPrinters()) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rc = 0;
  }
  if (g_sim) g_sim->Stop();
  g_sim.reset();
  std::error_code ec;
  fs::remove_all(g_root, ec);
  return rc;
}
