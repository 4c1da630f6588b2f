// One printer with a backlog of 10 000, 100 000 and 1 000 000 new records fetched and stored by the
// real zarvetDetch (transport, simulated printer, database), started the way the background task
// starts it, and the same log read by the joblog-probe through the same plug-ins (no database) in
// the same iteration. Reported: the wall times, their ratio and the helper's peak resident size; a
// run that does not end with every record stored (exit code 0, so also within the store time
// limit), or a probe that fails, is an error. Where a RAM file system is mounted, the helper also
// stores the same log once more with its database and resume file there, where a sync waits for
// no disk: what its flushes cost is the difference.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BntBenchRun.h"

namespace fs = std::filesystem;

namespace {

using namespace bntbench;

std::string g_root;

// Runs the program with standard input and output on /dev/null (and `env`, or this process's
// environment); its wall and processor time in seconds, false when it did not exit 0.
bool RunToEnd(const char* program, char** argv, double* seconds, double* cpuSeconds, long* peakKiB,
              char** env = environ) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);  // no password
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, program, &actions, nullptr, argv, env) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  const bool ended = started && wait4(pid, &status, 0, &usage) == pid;
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (peakKiB) *peakKiB = usage.ru_maxrss;
  *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder of its own on a RAM file system, removed with the object; empty when none is mounted.
struct RamFolder {
  std::string path;
  RamFolder() {
    struct statfs fs {};
    std::string pattern = "/dev/shm/bench-helper-backlog-XXXXXX";
    if (statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && mkdtemp(pattern.data())) path = pattern;
  }
  ~RamFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// This process's environment with the private home's folders moved to `home`.
std::vector<std::string> EnvironmentWithHome(const std::string& home) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const char* name : benchhome::kHomeVariables) {
    const std::string prefix = std::string(name) + "=";
    std::erase_if(env, [&](const std::string& item) { return item.rfind(prefix, 0) == 0; });
    env.push_back(prefix + home);
  }
  return env;
}

// The helper's command line for one run into `db`.
std::string HelperCommand(const std::string& plugins, const std::string& db, const std::string& log) {
  return "section=detchinfo" + Item("rizaJoblog_path", plugins + "/molvinJoblog.plugin") +
         Item("pipsdevice_path", plugins + "/molvinDevice.plugin") + Item("joblogdbdriver_path", DBDRV_PLUGIN) +
         Item("joblogdb_path", db) + Item("execlog_level", "e") + Item("execlog_path", log) +
         Item("applogger_path", APPLOGGER_PLUGIN) + ",section=cmd" + Item("printerid", Mac(0)) +
         Item("iftype", "ipv4") + Item("address", Address(0));
}

void BM_HelperBacklog(benchmark::State& state) {
  const auto records = static_cast<uint32_t>(state.range(0));
  double seconds = 0, probeSeconds = 0, cpuSeconds = 0, probeCpuSeconds = 0, ramSeconds = 0;
  long peakKiB = 0;
  for (auto _ : state) {
    SimConfig config;
    SimPrinterConfig p;
    p.address = Address(0);
    p.mac = Mac(0);
    p.jobs = p.capacity = p.maxRecordNumber = records;
    config.printers.push_back(p);
    CPrinterSim sim(config);
    std::string error;
    if (!sim.Start(&error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const std::string dir = g_root + "/backlog" + std::to_string(records), plugins = dir + "/PlugIns";
    std::error_code ec;
    std::string base;  // the resume files' folder, as the task leaves it
    CCommonUtility::GetDataFolderBase(6, &base);
    fs::remove_all(base + "/logs/join", ec);
    // A repetition stores into an empty database, as its first run did.
    fs::remove_all(dir + "/db", ec);
    fs::create_directories(base + "/logs", ec);
    fs::create_directories(plugins, ec);
    for (const char* plugin : {"molvinverudu", "molvinDevice", "molvinJoblog"})
      fs::copy(std::string(PLUGINS_DIR) + "/" + plugin + ".plugin", plugins + "/" + plugin + ".plugin",
               fs::copy_options::recursive, ec);
    std::ofstream(plugins + "/molvinverudu.conf") << "Port=" << sim.Port() << "\nResponseTimeout=60000\n";
    std::string command = HelperCommand(plugins, dir + "/db", dir + "/detch.log");
    char* argv[] = {const_cast<char*>(STAGED_DETCH), command.data(), nullptr};
    const bool stored = RunToEnd(STAGED_DETCH, argv, &seconds, &cpuSeconds, &peakKiB);
    std::string address = Address(0);
    char* probeArgv[] = {const_cast<char*>(BENCH_PROBE), address.data(), const_cast<char*>(plugins.c_str()), nullptr};
    const bool probed = stored && RunToEnd(BENCH_PROBE, probeArgv, &probeSeconds, &probeCpuSeconds, nullptr);
    bool ramStored = true;
    RamFolder ram;
    if (probed && !ram.path.empty() && base.rfind(g_root, 0) == 0) {
      // The same run with the database and the resume file (under the home) in RAM.
      fs::create_directories(ram.path + base.substr(g_root.size()) + "/logs", ec);
      std::vector<std::string> env = EnvironmentWithHome(ram.path);
      std::vector<char*> envp;
      for (auto& item : env) envp.push_back(item.data());
      envp.push_back(nullptr);
      std::string ramCommand = HelperCommand(plugins, ram.path + "/db", ram.path + "/detch.log");
      char* ramArgv[] = {const_cast<char*>(STAGED_DETCH), ramCommand.data(), nullptr};
      double ramCpu = 0;
      ramStored = RunToEnd(STAGED_DETCH, ramArgv, &ramSeconds, &ramCpu, nullptr, envp.data());
    }
    state.SetIterationTime(seconds);
    sim.Stop();
    if (!stored) {
      state.SkipWithError("the helper did not store every record");
      break;
    }
    if (!probed) {
      state.SkipWithError("the probe did not read the printer's log");
      break;
    }
    if (!ramStored) {
      state.SkipWithError("the helper did not store every record in RAM");
      break;
    }
  }
  state.counters["records"] = records;
  state.counters["seconds"] = seconds;
  state.counters["records_per_s"] = seconds > 0 ? records / seconds : 0;
  state.counters["probe_seconds"] = probeSeconds;
  state.counters["helper_x_probe"] = probeSeconds > 0 ? seconds / probeSeconds : 0;
  state.counters["helper_cpu_s"] = cpuSeconds;
  state.counters["probe_cpu_s"] = probeCpuSeconds;
  state.counters["helper_peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
  if (ramSeconds > 0) {
    state.counters["in_ram_seconds"] = ramSeconds;
    state.counters["in_ram_x_probe"] = probeSeconds > 0 ? ramSeconds / probeSeconds : 0;
    // What waiting for the disk adds to the helper, as a share of the probe's time.
    state.counters["flushes_x_probe"] = probeSeconds > 0 ? (seconds - ramSeconds) / probeSeconds : 0;
  }
}
BENCHMARK(BM_HelperBacklog)->Arg(10000)->Arg(100000)->Arg(1000000)->ArgName("records")->Iterations(1)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bntbench::RunInPrivateHome(argc, argv, "/tmp/bench-helper-backlog-XXXXXX", &g_root);
}
