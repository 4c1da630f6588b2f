// The facade's job-cost table over the fake core, with the shipped string table in the tree: the
// row dictionary of every row of a 10 000-row page (the largest page setting) against reading the
// same rows with ParseCostDataIF alone and against filling plain QVariantMaps with the same
// entries from their UTF-8 texts (the floor), and a page-cache build over 100 000 jobs of 20 printers sorted by media-type name (the
// capability names looked up per job) against the same build sorted by cost. The "ratio"
// counters are the first time over the second, both measured in the same iterations. The fake's
// call log is off: it is the tests' record, not work of the application or of a core.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "../FakeCoreAppTree.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPageRows = 10000;
constexpr int kCacheJobs = 100000;
constexpr int kPrinters = 20;
constexpr int kMediaTypes = 8;

struct Fake {
  void* handle = nullptr;
  template <typename Fn>
  Fn Get(const char* name) const {
    Fn fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn) std::abort();
    return fn;
  }
};

// An application tree with the fake core, set up once for the process.
const Fake& Setup() {
  static const Fake fake = [] {
    Fake f;
    f.handle = OpenFakeCoreAppTree("appjobcosts", BENCH_FAKE_CORE, SHIPPED_STRING_TABLE);
    auto text = f.Get<void (*)(const char*, const char*)>("FakeSetText");
    text("CC_GetDecimalpointMarkIF", ".");
    text("CC_GetSeparatorIF", ",");
    text("CC_GetPaperWidthIF", "mm");
    text("CC_GetPaperLengthIF", "mm");
    text("CC_GetAreaIF", "m2");
    CConfigManager::getInstance();
    f.Get<void (*)(bool)>("FakeSetRecording")(false);
    return f;
  }();
  return fake;
}

std::string PrinterId(int p) { return "00:80:92:AA:BB:" + std::to_string(10 + p); }

// `jobs` priced jobs spread over the printers, each printer naming its media types.
void FillPage(const Fake& fake, int jobs) {
  fake.Get<void (*)()>("FakeResetPage")();
  auto addPrinter = fake.Get<void (*)(const char*, const char*, unsigned, bool)>("FakeAddPrinter");
  auto addCapsName = fake.Get<void (*)(const char*, const char*, const char*)>("FakeAddCapsMediaName");
  auto addJob = fake.Get<int (*)(const void*)>("FakeAddJob");
  auto addDetail = fake.Get<void (*)(int, bool, const char*, const char*)>("FakeAddJobDetail");
  auto addUnknown = fake.Get<void (*)(const char*, const char*)>("FakeAddUnknown");
  static bool unknownAdded = false;
  if (!unknownAdded) {
    addUnknown("vendor_note", "n");
    addUnknown("vendor_run", "r");
    unknownAdded = true;
  }
  for (int p = 0; p < kPrinters; ++p) {
    addPrinter(PrinterId(p).c_str(), ("Plotter " + std::to_string(p)).c_str(), p % 2, true);
    for (int m = 0; m < kMediaTypes; ++m)
      addCapsName(PrinterId(p).c_str(), std::to_string(m).c_str(), ("Media " + std::to_string(m)).c_str());
  }
  for (int r = 0; r < jobs; ++r) {
    tagCCJOBCOST_DATA_t job{};
    std::snprintf(job.printerId, sizeof job.printerId, "%s", PrinterId(r % kPrinters).c_str());
    std::snprintf(job.jobName, sizeof job.jobName, "Job %d", r);
    std::snprintf(job.mediaTypeName, sizeof job.mediaTypeName, "%d", (r / kPrinters) % kMediaTypes);
    std::snprintf(job.dataSizeName, sizeof job.dataSizeName, "iso_a4_210x297mm");
    std::snprintf(job.totalCost, sizeof job.totalCost, "%d", 1000 + r % 977);
    std::snprintf(job.paperCost, sizeof job.paperCost, "%d", 700 + r % 311);
    std::snprintf(job.inkCost, sizeof job.inkCost, "%d", 300 + r % 97);
    std::snprintf(job.otherCost, sizeof job.otherCost, "0");
    std::snprintf(job.width, sizeof job.width, "0");
    std::snprintf(job.height, sizeof job.height, "297000");
    std::snprintf(job.usedArea, sizeof job.usedArea, "%d", 600 + r % 40);
    std::snprintf(job.inkUsedTotal, sizeof job.inkUsedTotal, "%d", 1500 + r % 700);
    std::snprintf(job.completeState, sizeof job.completeState, "success");
    std::snprintf(job.processingTimeText, sizeof job.processingTimeText, "2026/12/24 10:11:12");
    job.paperCostFixed = job.inkCostFixed = job.otherCostFixed = 1;
    const int at = addJob(&job);
    if (jobs <= kPageRows)
      for (const char* ink : {"C", "M", "Y", "K"}) {
        addDetail(at, false, (std::string("InkCostDetail_") + ink).c_str(), "120");
        addDetail(at, true, (std::string("job_used_ink_") + ink).c_str(), "300");
      }
  }
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_RowDictionariesOfAPageAgainstParseCostDataIF(benchmark::State& state) {
  const Fake& fake = Setup();
  FillPage(fake, kPageRows);
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  int count = 0;
  if (facade->updateWithLoadPrinterList(false, true, false, false, false) != 0 ||
      facade->createCacheOnFilterWithIndex(0, kPageRows, &count) != 0 || count != kPageRows)
    std::abort();
  auto parse = fake.Get<void (*)(int, tagCCJOBCOST_DATA_t*)>("ParseCostDataIF");
  auto release = fake.Get<void (*)(tagCCJOBCOST_DATA_t*)>("ReleaseInkDetailInfoIF");
  // The floor's entries: each row's keys and texts as the core would hand them over.
  std::vector<std::vector<std::pair<std::string, std::string>>> entries(kPageRows);
  for (int i = 0; i < kPageRows; ++i) {
    const QVariantMap row = facade->jobCostDataAtIndex(i);
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
      entries[static_cast<size_t>(i)].emplace_back(it.key().toStdString(), it.value().toString().toStdString());
  }
  double rows = 0, parsed = 0, floor = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kPageRows; ++i) benchmark::DoNotOptimize(facade->jobCostDataAtIndex(i));
    rows += Seconds(start);
    start = Clock::now();
    for (int i = 0; i < kPageRows; ++i) {
      tagCCJOBCOST_DATA_t job;
      std::memset(&job, 0, sizeof job);
      parse(i, &job);
      benchmark::DoNotOptimize(job);
      release(&job);
    }
    parsed += Seconds(start);
    start = Clock::now();
    for (const auto& rowEntries : entries) {
      QVariantMap map;
      for (const auto& [key, text] : rowEntries)
        map.insert(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                   QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
      benchmark::DoNotOptimize(map);
    }
    floor += Seconds(start);
  }
  state.counters["rows_ms"] = rows * 1000 / static_cast<double>(state.iterations());
  state.counters["parse_ms"] = parsed * 1000 / static_cast<double>(state.iterations());
  state.counters["map_floor_ms"] = floor * 1000 / static_cast<double>(state.iterations());
  state.counters["entries_per_row"] = static_cast<double>(entries.front().size());
  state.counters["ratio"] = rows / parsed;
  state.counters["ratio_to_floor"] = rows / floor;
}

void BM_CacheSortedByMediaTypeAgainstSortedByCost(benchmark::State& state) {
  const Fake& fake = Setup();
  FillPage(fake, kCacheJobs);
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  double media = 0, cost = 0;
  for (auto _ : state) {
    int count = 0;
    Clock::time_point start = Clock::now();
    if (facade->createCacheOnFilterWithIndex(0, kPageRows, &count, "job_media_type_name", 1) != 0) std::abort();
    media += Seconds(start);
    start = Clock::now();
    if (facade->createCacheOnFilterWithIndex(0, kPageRows, &count, "Cost", 1) != 0) std::abort();
    cost += Seconds(start);
    if (count != kCacheJobs) std::abort();
  }
  state.counters["media_type_ms"] = media * 1000 / static_cast<double>(state.iterations());
  state.counters["cost_ms"] = cost * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = media / cost;
}

}  // namespace

BENCHMARK(BM_RowDictionariesOfAPageAgainstParseCostDataIF)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CacheSortedByMediaTypeAgainstSortedByCost)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
