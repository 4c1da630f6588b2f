// UpdateSpanFilter over ten years of one-day periods and UpdateOwnerFilter over 20 000 owners,
// each timed against a plain loop doing the formatting or set filling the rebuild cannot avoid;
// the "ratio" counter is rebuild time over loop time, measured in the same run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "../FakeCoreAppTree.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kOwners = 20000;
// Both ends are midnight UTC and 315532800 seconds apart, which is 3652 days. With both end days
// counted, the plain loop below makes 3653 dates.
constexpr time_t kOldest = 1420070400;   // 2015-01-01
constexpr time_t kLatest = 1735603200;   // 2024-12-31

struct Fake {
  void* handle = nullptr;
  void (*answer)(const char*, long) = nullptr;
  void (*text)(const char*, const char*) = nullptr;
  void (*addUser)(const char*, const char*) = nullptr;
};

// An application tree with the fake core, set up once for the process.
Fake& Setup() {
  // A function-local static: the first benchmark to call Setup runs the lambda, and the second
  // gets the same tree and the same owners instead of adding them twice.
  static Fake fake = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    Fake f;
    f.handle = OpenFakeCoreAppTree("appfilters", BENCH_FAKE_CORE);
    // dlsym returns an untyped address, so these signatures must match the fake's exports by hand;
    // neither compiler nor linker checks them.
    f.answer = reinterpret_cast<void (*)(const char*, long)>(dlsym(f.handle, "FakeSetAnswer"));
    f.text = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(f.handle, "FakeSetText"));
    f.addUser = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(f.handle, "FakeAddUser"));
    f.text("CC_GetAggregationPeriodFlgIF", "1d");
    f.answer("GetJobLogOldestTimeIF", kOldest);
    f.answer("GetJobLogLatestTimeIF", kLatest);
    for (int i = 0; i < kOwners; ++i) f.addUser("owner", ("owner-" + std::to_string(i)).c_str());
    // Comes last, so that the period, the time range and the owners are in place before the
    // manager is first asked for here.
    CConfigManager::getInstance();
    return f;
  }();
  return fake;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_UpdateSpanFilterOneDayTenYears(benchmark::State& state) {
  Setup();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  double rebuild = 0, loop = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    manager->UpdateSpanFilter();
    rebuild += Seconds(start);
    start = Clock::now();
    // Built inside the timed part but destroyed at the end of the iteration, after `loop` was
    // taken, so freeing the nodes does not count towards the ratio.
    std::set<std::string> dates;
    for (time_t t = kOldest; t <= kLatest; t += 86400) {
      tm day{};
      gmtime_r(&t, &day);
      // "2015/01/01" takes 10 characters and the terminator, so 16 bytes are enough.
      char text[16];
      std::strftime(text, sizeof text, "%Y/%m/%d", &day);
      dates.insert(text);
    }
    benchmark::DoNotOptimize(dates);
    loop += Seconds(start);
  }
  // A ratio of sums over the iterations, not a mean of ratios, so a slow iteration weighs more.
  state.counters["ratio"] = rebuild / loop;
}

void BM_UpdateOwnerFilter20000(benchmark::State& state) {
  Setup();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  double rebuild = 0, loop = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    manager->UpdateOwnerFilter();
    rebuild += Seconds(start);
    start = Clock::now();
    std::set<std::string> names;
    // Must give the same names as Setup, owner-0 to owner-19999. They do not arrive in set order:
    // "owner-10" sorts before "owner-2".
    for (int i = 0; i < kOwners; ++i) names.insert("owner-" + std::to_string(i));
    benchmark::DoNotOptimize(names);
    loop += Seconds(start);
  }
  state.counters["ratio"] = rebuild / loop;
}

}  // namespace

// Nothing pauses the timer, so the reported milliseconds hold rebuild and plain loop together;
// only the counter separates them.
BENCHMARK(BM_UpdateSpanFilterOneDayTenYears)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateOwnerFilter20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
