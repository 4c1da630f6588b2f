// 10 000 stored jobs of 4 printers. The main window's export of the whole sorted page, and a
// tabulation that records a row per job and writes its file, each in CSV bytes/s against a plain
// buffered write of the very bytes they produced.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../jobcost/BenchJobCostMaker.h"
#include "../jobcost/BenchJobLogDB.h"
#include "JobCostMaker.h"
#include "TotalCost.h"
#include "PrivateHome.h"

namespace fs = std::filesystem;

namespace {

// The count of printers also spreads the jobs: job r belongs to printer r % kPrinters, so each
// printer holds 2500 of the 10 000.
constexpr int kPrinters = 4;
constexpr int kRecords = 10000;

std::string PrinterId(int p) { return "00:80:92:AA:BB:" + std::to_string(10 + p); }

// Column i has its type in kTypes[i] and its value in the i-th field that Line() writes, so a
// change to one of the three must be made in all of them.
const char* const kColumns[] = {"job_name", "job_media_type_name", "job_data_size_name", "job_used_area",
                                "job_used_size_width", "job_used_ink_C", "job_used_ink_M", "job_used_ink_Y",
                                "job_time_at_processing", "job_time_at_completed", "job_owner"};
const char* const kTypes[] = {"string", "string", "string", "uint", "uint", "uint",
                              "uint",   "uint",   "uint",   "uint", "string"};

// The quoted job name holds a comma, so a reader that splits at bare commas would shift every
// later field. The moduli make the ink values repeat at different periods: r = 1750 gives 1750, 50
// and 850. Completion comes 90 after processing.
std::string Line(int r) {
  return "\"Job " + std::to_string(r) + ", draft\",plain,A4," + std::to_string(600 + r % 40) + ",210000," +
         std::to_string(r % 2000) + "," + std::to_string(r % 1700) + "," + std::to_string(r % 900) + "," +
         std::to_string(1700000000 + r) + "," + std::to_string(1700000090 + r) + ",owner" + std::to_string(r % 37);
}

// The static local fills the database on the first call only; later calls, from either benchmark,
// get the same folder without writing again.
const std::string& Folder() {
  static const std::string folder = [] {
    const std::string f = (fs::temp_directory_path() / "zarvet-bench-jobcostcsv").string();
    FillBenchJobLogDB(f, {std::begin(kColumns), std::end(kColumns)}, {std::begin(kTypes), std::end(kTypes)},
                      kRecords, kRecords, [](int r) { return PrinterId(r % kPrinters); }, Line);
    return f;
  }();
  return folder;
}

// Members are initialised in the order they are declared, so both libraries are loaded before the
// constructor body binds their functions. A failed bind aborts, since nothing here can be measured
// without them.
struct Plugins {
  HMODULE driver = LoadLibrary(DBDRV_PLUGIN);
  HMODULE exporter = LoadLibrary(EXPORTER_PLUGIN);
  JobLogDBFunctions db;
  JobCostExporterFunctions csv;
  Plugins() {
    if (!BindJobLogDBFunctions(driver, &db) || !BindJobCostExporterFunctions(exporter, &csv)) std::abort();
  }
};

Plugins& Bound() {
  static Plugins plugins;
  return plugins;
}

// Filling the folder comes first, so the jobs exist before the maker does. The maker is also
// registered as a raw pointer; returning the unique_ptr moves ownership but not the object, so
// that pointer stays good. The caller must register nullptr again before its maker is destroyed.
std::unique_ptr<CJobCostMaker> MakeMaker() {
  Folder();
  auto maker = std::make_unique<CJobCostMaker>(Bound().db, &Bound().csv, [](std::string* f, std::string* v) {
    *f = Folder();
    *v = "0";
    return true;
  });
  for (int p = 0; p < kPrinters; ++p) PriceBenchPrinter(*maker, PrinterId(p), "Plotter " + std::to_string(p), "CMY");
  CJobCostMaker::SetJobCostMakerForTesting(maker.get());
  return maker;
}

// Only printer 0 gets a name for "plain", although the jobs of all four printers use it: 2500 jobs
// have an entry in capsMap and 7500 have none.
JobCostCsvContext Context() {
  JobCostCsvContext context;
  context.capsMap[PrinterId(0)]["plain"] = "Plain Paper";
  context.missingPaperNameFormat = "Unknown (%s)";
  context.maskText = "***";
  context.overflowText = "Overflow";
  context.logicalNameMap["roll_1"] = "Roll 1";
  return context;
}

tagJOBCOST_EXPORT_LOCALIZED_FIELD_t Header() {
  tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header{};
  header.lengthUnit = header.widthUnit = header.areaUnit = 1;
  return header;
}

// Value-initialisation leaves the lists and their counts empty; the three flags alone select every
// job.
tagJOBLOGDB_FILTER_t AllJobs() {
  tagJOBLOGDB_FILTER_t filter{};
  filter.allPrinters = filter.allNames = filter.allTerms = true;
  return filter;
}

std::string Path(const char* name) { return (fs::temp_directory_path() / name).string(); }

// A file that cannot be opened yields an empty string, which BM_PlainWrite takes as a sign that
// the export has not run.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same bytes through stdio's buffering, as a writer that formats nothing would write them.
void PlainWrite(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  // The last chunk is cut to what is left: 10 000 bytes go out as 4096, 4096 and 1808.
  for (size_t at = 0; at < bytes.size(); at += 4096)
    std::fwrite(bytes.data() + at, 1, std::min<size_t>(4096, bytes.size() - at), file);
  std::fclose(file);
}

// Sort callback for CreateCache. It hands back the job name as text, cut to fit size and always
// terminated by snprintf.
bool SortByName(const tagCCJOBCOST_DATA_t& job, const char*, const std::map<std::string, std::string>*, char* value,
                unsigned long size, bool* numeric) {
  *numeric = false;
  std::snprintf(value, size, "%s", job.jobName);
  return true;
}

// Filter, sorted cache and index list are prepared before the loop, so only the export itself is
// timed. The filter must be set before CreateCache, and a cache of fewer than all 10 000 jobs
// aborts, as the figure would then describe a smaller page.
void BM_PageExport(benchmark::State& state) {
  auto maker = MakeMaker();
  tagJOBLOGDB_FILTER_t filter = AllJobs();
  maker->SetCurrentJobLogFilter(&filter);
  int count = 0;
  if (maker->CreateCache(0, kRecords, &count, 1041, "job_name", 1, SortByName) != 0 || count != kRecords) std::abort();
  std::vector<int> indexes(kRecords);
  for (int i = 0; i < kRecords; ++i) indexes[i] = i;
  const std::vector<const char*> sizes(kRecords, nullptr);
  const JobCostCsvContext context = Context();
  const std::string path = Path("zarvet-bench-page.csv");
  for (auto _ : state)
    if (maker->ReqJobCostExportOnMainWindow(path.c_str(), indexes, sizes, context, Header()) != 0) std::abort();
  // Every iteration writes the same page to the same path, so the size of the last file stands for
  // each of them.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
  CJobCostMaker::SetJobCostMakerForTesting(nullptr);
}

void BM_TabulationRecordAndExport(benchmark::State& state) {
  auto maker = MakeMaker();
  const tagJOBLOGDB_FILTER_t filter = AllJobs();
  const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header = Header();
  const JobCostCsvContext context = Context();
  const std::string path = Path("zarvet-bench-tabulation.csv");
  for (auto _ : state) {
    // A new object per iteration lets each tabulation start without the rows of the one before;
    // its construction and destruction are part of the measured time. It is gone at the end of the
    // loop body, before the maker it points to.
    CTotalCost totals(maker.get());
    int status = 0;
    if (totals.Calculate(1041, &filter, &header, context, nullptr, &status) != 0 || status != 0) std::abort();
    if (totals.Export(path.c_str(), nullptr, 0) != 0) std::abort();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
  CJobCostMaker::SetJobCostMakerForTesting(nullptr);
}

void BM_PlainWrite(benchmark::State& state, const char* of) {
  const std::string bytes = Read(Path(of));
  // Returning before the loop reports an error for this benchmark instead of a throughput for zero
  // bytes.
  if (bytes.empty()) {
    state.SkipWithError("run the export first");
    return;
  }
  const std::string path = Path("zarvet-bench-plain.csv");
  for (auto _ : state) PlainWrite(path, bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

// Benchmarks run in the order they are registered, so each export stands directly before the plain
// write that reads its file.
BENCHMARK(BM_PageExport)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainWrite, page_bytes, "zarvet-bench-page.csv")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabulationRecordAndExport)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainWrite, tabulation_bytes, "zarvet-bench-tabulation.csv")->Unit(benchmark::kMillisecond);

ZARVET_BENCH_MAIN_IN_PRIVATE_HOME("zarvet-bench-jobcostcsv-XXXXXX")
