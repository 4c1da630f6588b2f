// A private copy of the staged suite for tests that run the agent's service or the agent program:
// the programs are copied (the runtime's paths climb from the running executable, and a task is
// recognised by its program file), the plug-ins linked, the transport copied so that its
// settings file beside it is the test's own.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CCommonUtility.h"
#include "CCommonPrinterInfo.h"
#include "CommonXmlPxd.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace zarvet::test::agent {

namespace fs = std::filesystem;

class StageCopy {
 public:
  // `bnt`: the program staged as Contents/Helpers/zarvetBnt (the real one or a stand-in).
  explicit StageCopy(const std::string& bnt = ZARVET_STAGE_CONTENTS "/Helpers/zarvetBnt") {
    const fs::path from = ZARVET_STAGE_CONTENTS;
    contents_ = MakeDir("stage") + "/zarvet.app/Contents";
    for (const char* d : {"MacOS", "Helpers", "PlugIns", "Resources"}) fs::create_directories(contents_ + "/" + d);
    fs::copy(from / "Info.plist", contents_ + "/Info.plist");
    fs::copy(from / "Resources", contents_ + "/Resources", fs::copy_options::recursive);
    fs::copy_file(bnt, contents_ + "/Helpers/zarvetBnt");
    fs::copy_file(from / "Helpers/zarvetDetch", contents_ + "/Helpers/zarvetDetch");
    const fs::path agent = from / "Library/LoginItems/zarvetAgent.app/Contents";
    fs::create_directories(AgentContents() + "/MacOS");
    fs::copy_file(agent / "Info.plist", AgentContents() + "/Info.plist");
    fs::copy_file(agent / "MacOS/zarvetAgent", AgentProgram());
    for (const auto& plugin : fs::directory_iterator(from / "PlugIns")) {
      const fs::path target = contents_ + "/PlugIns/" + plugin.path().filename().string();
      if (plugin.path().filename() == "molvinverudu.plugin")
        fs::copy(plugin.path(), target, fs::copy_options::recursive);
      else if (plugin.is_directory())
        fs::create_directory_symlink(plugin.path(), target);
    }
  }

  const std::string& Contents() const { return contents_; }
  std::string AgentContents() const { return contents_ + "/Library/LoginItems/zarvetAgent.app/Contents"; }
  std::string AgentProgram() const { return AgentContents() + "/MacOS/zarvetAgent"; }
  std::string Bnt() const { return contents_ + "/Helpers/zarvetBnt"; }
  std::string Detch() const { return contents_ + "/Helpers/zarvetDetch"; }
  std::string SettingsFile() const { return contents_ + "/Resources/CMSystemSetting.cfg"; }

  // Sets one element of the copy's system settings file.
  void SetSetting(const std::string& element, const std::string& value) const {
    std::string text = ReadFile(SettingsFile());
    text = std::regex_replace(text, std::regex("<" + element + ">[^<]*</" + element + ">"),
                              "<" + element + ">" + value + "</" + element + ">");
    WriteFile(SettingsFile(), text);
  }
  void SetTransportPort(unsigned port, unsigned responseTimeoutMs = 5000) const {
    WriteFile(contents_ + "/PlugIns/molvinverudu.conf",
              "Port=" + std::to_string(port) + "\nResponseTimeout=" + std::to_string(responseTimeoutMs) + "\n");
  }
  // This process sees the suite as the agent inside the copy does.
  void BecomeAgent() const {
    SetAppType(kAppTypeLoginAgent);
    SetMainExecutablePathForTesting(AgentProgram());
  }

 private:
  std::string contents_;
};

struct PrinterEntry {
  std::string mac;
  std::string address;
  std::string cycleAcquisition = "1";
  int cycleTime = 0;
  std::string authInfo;
};

// Writes the user's printer-list file (the path the system settings give) through the suite's writer.
inline bool WritePrinterList(const std::vector<PrinterEntry>& entries) {
  CCommonXmlPxd xml;
  std::string path;
  if (!xml.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_PLUGIN, false) ||
      !xml.GetPrinterListFilePath(&path))
    return false;
  std::list<CCommonPrinterInfo> printers;
  for (const auto& e : entries) {
    CCommonPrinterInfo p;
    p.SetPrinterName(0, "Printer " + e.mac);
    p.SetLanguage(0, "en");
    p.SetModelName("ZX-2400");
    p.SetMacAddress(e.mac);
    p.SetPortType("ipv4");
    p.SetPortNumber(e.address);
    p.SetAuthInfo(e.authInfo);
    p.SetPrinterTick(e.cycleTime);
    p.SetPrinterCycleAcquisition(e.cycleAcquisition);
    p.SetRegist("1");
    printers.push_back(p);
  }
  fs::create_directories(fs::path(path).parent_path());
  return xml.CreatePrinterListFile(path, printers) == static_cast<int>(printers.size());
}

// The shared service and task log: data folder 7 and the GetErrJobLogPath setting.
inline std::string ServiceLogPath() {
  std::string base;
  CCommonUtility::GetDataFolderBase(7, &base);
  return base + "/logs/getjoblog_error.log";
}

// Polls `condition` for up to `ms`: a generous bound by default, since only a condition that never
// holds uses it up, and a loaded machine may take long to get there.
template <typename Condition>
bool Eventually(Condition condition, long ms = 60000) {
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms)) {
    if (condition()) return true;
    Sleep(10);
  }
  return condition();
}

inline size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// A program run by the test, with the test's environment and these additions; killed at the end
// when still running.
class Program {
 public:
  Program(const std::string& path, const std::vector<std::string>& args,
          const std::vector<std::pair<std::string, std::string>>& env = {}) {
    pid_ = fork();
    if (pid_ == 0) {
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(path.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }
  // Never with a pid that a failed fork left: kill(-1) signals every process of the user.
  bool Signal(int signal) const { return pid_ > 0 && !reaped_ && kill(pid_, signal) == 0; }
  // The exit status, or -1 when it has not ended within `ms` (or ended by a signal).
  int WaitExit(long ms) {
    int status = 0;
    if (reaped_) return status_;
    if (!Eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, ms)) return -1;
    reaped_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = -1;
};

inline std::string AutostartFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return std::string(config ? config : "") + "/autostart";
}

// Kills with SIGKILL every live process of the user that runs `program` (children a test's
// programs started and left behind).
inline void KillProgram(const std::string& program) {
  for (pid_t pid : FindUserProcesses(fs::path(program).filename().string()))
    if (IsUserProcessOfProgram(pid, program)) kill(pid, SIGKILL);
}

}  // namespace zarvet::test::agent
