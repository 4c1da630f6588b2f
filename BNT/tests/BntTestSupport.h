// Running the test build of zarvetBnt as a real process and talking to it over real pipes.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BntMessage.h"
#include "CCommonUtility.h"
#include "CNamedPipeClient.h"
#include "CStringUtils.h"
#include "ChildProcess.h"
#include "CommonXmlPxd.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace zarvet::test::bnt {

using Clock = std::chrono::steady_clock;

inline long MsSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

inline std::string PipePath(const std::string& name) {
  std::string path;
  CCommonUtility::CreatePipeName(name, &path);
  return path;
}

// The start command of one test task; every value can be changed before Text().
struct StartCommand {
  std::map<std::string, std::string> bntinfo;
  std::map<std::string, std::string> detchinfo;
  std::map<std::string, std::string> tediinfo;  // written only when it holds a key

  StartCommand(const std::string& folder, const std::string& level) {
    bntinfo = {{"detch_path", "/nonexistent/zarvetDetch"},
               {"communame_cmsIn", PipePath("cms2bntIn")},
               {"communame_cmsOut", PipePath("cms2bntOut")},
               {"communame_cmaIn", PipePath("cma2bntIn")},
               {"communame_cmaOut", PipePath("cma2bntOut")},
               {"detch_max", "4"},
               {"execlog_path", folder + "/bnt.log"},
               {"execlog_level", level},
               {"applogger_path", APPLOGGER_PLUGIN}};
    detchinfo = {{"joblogdb_path", folder + "/db"}, {"joblogdb_volume", "0"}};
  }
  std::string Text() const {
    std::string text = "section=bntinfo";
    for (const auto& [k, v] : bntinfo) text += "," + k + "=" + CStringUtils::EncodeCommandValue(v);
    text += ",section=detchinfo";
    for (const auto& [k, v] : detchinfo) text += "," + k + "=" + CStringUtils::EncodeCommandValue(v);
    if (!tediinfo.empty()) text += ",section=tediinfo";
    for (const auto& [k, v] : tediinfo) text += "," + k + "=" + CStringUtils::EncodeCommandValue(v);
    return text;
  }
  // The export keys the suite's own start command leaves out.
  void SetScheduledExport(const std::string& program, const std::string& settingPath, const std::string& logPath,
                          const std::string& resourceFolder, const std::string& corePath) {
    bntinfo["tedi_path"] = program;
    bntinfo["schedulesetting_path"] = settingPath;
    bntinfo["scheduledexportlog_path"] = logPath;
    bntinfo["resource_dirpath"] = resourceFolder;
    tediinfo["costcalc_path"] = corePath;
  }
  std::string LogPath() const { return bntinfo.at("execlog_path"); }
  std::string DatabaseFolder() const { return detchinfo.at("joblogdb_path"); }
};

// One run of a zarvetBnt program.
class Task {
 public:
  Task(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env = {},
       const std::string& program = TEST_HELPERS_DIR "/zarvetBnt")
      : child_(std::make_unique<Child>(program, args, env)) {}
  pid_t Pid() const { return child_->Pid(); }
  // The exit status, or -1 when it has not ended within `ms` (or ended by a signal).
  int WaitExit(long ms) {
    const auto start = Clock::now();
    while (MsSince(start) < ms) {
      int status = 0;
      const pid_t done = waitpid(child_->Pid(), &status, WNOHANG);
      if (done == child_->Pid()) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      Sleep(5);
    }
    return -1;
  }
  void KillHard() {
    if (reaped_) return;
    kill(child_->Pid(), SIGKILL);
    waitpid(child_->Pid(), nullptr, 0);
    reaped_ = true;
  }
  ~Task() { KillHard(); }

 private:
  std::unique_ptr<Child> child_;
  bool reaped_ = false;
};

// The client end of one pipe pair, as the application or the agent holds it.
class Client {
 public:
  Client(const std::string& taskIn, const std::string& taskOut, unsigned timeoutMs = 3000)
      : pipe_(taskOut.c_str(), taskIn.c_str(), true, 0, kBntMessageMaxBytes, kBntMessageMaxBytes, nullptr, timeoutMs,
              timeoutMs) {
    SetMainExecutablePathForTesting(ZARVET_STAGE_CONTENTS "/MacOS/zarvet");
    usable_ = xml_.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_PLUGIN, false);
  }
  bool Open() { return usable_ && pipe_.Open(); }
  void Close() { pipe_.Close(); }

  bool SendMessage(const CBntMessage& message) {
    std::string text;
    return message.Serialize(&text, &xml_) && SendText(text);
  }
  bool SendText(const std::string& text) {
    CPipeData data(kBntMessageMaxBytes);
    unsigned written = 0;
    return data.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size())) &&
           pipe_.Send(data, &written) && written == text.size();
  }
  bool ReceiveText(std::string* text) {
    CPipeData data(kBntMessageMaxBytes);
    if (!pipe_.Receive(&data)) return false;
    text->assign(reinterpret_cast<const char*>(data.GetData()), data.GetNumberOfEffectiveBytes());
    return true;
  }
  // The reply word of the task's answer to `message`: "ok", "ngcmd", or "" when none came.
  std::string Ask(const CBntMessage& message) {
    std::string text;
    CBntMessage reply;
    if (!SendMessage(message) || !ReceiveText(&text) || !reply.DeserializeReply(text, &xml_)) return "";
    return reply.GetReplyResult() == BNT_MESSAGE_RETURN_OK ? "ok"
           : reply.GetReplyResult() == BNT_MESSAGE_RETURN_NGCMD ? "ngcmd"
                                                                  : "?";
  }
  bool ReceiveResult(CBntMessage* result) {
    std::string text;
    return ReceiveText(&text) && result->DeserializeResult(text, &xml_);
  }
  bool Answer(BNT_MESSAGE_RETURN word) {
    CBntMessage reply(BNT_MESSAGE_TYPE_REPLY, false);
    reply.SetReplyResult(word);
    return SendMessage(reply);
  }

 private:
  CNamedPipeClient pipe_;
  CCommonXmlPxd xml_;
  bool usable_ = false;
};

inline CBntMessage Start(bool reply) {
  CBntMessage start(BNT_MESSAGE_TYPE_REQUEST_START, reply);
  start.SetEventName("session");
  return start;
}
inline CBntMessage Get(const std::string& printerId, bool high = false) {
  CBntMessage get(BNT_MESSAGE_TYPE_GET, false);
  get.SetPrinterId(printerId);
  get.SetIfTypeString("ipv4");
  get.SetPrinterPort("127.0.0.2");
  get.SetAuthInfo("secret");
  get.SetMessagePriority(high ? BNT_MESSAGE_PRIORITY_HIGH : BNT_MESSAGE_PRIORITY_NORMAL);
  return get;
}
inline CBntMessage Of(BNT_MESSAGE_TYPE type) {
  CBntMessage message(type, false);
  message.SetEventName("session");
  return message;
}

// The agent's "ScheduledExport" request for these printers (ids joined by ",").
inline CBntMessage ScheduledExport(const std::string& printers) {
  CBntMessage request = Of(BNT_MESSAGE_TYPE_SCHEDULED_EXPORT);
  request.SetPrinterId(printers);
  return request;
}

// The entries of a scheduled-export log; none while the file does not exist.
inline std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> ScheduledExportLog(CCommonXmlPxd& xml, const std::string& path) {
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> entries;
  std::error_code error;
  if (std::filesystem::exists(path, error)) xml.ReadScheduledExportLogFile(path.c_str(), &entries);
  return entries;
}

// Copies a built plug-in into `folder` as <bundle>.plugin and gives the bundle's path.
inline std::string CopyPlugin(const std::string& folder, const char* built, const std::string& bundle) {
  const std::string dir = folder + "/" + bundle + ".plugin";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(built, dir + "/" + std::filesystem::path(built).filename().string(),
                             std::filesystem::copy_options::overwrite_existing);
  return dir;
}

// One record of the task's log file.
struct LogRecord {
  char level;
  std::string category, subCategory, code, message;
};

inline std::vector<LogRecord> ReadLog(const std::string& path) {
  std::vector<LogRecord> records;
  std::istringstream lines(ReadFile(path));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    if (f.size() < 11) continue;
    std::string message = f[8];
    for (size_t i = 9; i + 2 < f.size(); ++i) message += "," + f[i];
    records.push_back({f[1].empty() ? '?' : f[1][0], f[5], f[6], f[7], message});
  }
  return records;
}

inline bool LogHas(const std::string& path, const std::string& text) {
  for (const auto& r : ReadLog(path))
    if (r.message.find(text) != std::string::npos) return true;
  return false;
}

// How long a test waits for a program it started to be ready (its lock held, its pipes made): only
// a program that fails to start uses it up, so it leaves a loaded machine all the time it needs.
constexpr long kProcessStartMs = 60000;

// Polls `condition` for up to `ms`: a generous bound by default, since only a condition that never
// holds uses it up, and a loaded machine may take long to get there.
template <typename Condition>
bool Eventually(Condition condition, long ms = kProcessStartMs) {
  const auto start = Clock::now();
  while (MsSince(start) < ms) {
    if (condition()) return true;
    Sleep(10);
  }
  return condition();
}

inline bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The most workers the trace shows running at one time, and their start order.
struct Trace {
  int most = 0;
  std::vector<std::string> started;
};
inline Trace ReadTrace(const std::string& path) {
  Trace t;
  int running = 0;
  std::istringstream lines(ReadFile(path));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (line[0] == '+') {
      t.started.push_back(line.substr(1));
      t.most = std::max(t.most, ++running);
    } else {
      --running;
    }
  }
  return t;
}

}  // namespace zarvet::test::bnt
