// Fresh simulated printers, plug-in folder and database with the staged zarvetBnt started on
// them, for the benchmarks that fetch through the real helper.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "BntBenchLink.h"
#include "CPrinterSim.h"
#include "CStringUtils.h"

extern char** environ;

namespace bntbench {

// The index fills the last two bytes, the upper one starting at 03: 0 gives 00:1B:A9:00:03:00 and
// 257 gives 00:1B:A9:00:04:01. Addresses stay distinct and well formed for 0 to 64767.
inline std::string Mac(int i) {
  char mac[32];
  std::snprintf(mac, sizeof mac, "00:1B:A9:00:%02X:%02X", static_cast<unsigned>(3 + i / 256),
                static_cast<unsigned>(i % 256));
  return mac;
}
// Printer 0 is 127.0.0.2. The index goes into the last octet alone, so 253 is the highest that
// still gives an address.
inline std::string Address(int i) { return "127.0.0." + std::to_string(2 + i); }

// Starts with the comma, so it can only follow a "section=" head or another item. The value is
// encoded, the key goes in as it is.
inline std::string Item(const std::string& key, const std::string& value) {
  return "," + key + "=" + CStringUtils::EncodeCommandValue(value);
}

// Uses the same Mac and Address as Run::Start, so Get(i) names simulated printer i; `i` must be
// below the number of printers started.
inline CBntMessage Get(int i) {
  CBntMessage get(BNT_MESSAGE_TYPE_GET, false);
  get.SetPrinterId(Mac(i));
  get.SetIfTypeString("ipv4");
  get.SetPrinterPort(Address(i));
  get.SetMessagePriority(BNT_MESSAGE_PRIORITY_NORMAL);
  return get;
}

// Call Stop once after a Start that returned true, when the conversation is over; there is no
// destructor to end the task. With `task` still 0, waitpid would wait for any child in the group.
struct Run {
  std::unique_ptr<CPrinterSim> sim;
  pid_t task = 0;
  std::string in, out, cmsIn, cmsOut;

  // `printers` printers of `records` records each, in the folder <root>/run<n>.
  bool Start(const std::string& root, int n, int printers, uint32_t records, int detchMax) {
    namespace fs = std::filesystem;
    SimConfig config;
    for (int i = 0; i < printers; ++i) {
      SimPrinterConfig p;
      p.address = Address(i);
      p.mac = Mac(i);
      p.jobs = records;
      // Every record stays in the log and keeps its own number.
      p.capacity = std::max<uint32_t>(p.capacity, records);
      p.maxRecordNumber = std::max<uint32_t>(p.maxRecordNumber, records);
      config.printers.push_back(p);
    }
    sim = std::make_unique<CPrinterSim>(config);
    std::string error;
    if (!sim->Start(&error)) return false;
    std::string base;
    CCommonUtility::GetDataFolderBase(6, &base);
    std::error_code ec;
    // This folder lies outside run<n>, so it is cleared separately; resume files of an earlier run
    // would not fit the empty database.
    fs::remove_all(base + "/logs/join", ec);
    fs::create_directories(base + "/logs", ec);
    const std::string dir = root + "/run" + std::to_string(n);
    // A repetition of a case starts with an empty database, as its first run did.
    fs::remove_all(dir + "/db", ec);
    const std::string plugins = dir + "/PlugIns";
    fs::create_directories(plugins, ec);
    for (const char* plugin : {"molvinverudu", "molvinDevice", "molvinJoblog"})
      fs::copy(std::string(PLUGINS_DIR) + "/" + plugin + ".plugin", plugins + "/" + plugin + ".plugin",
               fs::copy_options::recursive, ec);
    // Needs the simulator started, for its port. The temporary stream closes at the end of the
    // statement, so the file is complete before the task is spawned.
    std::ofstream(plugins + "/molvinverudu.conf") << "Port=" << sim->Port() << "\nResponseTimeout=60000\n";
    in = PipePath("cma2bntIn"), out = PipePath("cma2bntOut");
    // The second pair is kept for Stop, which ends the task over it while `in` and `out` belong to
    // the caller's Link.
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
    // True means the process was spawned, not that its pipes are ready; the caller learns that
    // from Link::Open.
    const bool started = posix_spawn(&task, STAGED_BNT, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started;
  }
  void Stop() {
    {
      // The block closes this link before the wait below. Unlike a bare Send, Ask also waits for
      // the task's answer to the end message.
      Link agent(cmsIn, cmsOut);
      if (agent.Open()) agent.Ask(Request(BNT_MESSAGE_TYPE_END, false));
    }
    // No signal is sent: the task leaves because of the end message.
    waitpid(task, nullptr, 0);
    // Last, so the printers still answer while the task is finishing.
    sim->Stop();
  }
};

}  // namespace bntbench
