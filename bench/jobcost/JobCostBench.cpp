// 1 000 000 stored records of 10 printers. A page build sorted by job name or by cost (jobs/s,
// with the build's peak memory; its page checked against the specified sort) against SQLite's
// ORDER BY ... LIMIT over the same rows in a table without an index, and against a plain loop that
// only splits the same CSV lines, at 1 000 000 and 100 000 jobs; the first 10 000-row page read
// directly against SQLite's LIMIT over the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchJobCostMaker.h"
#include "BenchJobLogDB.h"
#include "CJobLogDB.h"
#include "CStringUtils.h"
#include "JobCostMaker.h"
#include "JobSortReference.h"
#include "JoblogFieldRecord.h"
#include "PrivateHome.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPrinters = 10;
constexpr int kRecords = 1000000;
constexpr int kFewRecords = 100000;
constexpr int kBatch = 10000;
constexpr int kPage = 10000;
constexpr int kShortPage = 100;

std::string PrinterId(int p) { return "00:80:92:AA:BB:" + std::to_string(10 + p); }

std::string JobName(int r) { return std::to_string(static_cast<int64_t>(r) * 7919 % kRecords); }

std::string Line(int r) {
  return JobName(r) + ",plain,A4," + std::to_string(600 + r % 40) + "," +
         std::to_string(r % 2000) + "," + std::to_string(r % 1700) + "," + std::to_string(1700000000 + r) +
         ",owner" + std::to_string(r % 37);
}

const char* const kColumns[] = {"job_name",       "job_media_type_name", "job_data_size_name",
                                "job_used_area",  "job_used_ink_C",      "job_used_ink_M",
                                "job_time_at_processing", "job_owner"};
const char* const kTypes[] = {"string", "string", "string", "uint", "uint", "uint", "uint", "string"};

// The first `records` jobs of Line().
const std::string& Folder(int records = kRecords) {
  static std::map<int, std::string> folders;
  std::string& folder = folders[records];
  if (folder.empty()) {
    const std::string name = "zarvet-bench-jobcost" + (records == kRecords ? "" : "-" + std::to_string(records));
    folder = (fs::temp_directory_path() / name).string();
    FillBenchJobLogDB(folder, {std::begin(kColumns), std::end(kColumns)}, {std::begin(kTypes), std::end(kTypes)},
                      records, kBatch, [](int r) { return PrinterId(r % kPrinters); }, Line);
  }
  return folder;
}

std::unique_ptr<CJobCostMaker> MakeMaker(bool allNamesAndPeriods, int records = kRecords) {
  std::vector<std::string> printers;
  for (int p = 0; p < kPrinters; ++p) printers.push_back(PrinterId(p));
  return MakeBenchJobCostMaker(Folder(records), printers, allNamesAndPeriods);
}

// The application's values of these keys, made as its callback makes them for every job: the key
// compared with the one of the job before, the value as a string copied into the buffer with its
// length checked. The job name as a text; the total cost as a number, past every priced job where
// a price is missing.
bool ByKey(const tagCCJOBCOST_DATA_t& job, const char* sortKey, const std::map<std::string, std::string>*,
           char* buffer, unsigned long size, bool* numeric) {
  *numeric = true;
  thread_local std::string lastKey;
  thread_local bool byCost = false;
  if (lastKey != sortKey) {
    lastKey = sortKey;
    byCost = lastKey == "Cost";
  }
  std::string value;
  if (byCost) {
    value = job.paperCostFixed && job.inkCostFixed ? job.totalCost : "18446744073709551614";
  } else {
    *numeric = false;
    value = job.jobName;
  }
  const size_t length = strnlen(value.c_str(), value.size());
  if (length >= size) return false;
  std::memcpy(buffer, value.c_str(), length);
  buffer[length] = '\0';
  return true;
}

// Job r's total cost as the bench's books price it: A4 plain paper and inks C and M.
int64_t CostOf(int r) {
  const int64_t area = 600 + r % 40, c = r % 2000, m = r % 1700;
  const auto ceilDiv = [](int64_t a, int64_t b) { return (a + b - 1) / b; };
  return ceilDiv(5000 * area * 100000000, int64_t{210000} * 297000) + ceilDiv(c * 12000, 130000) +
         ceilDiv(m * 12000, 130000);
}

// The same price as SQLite computes it for each row.
constexpr const char* kSqliteCost =
    "(5000 * area * 100000000 + 62369999999) / 62370000000 + (ink_c * 12000 + 129999) / 130000 + "
    "(ink_m * 12000 + 129999) / 130000";

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The peak resident size since the last ResetPeak (VmHWM), in MB; 0 when unknown.
double PeakSinceResetMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The page against the first page of the specified sort: by name, the names (no two jobs share
// one, so the order does not hang on the read order); by cost, the costs, which tie.
bool PageHasTheSpecifiedOrder(CJobCostMaker& maker, int records, int page, bool byCost) {
  std::vector<std::string> values;
  values.reserve(static_cast<size_t>(records));
  for (int r = 0; r < records; ++r) values.push_back(byCost ? std::to_string(CostOf(r)) : JobName(r));
  std::vector<std::string> expected;
  if (byCost) {
    std::vector<int64_t> costs(static_cast<size_t>(records));
    for (int r = 0; r < records; ++r) costs[static_cast<size_t>(r)] = CostOf(r);
    std::partial_sort(costs.begin(), costs.begin() + page, costs.end());
    for (int i = 0; i < page; ++i) expected.push_back(std::to_string(costs[static_cast<size_t>(i)]));
  } else {
    const std::vector<uint32_t> order = zarvet::test::SpecifiedSortOrder(values, 1, false);
    for (int i = 0; i < page; ++i) expected.push_back(values[order[static_cast<size_t>(i)]]);
  }
  for (int i = 0; i < page; ++i) {
    tagCCJOBCOST_DATA_t job{};
    maker.ParseCostData(i, &job);
    std::free(job.inkCostDetails.pairs);
    std::free(job.inkUsedDetails.pairs);
    if (expected[static_cast<size_t>(i)] != (byCost ? job.totalCost : job.jobName)) return false;
  }
  return true;
}

// Arguments: jobs, page size, 1 to sort by cost (else by name).
void BM_SortedPageBuild(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0)), page = static_cast<int>(state.range(1));
  const bool byCost = state.range(2) != 0;
  auto maker = MakeMaker(true, records);
  // The filled database is closed by now: what is measured from here is the page build's own.
  ResetPeak();
  const double before = PeakSinceResetMegabytes();
  for (auto _ : state) {
    int count = 0;
    if (maker->CreateCache(0, page, &count, 1041, byCost ? "Cost" : "job_name", 1, ByKey) != 0 || count != page)
      std::abort();
  }
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["build_peak_MB"] = PeakSinceResetMegabytes();
  state.counters["resident_before_build_MB"] = before;
  // Checked after the peak is taken: the reference sort holds 256 bytes per job.
  if (!PageHasTheSpecifiedOrder(*maker, records, page, byCost))
    state.SkipWithError("the page is not in the specified sort's order");
}

// Argument: jobs.
void BM_SplitLinesOnly(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(records));
  for (int r = 0; r < records; ++r) lines.push_back(Line(r));
  size_t values = 0;
  for (auto _ : state)
    for (const std::string& line : lines) values += CStringUtils::SplitCsv(line.c_str(), line.size()).size();
  benchmark::DoNotOptimize(values);
  state.SetItemsProcessed(state.iterations() * records);
}

void BM_DirectFirstPage(benchmark::State& state) {
  Folder();
  auto maker = MakeMaker(true);
  for (auto _ : state) {
    int count = 0;
    if (maker->CreateCache(0, kPage, &count, 1041, nullptr, 1, nullptr) != 0 || count != kPage) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kPage);
}

// A SQLite file of every job, made once by `schema` and an insert statement bound by `bind` for
// each job r.
std::string FillSqlite(const char* name, const char* schema, const char* insertSql,
                       const std::function<void(sqlite3_stmt*, int)>& bind) {
  const std::string f = (fs::temp_directory_path() / name).string();
  fs::remove(f);
  sqlite3* db = nullptr;
  if (sqlite3_open(f.c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr);
  for (int r = 0; r < kRecords; ++r) {
    bind(insert, r);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return f;
}

const std::string& Sqlite() {
  static const std::string file = FillSqlite(
      "zarvet-bench-jobcost.sqlite",
      "PRAGMA journal_mode=WAL; CREATE TABLE joblog(printer TEXT, time INTEGER, fieldset INTEGER, data BLOB);"
      "CREATE INDEX joblog_printer_time ON joblog(printer, time);",
      "INSERT INTO joblog VALUES(?,?,1,?)", [](sqlite3_stmt* insert, int r) {
        const std::string printer = PrinterId(r % kPrinters), line = Line(r);
        sqlite3_bind_text(insert, 1, printer.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, 1700000000 + r);
        sqlite3_bind_blob(insert, 3, line.c_str(), static_cast<int>(line.size() + 1), SQLITE_TRANSIENT);
      });
  return file;
}

// The same jobs as a table of their columns, without an index.
const std::string& SqliteColumns() {
  static const std::string file = FillSqlite(
      "zarvet-bench-jobcost-columns.sqlite",
      "PRAGMA journal_mode=WAL; CREATE TABLE jobs(printer TEXT, time INTEGER, name TEXT, media TEXT, size TEXT,"
      " area INTEGER, ink_c INTEGER, ink_m INTEGER, start INTEGER, owner TEXT);",
      "INSERT INTO jobs VALUES(?,?,?,'plain','A4',?,?,?,?,?)", [](sqlite3_stmt* insert, int r) {
        const std::string printer = PrinterId(r % kPrinters), name = JobName(r);
        const std::string owner = "owner" + std::to_string(r % 37);
        sqlite3_bind_text(insert, 1, printer.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, 1700000000 + r);
        sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, 600 + r % 40);
        sqlite3_bind_int(insert, 5, r % 2000);
        sqlite3_bind_int(insert, 6, r % 1700);
        sqlite3_bind_int64(insert, 7, 1700000000 + r);
        sqlite3_bind_text(insert, 8, owner.c_str(), -1, SQLITE_TRANSIENT);
      });
  return file;
}

// Argument: 1 to order by cost (else by name). Every column of each row of the page is read.
void BM_SQLite_OrderByLimit(benchmark::State& state) {
  const bool byCost = state.range(0) != 0;
  sqlite3* db = nullptr;
  if (sqlite3_open(SqliteColumns().c_str(), &db) != SQLITE_OK) std::abort();
  const std::string query = "SELECT *, " + std::string(kSqliteCost) + " AS cost FROM jobs ORDER BY " +
                            (byCost ? "cost" : "name") + " LIMIT ?";
  sqlite3_stmt* page = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &page, nullptr) != SQLITE_OK) std::abort();
  ResetPeak();
  size_t bytes = 0;
  int rows = 0;
  for (auto _ : state) {
    sqlite3_bind_int(page, 1, kShortPage);
    for (rows = 0; sqlite3_step(page) == SQLITE_ROW; ++rows)
      for (int c = 0; c < sqlite3_column_count(page); ++c) bytes += static_cast<size_t>(sqlite3_column_bytes(page, c));
    sqlite3_reset(page);
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["build_peak_MB"] = PeakSinceResetMegabytes();
  sqlite3_finalize(page);
  sqlite3_close(db);
  if (rows != kShortPage) state.SkipWithError("SQLite's page is short");
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_SQLite_FirstPage(benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open(Sqlite().c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_stmt* page = nullptr;
  sqlite3_prepare_v2(db, "SELECT printer, fieldset, data FROM joblog ORDER BY printer, time LIMIT ?", -1, &page, nullptr);
  size_t bytes = 0;
  for (auto _ : state) {
    sqlite3_bind_int(page, 1, kPage);
    while (sqlite3_step(page) == SQLITE_ROW) {
      std::string text(static_cast<const char*>(sqlite3_column_blob(page, 2)));
      bytes += text.size();
    }
    sqlite3_reset(page);
  }
  benchmark::DoNotOptimize(bytes);
  sqlite3_finalize(page);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kPage);
}

}  // namespace

// Side by side: the 100-job page of 1 000 000 by name and by cost against SQLite's; the 10 000-job
// page; 100 000 jobs against the split floor of as many lines.
BENCHMARK(BM_SortedPageBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->Args({kRecords, kShortPage, 0});
BENCHMARK(BM_SQLite_OrderByLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0);
BENCHMARK(BM_SortedPageBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->Args({kRecords, kShortPage, 1});
BENCHMARK(BM_SQLite_OrderByLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1);
BENCHMARK(BM_SortedPageBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->Args({kRecords, kPage, 0});
BENCHMARK(BM_SplitLinesOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(kRecords);
BENCHMARK(BM_SortedPageBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->Args({kFewRecords, kShortPage, 0});
BENCHMARK(BM_SplitLinesOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(kFewRecords);
BENCHMARK(BM_DirectFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_FirstPage)->Unit(benchmark::kMillisecond);

ZARVET_BENCH_MAIN_IN_PRIVATE_HOME("zarvet-bench-jobcost-XXXXXX")
