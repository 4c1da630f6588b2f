// The main window's job-cost table (the window logic and the table widget, offscreen) over the
// core's page engine and 1 000 000 jobs of 20 printers, for pages of 100 and 10 000 rows, unsorted
// and sorted by "Cost". Timed, each in the same run as the engine's build of that page alone
// (CreateCache, the core's CreateCacheIF):
//   first paint  page 1 built, its model reset and the visible rows drawn;
//   next page    the Next button's move and its paint;
//   step         the viewport one screen down and its paint (as many steps as page 2 has screens,
//                at most 20);
//   repaint      the last screen painted again, every row fetched already (the paint alone).
// The ratios are each time over its page's build. The rows the model fetched from the page engine
// are counted against the rows that were on screen: a lazy model fetches no others.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchJobCostMaker.h"
#include "BenchJobLogDB.h"
#include "CMAppMainWindowController.h"
#include "CMMainView.h"
#include "CMTableView.h"
#include "FakeMainFacade.h"
#include "PrivateHome.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPrinters = 20;
constexpr int kRecords = 1000000;
constexpr int kBatch = 10000;
constexpr int kMaxSteps = 20;

std::string PrinterId(int p) { return "00:80:92:AA:CC:" + std::to_string(10 + p); }

std::string Line(int r) {
  return "job " + std::to_string(r) + ",plain,A4," + std::to_string(600 + r % 40) + "," + std::to_string(r % 2000) +
         "," + std::to_string(r % 1700) + "," + std::to_string(1700000000 + r) + ",owner" + std::to_string(r % 37);
}

const char* const kColumns[] = {"job_name",       "job_media_type_name", "job_data_size_name",
                                "job_used_area",  "job_used_ink_C",      "job_used_ink_M",
                                "job_time_at_processing", "job_owner"};
const char* const kTypes[] = {"string", "string", "string", "uint", "uint", "uint", "uint", "string"};

std::vector<std::string> PrinterIds() {
  std::vector<std::string> ids;
  for (int p = 0; p < kPrinters; ++p) ids.push_back(PrinterId(p));
  return ids;
}

CJobCostMaker& Engine() {
  static const std::unique_ptr<CJobCostMaker> maker = [] {
    const std::string folder = (fs::temp_directory_path() / "zarvet-bench-mainwindow").string();
    FillBenchJobLogDB(folder, {std::begin(kColumns), std::end(kColumns)}, {std::begin(kTypes), std::end(kTypes)},
                      kRecords, kBatch, [](int r) { return PrinterId(r % kPrinters); }, Line);
    return MakeBenchJobCostMaker(folder, PrinterIds(), true);
  }();
  return *maker;
}

bool ByCost(const tagCCJOBCOST_DATA_t& job, const char*, const std::map<std::string, std::string>*, char* value,
            unsigned long size, bool* numeric) {
  std::snprintf(value, size, "%s", job.totalCost);
  *numeric = true;
  return true;
}

// The window's facade with the page calls answered by the page engine; every fetched row counted.
class EngineFacade : public zarvet::test::FakeMainFacade {
 public:
  int64_t createCacheOnFilterWithIndex(int start, int onePageMax, int* count, const char* sortKey,
                                       int sortOrder) override {
    fetchedRows.clear();
    lastSortKey = sortKey ? sortKey : "";
    return Build(start, onePageMax, count, sortKey, sortOrder);
  }
  static int64_t Build(int start, int onePageMax, int* count, const char* sortKey, int sortOrder) {
    const bool sorted = sortKey && std::strcmp(sortKey, "NONE") != 0;
    return Engine().CreateCache(start, onePageMax, count, 1041, sorted ? sortKey : nullptr, sortOrder,
                                sorted ? ByCost : nullptr);
  }
  QVariantMap jobCostDataAtIndex(int position) override {
    ++fetches;
    fetchedRows.insert(position);
    tagCCJOBCOST_DATA_t job;
    std::memset(&job, 0, sizeof job);
    Engine().ParseCostData(position, &job);
    QVariantMap row{{"index", position},
                    {"Cost", QString::fromUtf8(job.totalCost)},
                    {"JobName", QString::fromUtf8(job.jobName)},
                    {"PrinterId", QString::fromUtf8(job.printerId)},
                    {"PaperCost", QString::fromUtf8(job.paperCost)},
                    {"InkCostTotal", QString::fromUtf8(job.inkCost)}};
    std::free(job.inkCostDetails.pairs);
    std::free(job.inkUsedDetails.pairs);
    return row;
  }
  std::set<int> fetchedRows;
  long fetches = 0;
  std::string lastSortKey;
};

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The rows on screen now.
void AddDrawnRows(CMTableView* table, std::set<int>* rows) {
  const int first = table->rowAt(0);
  int last = table->rowAt(table->viewport()->height() - 1);
  if (last < 0) last = table->model()->rowCount() - 1;
  for (int row = first; first >= 0 && row <= last; ++row) rows->insert(row);
}

void Paint(CMTableView* table) {
  QApplication::processEvents();
  table->viewport()->repaint();
}

void BM_JobCostTable(benchmark::State& state, int perPage, bool byCost) {
  Engine();
  EngineFacade facade;
  facade.jobs = kRecords;
  facade.perPage = perPage;
  facade.headers = {{0, "Cost", ""}, {3, "JobName", ""}, {5, "PrinterId", "Printer"}, {1, "PaperCost", ""},
                    {2, "InkCostTotal", ""}};
  facade.printers = {QVariantMap{{"PrinterId", PrinterId(0).c_str()}, {"PrinterName", "P"}, {"Check", true}}};
  CMAppMainWindowController controller(facade);
  CMMainView view(controller.mainViewController());
  view.resize(1200, 800);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) std::abort();
  CMTableView* table = view.jobCostTableView();
  CMJobCostListDataSource& model = controller.mainViewController().jobCostListDataSource();
  controller.mainViewController().updatePrinters(false);
  const char* key = byCost ? "Cost" : nullptr;
  // A page move builds its page in the order shown and then resets the order; the first click on
  // the "Cost" header sorts most expensive first.
  const int order = -1;

  double build1 = 0, build2 = 0, firstPaint = 0, nextPage = 0, steps = 0, repaints = 0;
  long stepCount = 0, fetched = 0, drawn = 0, strays = 0;
  for (auto _ : state) {
    state.PauseTiming();
    controller.createJobCostListWithUpdateColumn(true, 1);
    if (byCost) model.reloadJobCostDataWithIdentifierSortKey("Cost");
    if (byCost && (model.identifierSortKey() != "Cost" || model.isAcending())) std::abort();
    state.ResumeTiming();
    int count = 0;
    Clock::time_point start = Clock::now();
    if (EngineFacade::Build(0, perPage, &count, key, order) != 0 || count != perPage) std::abort();
    build1 += Since(start);
    start = Clock::now();
    controller.createJobCostListWithUpdateColumn(false, 1);
    Paint(table);
    firstPaint += Since(start);
    if (facade.lastSortKey != (byCost ? "Cost" : "NONE")) std::abort();

    start = Clock::now();
    if (EngineFacade::Build(perPage, perPage, &count, key, order) != 0 || count != perPage) std::abort();
    build2 += Since(start);
    start = Clock::now();
    controller.showNextPage();
    Paint(table);
    nextPage += Since(start);
    if (controller.currentPageNumber() != 2 || facade.lastSortKey != (byCost ? "Cost" : "NONE")) std::abort();

    std::set<int> onScreen;
    AddDrawnRows(table, &onScreen);
    QScrollBar* bar = table->verticalScrollBar();
    for (int s = 0; s < kMaxSteps && bar->value() < bar->maximum(); ++s) {
      start = Clock::now();
      bar->setValue(bar->value() + bar->pageStep());
      Paint(table);
      steps += Since(start);
      ++stepCount;
      AddDrawnRows(table, &onScreen);
    }
    // The same screen again, its rows fetched already: the paint alone.
    start = Clock::now();
    for (int r = 0; r < 5; ++r) Paint(table);
    repaints += Since(start) / 5;
    fetched += static_cast<long>(facade.fetchedRows.size());
    drawn += static_cast<long>(onScreen.size());
    for (int row : facade.fetchedRows) strays += onScreen.count(row) ? 0 : 1;
    bar->setValue(0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["build_page1_ms"] = build1 * 1000 / n;
  state.counters["build_page2_ms"] = build2 * 1000 / n;
  state.counters["first_paint_ms"] = firstPaint * 1000 / n;
  state.counters["next_page_ms"] = nextPage * 1000 / n;
  state.counters["step_ms"] = stepCount ? steps * 1000 / static_cast<double>(stepCount) : 0;
  state.counters["repaint_ms"] = repaints * 1000 / n;
  state.counters["first_paint_ratio"] = firstPaint / build1;
  state.counters["next_page_ratio"] = nextPage / build2;
  state.counters["step_ratio"] = stepCount ? (steps / static_cast<double>(stepCount)) / (build2 / n) : 0;
  state.counters["rows_fetched"] = static_cast<double>(fetched) / n;
  state.counters["rows_drawn"] = static_cast<double>(drawn) / n;
  state.counters["fetched_not_drawn"] = static_cast<double>(strays) / n;
  if (strays != 0) state.SkipWithError("the model fetched rows that were never on screen");
}

}  // namespace

BENCHMARK_CAPTURE(BM_JobCostTable, page100_unsorted, 100, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_JobCostTable, page100_by_cost, 100, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_JobCostTable, page10000_unsorted, 10000, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_JobCostTable, page10000_by_cost, 10000, true)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  benchhome::PrivateHome home("zarvet-bench-mainwindow-XXXXXX");
  if (!home.Made()) return 1;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return benchhome::RunBenchmarks(argc, argv);
}
