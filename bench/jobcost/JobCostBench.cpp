// 1 000 000 stored records of 10 printers. A page build sorted by job name prices every record
// (jobs/s, with the process's peak memory; its page checked against the specified sort) against a
// plain loop that only splits the same CSV lines; the first 10 000-row page read directly against
// SQLite's LIMIT over the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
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
constexpr int kBatch = 10000;
constexpr int kPage = 10000;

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

const std::string& Folder() {
  static const std::string folder = [] {
    const std::string f = (fs::temp_directory_path() / "zarvet-bench-jobcost").string();
    FillBenchJobLogDB(f, {std::begin(kColumns), std::end(kColumns)}, {std::begin(kTypes), std::end(kTypes)},
                      kRecords, kBatch, [](int r) { return PrinterId(r % kPrinters); }, Line);
    return f;
  }();
  return folder;
}

std::unique_ptr<CJobCostMaker> MakeMaker(bool allNamesAndPeriods) {
  std::vector<std::string> printers;
  for (int p = 0; p < kPrinters; ++p) printers.push_back(PrinterId(p));
  return MakeBenchJobCostMaker(Folder(), printers, allNamesAndPeriods);
}

bool ByJobName(const tagCCJOBCOST_DATA_t& job, const char*, const std::map<std::string, std::string>*, char* value,
               unsigned long size, bool*) {
  std::snprintf(value, size, "%s", job.jobName);
  return true;
}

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

// The page's job names against the first page of the specified sort over every job's name (no two
// jobs share a name, so the order does not hang on the read order).
bool PageHasTheSpecifiedOrder(CJobCostMaker& maker) {
  std::vector<std::string> names;
  names.reserve(kRecords);
  for (int r = 0; r < kRecords; ++r) names.push_back(JobName(r));
  const std::vector<uint32_t> order = zarvet::test::SpecifiedSortOrder(names, 1, true);
  for (int i = 0; i < kPage; ++i) {
    tagCCJOBCOST_DATA_t job{};
    maker.ParseCostData(i, &job);
    std::free(job.inkCostDetails.pairs);
    std::free(job.inkUsedDetails.pairs);
    if (names[order[static_cast<size_t>(i)]] != job.jobName) return false;
  }
  return true;
}

void BM_SortedPageBuild(benchmark::State& state) {
  auto maker = MakeMaker(true);
  // The filled database is closed by now: what is measured from here is the page build's own.
  ResetPeak();
  const double before = PeakSinceResetMegabytes();
  for (auto _ : state) {
    int count = 0;
    if (maker->CreateCache(0, kPage, &count, 1041, "job_name", 1, ByJobName) != 0 || count != kPage) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["build_peak_MB"] = PeakSinceResetMegabytes();
  state.counters["resident_before_build_MB"] = before;
  // Checked after the peak is taken: the reference sort holds 256 bytes per job.
  if (!PageHasTheSpecifiedOrder(*maker)) state.SkipWithError("the page is not in the specified sort's order");
}

void BM_SplitLinesOnly(benchmark::State& state) {
  std::vector<std::string> lines;
  lines.reserve(kRecords);
  for (int r = 0; r < kRecords; ++r) lines.push_back(Line(r));
  size_t values = 0;
  for (auto _ : state)
    for (const std::string& line : lines) values += CStringUtils::SplitCsv(line.c_str(), line.size()).size();
  benchmark::DoNotOptimize(values);
  state.SetItemsProcessed(state.iterations() * kRecords);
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

const std::string& Sqlite() {
  static const std::string file = [] {
    const std::string f = (fs::temp_directory_path() / "zarvet-bench-jobcost.sqlite").string();
    fs::remove(f);
    sqlite3* db = nullptr;
    if (sqlite3_open(f.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE joblog(printer TEXT, time INTEGER, fieldset INTEGER, data BLOB);"
                 "CREATE INDEX joblog_printer_time ON joblog(printer, time); BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO joblog VALUES(?,?,1,?)", -1, &insert, nullptr);
    for (int r = 0; r < kRecords; ++r) {
      const std::string printer = PrinterId(r % kPrinters), line = Line(r);
      sqlite3_bind_text(insert, 1, printer.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 2, 1700000000 + r);
      sqlite3_bind_blob(insert, 3, line.c_str(), static_cast<int>(line.size() + 1), SQLITE_TRANSIENT);
      if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return f;
  }();
  return file;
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

BENCHMARK(BM_SortedPageBuild)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SplitLinesOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DirectFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_FirstPage)->Unit(benchmark::kMillisecond);

ZARVET_BENCH_MAIN_IN_PRIVATE_HOME("zarvet-bench-jobcost-XXXXXX")
