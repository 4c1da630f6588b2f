// The real zarvetDetch run as a child process against simulated printers over the real transport,
// storing into the real job-log database through a forwarding driver that can inject faults.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CCommonUtility.h"
#include "CPrinterSim.h"
#include "CStringUtils.h"
#include "JobLogDBInterface.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace detch_test {

constexpr const char* kAddress = "127.0.0.2";
constexpr const char* kMac = "00:1B:A9:00:00:01";

inline std::string Copy(const std::string& folder, const char* built, const std::string& bundle) {
  const std::string dir = folder + "/" + bundle + ".plugin";
  std::filesystem::create_directories(dir);
  const std::string target = dir + "/" + std::filesystem::path(built).filename().string();
  std::filesystem::copy_file(built, target, std::filesystem::copy_options::overwrite_existing);
  return dir;
}

// One started helper: its standard input gets the password line, its output is collected.
class DetchRun {
 public:
  DetchRun(const std::vector<std::string>& args, const std::string& stdinText,
           const std::vector<std::pair<std::string, std::string>>& env) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]), close(in[1]), close(out[0]), close(out[1]);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(TEST_DETCH_PROGRAM)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(TEST_DETCH_PROGRAM, argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (!stdinText.empty() && write(in[1], stdinText.data(), stdinText.size()) < 0) {
    }
    close(in[1]);
    out_ = out[0];
  }
  ~DetchRun() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) close(out_);
  }
  DetchRun(const DetchRun&) = delete;
  DetchRun& operator=(const DetchRun&) = delete;

  // Waits for the end; the exit code, or 128 + the signal that ended it.
  int Wait() {
    if (status_ < 0 && pid_ > 0) {
      char buffer[4096];
      for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;) output_.append(buffer, static_cast<size_t>(n));
      while (wait4(pid_, &status_, 0, &usage_) < 0 && errno == EINTR) {
      }
    }
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
    return -1;
  }
  const std::string& Output() const { return output_; }
  // After Wait: the most memory the helper held, in KiB (at least what this process held when it
  // started the helper, which the kernel counts to the child too).
  long PeakKilobytes() const { return usage_.ru_maxrss; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  rusage usage_{};
  std::string output_;
};

// The calls the forwarding driver saw, one name a line, with "resume=<n>" at each StartJobLogDB and
// "load" at each load of the driver.
struct Trace {
  explicit Trace(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  // Records added between each StartJobLogDB and the Commit after it, one entry per commit.
  std::vector<size_t> CommittedBatches() const {
    std::vector<size_t> batches;
    size_t adds = 0;
    for (const std::string& line : lines) {
      if (line == "StartJobLogDB") adds = 0;
      if (line == "AddJobLog") ++adds;
      if (line == "Commit") batches.push_back(adds);
    }
    return batches;
  }
  size_t Loads() const { return static_cast<size_t>(std::count(lines.begin(), lines.end(), "load")); }
  std::vector<uint32_t> ResumePoints() const {
    std::vector<uint32_t> points;
    for (const std::string& line : lines)
      if (line.rfind("resume=", 0) == 0) points.push_back(static_cast<uint32_t>(std::stoul(line.substr(7))));
    return points;
  }
  std::vector<std::string> lines;
};

class DetchTest : public ::testing::Test {
 protected:
  using Env = std::vector<std::pair<std::string, std::string>>;

  void SetUp() override {
    // The suite's log folder exists once anything has run; the resume folder below it starts empty.
    std::string base;
    ASSERT_TRUE(CCommonUtility::GetDataFolderBase(6, &base));
    std::filesystem::remove_all(base + "/logs/join");
    std::filesystem::create_directories(base + "/logs");
    const std::string run = zarvet::test::MakeDir("run");
    dbFolder = run + "/joblogdb";
    logFile = run + "/detch.log";
  }
  void TearDown() override {
    if (sim) sim->Stop();
    if (db) FreeLibrary(db);
  }

  // Starts the simulator with these printers (the first on kAddress with kMac unless changed).
  void StartPrinters(std::vector<SimPrinterConfig> printers) {
    SimConfig config;
    config.printers = std::move(printers);
    sim = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(sim->Start(&error)) << error;
    plugins = zarvet::test::MakeDir("PlugIns");
    Copy(plugins, TEST_TRANSPORT, "molvinverudu");
    devicePlugin = Copy(plugins, TEST_DEVICE_PLUGIN, "molvinDevice");
    joblogPlugin = Copy(plugins, TEST_JOBLOG_PLUGIN, "molvinJoblog");
    ASSERT_TRUE(zarvet::test::WriteFile(plugins + "/molvinverudu.conf",
                                        "Port=" + std::to_string(sim->Port()) + "\nResponseTimeout=5000\n"));
  }
  // Where the protocol library's records (level 'e') of the runs after this call go: its logger
  // plug-in beside the others, and the file in the run's environment.
  Env ProtocolLibraryLog(std::string* path) {
    Copy(plugins, TEST_LOGGER_PLUGIN, "molvinLogger");
    *path = zarvet::test::Root() + "/comlib.log";
    return {{"QUORIX_KW_FLEETKIT_COMLIB_LOGGING", "e," + *path}};
  }
  // The first printer: on kAddress with kMac.
  static SimPrinterConfig Printer(uint32_t jobs) {
    SimPrinterConfig p;
    p.address = kAddress;
    p.mac = kMac;
    p.jobs = jobs;
    return p;
  }
  void StartPrinter(uint32_t jobs, uint32_t maxRecordNumber = 9999, uint32_t firstRecord = 1,
                    uint32_t capacity = 2000) {
    SimPrinterConfig p = Printer(jobs);
    p.maxRecordNumber = maxRecordNumber;
    p.firstRecord = firstRecord;
    p.capacity = capacity;
    StartPrinters({p});
  }

  // The argument string the background task writes, with each value encoded.
  std::string Argument(const std::string& printerId = kMac, const std::string& address = kAddress,
                       const std::string& driver = TEST_PLUGINS_DIR "/FaultyDbdrv.so") const {
    const std::vector<std::pair<std::string, std::string>> items = {
        {"setcion", "detchinfo"},   {"rizaJoblog_path", joblogPlugin}, {"pipsdevice_path", devicePlugin},
        {"joblogdb_path", dbFolder}, {"joblogdb_volume", "0"},          {"joblogdbdriver_path", driver},
        {"iptracker_path", ""},     {"printerlist_path", zarvet::test::Root() + "/printers.xml"},
        {"execlog_path", logFile},  {"execlog_level", "tdiwe"},         {"applogger_path", TEST_LOGGER_PLUGIN},
        {"setcion", "cmd"},         {"printerid", printerId},          {"iftype", "IPV4"},
        {"address", address},       {"location_id", "0"},              {"nic_index", "0"},
        {"usbretry_count", "0"},    {"usbretry_interval", "0"},        {"commuretry_count", "0"},
        {"commuretry_interval", "50"}};
    std::string text;
    for (const auto& [key, value] : items)
      text += (text.empty() ? "" : ",") + key + "=" + CStringUtils::EncodeCommandValue(value);
    return text;
  }

  Env Environment(Env extra = {}) const {
    extra.emplace_back("ZARVET_TESTDB_REAL", TEST_DBDRV_PLUGIN);
    return extra;
  }

  int Run(Env extra = {}, const std::string& argument = "", const std::string& password = "\n") {
    DetchRun run({argument.empty() ? Argument() : argument}, password, Environment(std::move(extra)));
    const int code = run.Wait();
    lastOutput = run.Output();
    lastPeakKilobytes = run.PeakKilobytes();
    return code;
  }

  std::string Log() const { return zarvet::test::ReadFile(logFile); }
  size_t LogCount(const std::string& text) const {
    const std::string log = Log();
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }
  void ClearLog() const { std::filesystem::remove(logFile); }

  struct Stored {
    uint32_t number;  // from the job name "drawing-<number>.pdf"
    int64_t time;
    std::string text;  // the stored line
  };
  // Every record the database holds for the printer, in stored order.
  std::vector<Stored> StoredRecords(const std::string& printerId = kMac) {
    if (!db) db = LoadLibrary(TEST_DBDRV_PLUGIN);
    std::vector<Stored> out;
    auto start = reinterpret_cast<int (*)(const char*, unsigned long long)>(GetProcAddress(db, "StartJobLogDB"));
    auto end = reinterpret_cast<int (*)()>(GetProcAddress(db, "EndJobLogDB"));
    auto create = reinterpret_cast<int (*)(void**)>(GetProcAddress(db, "CreateJobLogIterator"));
    auto dispose = reinterpret_cast<void (*)(void*)>(GetProcAddress(db, "DisposeJobLogIterator"));
    auto nextPrinter = reinterpret_cast<const char* (*)(void*)>(GetProcAddress(db, "GetNextPrinterId"));
    auto nextRecord =
        reinterpret_cast<const tagJOBLOG_DATA_HEADER_t* (*)(void*)>(GetProcAddress(db, "GetNextJobLogOfCurrentPrinter"));
    auto data = reinterpret_cast<const char* (*)(void*)>(GetProcAddress(db, "GetCurrentJobLogData"));
    if (!start || !end || !create || start(dbFolder.c_str(), 0) != 0) return out;
    void* it = nullptr;
    if (create(&it) == 0 && it) {
      const std::regex name("drawing-([0-9]+)\\.pdf");
      for (const char* id; (id = nextPrinter(it));) {
        if (printerId != id) continue;
        for (const tagJOBLOG_DATA_HEADER_t* h; (h = nextRecord(it));) {
          std::cmatch m;
          const char* text = data(it);
          if (text && std::regex_search(text, m, name))
            out.push_back({static_cast<uint32_t>(std::stoul(m[1].str())), h->execTime, text});
        }
      }
      dispose(it);
    }
    end();
    return out;
  }
  std::vector<uint32_t> StoredNumbers(const std::string& printerId = kMac) {
    std::vector<uint32_t> numbers;
    for (const Stored& s : StoredRecords(printerId)) numbers.push_back(s.number);
    return numbers;
  }

  static std::string ResumePath(const std::string& fileName = "001BA9000001") {
    std::string base;
    CCommonUtility::GetDataFolderBase(6, &base);
    return base + "/logs/join/" + fileName;
  }

  Env Traced(Env extra = {}) {
    trace = zarvet::test::MakeDir("trace") + "/calls";
    extra.emplace_back("ZARVET_TESTDB_TRACE", trace);
    extra.emplace_back("ZARVET_TESTDB_RESUME", ResumePath());
    return extra;
  }
  Trace Calls() const { return Trace(zarvet::test::ReadFile(trace)); }
  uint32_t ResumeNumber() const {
    const std::string image = zarvet::test::ReadFile(ResumePath());
    uint32_t number = 0;
    if (image.size() >= 4) std::memcpy(&number, image.data(), 4);
    return number;
  }
  std::string trace;

  std::unique_ptr<CPrinterSim> sim;
  std::string plugins, devicePlugin, joblogPlugin, dbFolder, logFile, lastOutput;
  long lastPeakKilobytes = 0;
  HMODULE db = nullptr;
};

// Numbers from..to along 1..max.
inline std::vector<uint32_t> Numbers(uint32_t from, uint32_t to, uint32_t max = 9999) {
  std::vector<uint32_t> out;
  for (uint32_t n = from;; n = n == max ? 1 : n + 1) {
    out.push_back(n);
    if (n == to) break;
  }
  return out;
}

}  // namespace detch_test
