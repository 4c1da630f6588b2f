// Log records per second from one and from four processes, and CSV bytes per second, each beside
// a plain buffered fwrite of the same bytes. Run: bench_logging [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppLoggerInfo.h"
#include "DataExporter.h"
#include "MacUtility.h"
#include "PluginBindings.h"

namespace fs = std::filesystem;

namespace {

// Times the logger and exporter plug-ins against stdio, with all files kept in one scratch
// directory. main creates that directory, stores its path in g_dir and loads the logger before any
// benchmark runs, because the helpers build their paths from g_dir and forked children inherit the
// loaded plug-in. The fwrite baselines first obtain real output from the plug-in and then write
// those bytes repeatedly, so both sides handle the same kind of data. The benchmarks delete their
// output files at the end, so the next call starts without them.
constexpr int kRecordsPerProcess = 2000;
constexpr int kProcesses = 4;
constexpr int kCsvRows = 20000;

std::string g_dir;

// The logger is constructed on the first call, which main makes, and is then shared by every
// caller in the process.
zarvet::test::LoggerPlugin& TheLogger() {
  static zarvet::test::LoggerPlugin logger(MOLVINLOGGER_PLUGIN);
  return logger;
}

// Fields not set here stay zero from the value initialisation.
tagAPPLOGGER_INFO_t Info(const std::string& path) {
  tagAPPLOGGER_INFO_t info{};
  strcpy_s(info.path, sizeof info.path, path.c_str());
  strcpy_s(info.AppId, sizeof info.AppId, "BENCH");
  strcpy_s(info.level, sizeof info.level, "*");
  return info;
}

int WriteRecord(const tagAPPLOGGER_INFO_t& info) {
  return TheLogger().write("/src/bench/LoggingBench.cpp", 42, &info, "bench", "sub", 7, 'i',
                           "a typical message of a background task with a printer id 00:11:22:33:44:55");
}

// One record as alWrite writes it, for the baseline.
std::string SampleRecord() {
  const std::string path = g_dir + "/sample.log";
  // An earlier sample is removed first, so that the file read back holds just the record written
  // next.
  fs::remove(path);
  WriteRecord(Info(path));
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Forks one child per worker and returns only after waiting for them, so a timed iteration covers
// process creation as well as the work.
void RunInProcesses(int processes, void (*work)(const std::string&), const std::string& path) {
  std::vector<pid_t> children;
  for (int i = 0; i < processes; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      work(path);
      // _exit skips static destructors, exit handlers and stdio flushing, so the child neither
      // tears down nor prints anything inherited from the parent.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) waitpid(pid, nullptr, 0);
}

void LoggerWork(const std::string& path) {
  tagAPPLOGGER_INFO_t info = Info(path);
  for (int i = 0; i < kRecordsPerProcess; ++i) WriteRecord(info);
}

void FwriteWork(const std::string& path) {
  static const std::string record = SampleRecord();
  FILE* f = std::fopen(path.c_str(), "ab");
  for (int i = 0; i < kRecordsPerProcess; ++i) std::fwrite(record.data(), 1, record.size(), f);
  // Closing flushes the last buffered records; the child's _exit would not.
  std::fclose(f);
}

void BM_LogRecords_1Process_alWrite(benchmark::State& state) {
  const std::string path = g_dir + "/one.log";
  tagAPPLOGGER_INFO_t info = Info(path);
  int64_t failed = 0;
  for (auto _ : state) failed += WriteRecord(info) != 0;
  state.SetItemsProcessed(state.iterations());
  state.counters["failed"] = static_cast<double>(failed);
  fs::remove(path);
}
BENCHMARK(BM_LogRecords_1Process_alWrite);

void BM_LogRecords_1Process_fwrite(benchmark::State& state) {
  const std::string record = SampleRecord();
  const std::string path = g_dir + "/one-fwrite.log";
  FILE* f = std::fopen(path.c_str(), "ab");
  for (auto _ : state) benchmark::DoNotOptimize(std::fwrite(record.data(), 1, record.size(), f));
  std::fclose(f);
  state.SetItemsProcessed(state.iterations());
  fs::remove(path);
}
BENCHMARK(BM_LogRecords_1Process_fwrite);

void BM_LogRecords_4Processes_alWrite(benchmark::State& state) {
  const std::string path = g_dir + "/four.log";
  for (auto _ : state) RunInProcesses(kProcesses, LoggerWork, path);
  // Records dropped on a lock time-out are not counted.
  size_t lines = 0;
  // Each newline counts as one record. The file grows over all iterations and is removed only
  // afterwards: 3 iterations should give 3 * 4 * 2000 = 24000 lines, so 23990 lines report 10
  // dropped.
  for (char c : ReadAll(path)) lines += c == '\n';
  state.SetItemsProcessed(static_cast<int64_t>(lines));
  state.counters["dropped"] = static_cast<double>(state.iterations() * kProcesses * kRecordsPerProcess) -
                              static_cast<double>(lines);
  fs::remove(path);
}
// Wall time is needed because the work happens in the children, outside the parent's own CPU time.
BENCHMARK(BM_LogRecords_4Processes_alWrite)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LogRecords_4Processes_fwrite(benchmark::State& state) {
  const std::string path = g_dir + "/four-fwrite.log";
  SampleRecord();
  for (auto _ : state) RunInProcesses(kProcesses, FwriteWork, path);
  state.SetItemsProcessed(state.iterations() * kProcesses * kRecordsPerProcess);
  fs::remove(path);
}
BENCHMARK(BM_LogRecords_4Processes_fwrite)->UseRealTime()->Unit(benchmark::kMillisecond);

using Exporter = zarvet::test::ExporterPlugin;

// A job-cost row: ids, texts with quotes, a time, a span and costs.
void ExportRows(Exporter& e, const std::string& path) {
  const char* values[] = {"1714958430", "3725",  "00:11:22:33:44:55", "Poster \"A0\" final.pdf", "Section 1",
                          "owner",      "12.50", "0.0345",            "Glossy Photo Paper",       "914.4"};
  const char* types[] = {"datetime", "timespan", "", "", "", "", "", "", "", ""};
  const char* names[] = {"d", "s", "p", "j", "c", "o", "t", "i", "m", "w"};
  DATAEXPORTER_HANDLE h = nullptr;
  e.create(&h);
  e.open(h, path.c_str());
  // The count 10 must match the length of the three arrays above.
  for (int i = 0; i < kCsvRows; ++i) e.write(h, 10, values, names, types);
  e.close(h);
  e.dispose(h);
}

void BM_CsvBytes_DataExporter(benchmark::State& state) {
  static Exporter exporter(ZARVETEXPORTER_PLUGIN);
  const std::string path = g_dir + "/out.csv";
  for (auto _ : state) ExportRows(exporter, path);
  // The size is read once, before the file is removed, and multiplied by the iterations, so it
  // relies on every export leaving a file of equal size.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
  fs::remove(path);
}
BENCHMARK(BM_CsvBytes_DataExporter)->Unit(benchmark::kMillisecond);

void BM_CsvBytes_fwrite(benchmark::State& state) {
  static Exporter exporter(ZARVETEXPORTER_PLUGIN);
  const std::string reference = g_dir + "/reference.csv";
  ExportRows(exporter, reference);
  const std::string bytes = ReadAll(reference);
  // Keeps the first line with its newline, hence the + 1: for a newline at index 99 the row is 100
  // bytes, and 20000 copies make 2000000 bytes per iteration.
  const std::string row = bytes.substr(0, bytes.find('\n') + 1);
  const std::string path = g_dir + "/out-fwrite.csv";
  for (auto _ : state) {
    // Mode "w" truncates, so each iteration rewrites the file; opening and closing are timed here
    // as they are in ExportRows.
    FILE* f = std::fopen(path.c_str(), "w");
    for (int i = 0; i < kCsvRows; ++i) std::fwrite(row.data(), 1, row.size(), f);
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(row.size()) * kCsvRows);
  fs::remove(path);
  fs::remove(reference);
}
BENCHMARK(BM_CsvBytes_fwrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::string tmpl = (fs::temp_directory_path() / "zarvet-bench-XXXXXX").string();
  // mkdtemp replaces the trailing X characters in place, so it needs the string's writable buffer,
  // and g_dir is copied only afterwards.
  if (!mkdtemp(tmpl.data())) return 1;
  g_dir = tmpl;
  if (!TheLogger().write) {
    std::fprintf(stderr, "cannot load %s\n", MOLVINLOGGER_PLUGIN);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_dir);
  return 0;
}
