// One application request of 8 "get" messages, from request start to the last result, through the
// staged zarvetBnt running the real zarvetDetch against 8 simulated printers with 500 new records
// each; detch_max 1 beside 4. Every iteration starts with fresh printers, database and task.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "BntBenchLink.h"
#include "CPrinterSim.h"
#include "CStringUtils.h"
#include "MacUtility.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using namespace bntbench;

constexpr int kPrinters = 8;
constexpr uint32_t kRecords = 500;

std::string g_root;

std::string Mac(int i) {
  char mac[32];
  std::snprintf(mac, sizeof mac, "00:1B:A9:00:03:%02X", static_cast<unsigned>(i));
  return mac;
}
std::string Address(int i) { return "127.0.0." + std::to_string(2 + i); }

std::string Item(const std::string& key, const std::string& value) {
  return "," + key + "=" + CStringUtils::EncodeCommandValue(value);
}

// Fresh printers, plug-in folder and database; the task started on them.
struct Run {
  std::unique_ptr<CPrinterSim> sim;
  pid_t task = 0;
  std::string in, out, cmsIn, cmsOut;

  bool Start(int detchMax, int n) {
    SimConfig config;
    for (int i = 0; i < kPrinters; ++i) {
      SimPrinterConfig p;
      p.address = Address(i);
      p.mac = Mac(i);
      p.jobs = kRecords;
      config.printers.push_back(p);
    }
    sim = std::make_unique<CPrinterSim>(config);
    std::string error;
    if (!sim->Start(&error)) return false;
    std::string base;
    CCommonUtility::GetDataFolderBase(6, &base);
    std::error_code ec;
    fs::remove_all(base + "/logs/join", ec);
    fs::create_directories(base + "/logs", ec);
    const std::string dir = g_root + "/run" + std::to_string(n);
    const std::string plugins = dir + "/PlugIns";
    fs::create_directories(plugins, ec);
    for (const char* plugin : {"molvinverudu", "molvinDevice", "molvinJoblog"})
      fs::copy(std::string(PLUGINS_DIR) + "/" + plugin + ".plugin", plugins + "/" + plugin + ".plugin",
               fs::copy_options::recursive, ec);
    std::ofstream(plugins + "/molvinverudu.conf") << "Port=" << sim->Port() << "\nResponseTimeout=60000\n";
    in = PipePath("cma2bntIn"), out = PipePath("cma2bntOut");
    cmsIn = PipePath("cms2bntIn"), cmsOut = PipePath("cms2bntOut");
    std::string command = "section=bntinfo" + Item("detch_path", STAGED_DETCH) + Item("communame_cmsIn", cmsIn) +
                          Item("communame_cmsOut", cmsOut) + Item("communame_cmaIn", in) +
                          Item("communame_cmaOut", out) + Item("detch_max", std::to_string(detchMax)) +
                          Item("execlog_level", "e") + Item("execlog_path", dir + "/bnt.log") +
                          Item("applogger_path", APPLOGGER_PLUGIN) + ",section=detchinfo" +
                          Item("rizaJoblog_path", plugins + "/molvinJoblog.plugin") +
                          Item("pipsdevice_path", plugins + "/molvinDevice.plugin") +
                          Item("joblogdbdriver_path", DBDRV_PLUGIN) + Item("joblogdb_path", dir + "/db");
    char* argv[] = {const_cast<char*>(STAGED_BNT), command.data(), nullptr};
    // The helpers' progress lines on standard output are not wanted in the table.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const bool started = posix_spawn(&task, STAGED_BNT, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started;
  }
  void Stop() {
    {
      Link agent(cmsIn, cmsOut);
      if (agent.Open()) agent.Ask(Request(BNT_MESSAGE_TYPE_END, false));
    }
    waitpid(task, nullptr, 0);
    sim->Stop();
  }
};

// The whole request; false when the conversation broke off or a printer did not get new records.
bool RequestAll(Link& app) {
  bool ok = app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_START, true));
  for (int i = 0; ok && i < kPrinters; ++i) {
    CBntMessage get(BNT_MESSAGE_TYPE_GET, false);
    get.SetPrinterId(Mac(i));
    get.SetIfTypeString("ipv4");
    get.SetPrinterPort(Address(i));
    get.SetMessagePriority(BNT_MESSAGE_PRIORITY_NORMAL);
    ok = app.Ask(get);
  }
  ok = ok && app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_END, false)) &&
       app.Ask(Request(BNT_MESSAGE_TYPE_REQUEST_RESULT, false));
  return ok && ReceiveAllResults(app, [](const CBntMessage& result) {
           if (result.GetMessageResult() == BNT_MESSAGE_RESULT_SUCCESS_NEW) return true;
           std::fprintf(stderr, "%s: result %d\n", result.GetPrinterId().c_str(), result.GetMessageResult());
           return false;
         });
}

void BM_FetchEightPrinters(benchmark::State& state) {
  int n = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Run run;
    if (!run.Start(static_cast<int>(state.range(0)), n++)) {
      state.SkipWithError("the printers or the task did not start");
      state.ResumeTiming();
      break;
    }
    Link app(run.in, run.out);
    const bool open = app.Open();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = open && RequestAll(app);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    run.Stop();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("a fetch did not store new records");
      break;
    }
  }
  if (seconds > 0)
    state.counters["records_per_s"] = static_cast<double>(kPrinters) * kRecords * static_cast<double>(n) / seconds;
}
BENCHMARK(BM_FetchEightPrinters)->Arg(1)->Arg(4)->ArgName("detch_max")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  char root[] = "/tmp/bench-bnt-fetch-XXXXXX";
  if (!mkdtemp(root)) return 1;
  g_root = root;
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
    setenv(name, root, 1);
  SetMainExecutablePathForTesting(ZARVET_STAGE_CONTENTS "/MacOS/zarvet");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!std::getenv("BENCH_KEEP")) fs::remove_all(root);
  return 0;
}
