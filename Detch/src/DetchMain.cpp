/*
 * Runs one job-log fetch for one printer, from the command line to the exit code. Arguments give
 * key=value settings and the first line of standard input gives the password. The printer id must
 * pass as a file name before it names the lock that keeps runs for one printer apart. Under that
 * lock the MAC address is checked, records are fetched and then stored, each step only if the one
 * before returned 0.
 */
#include "DetchMain.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <set>

#include "CAccessPrinter.h"
#include "CCMLibLogger.h"
#include "CRizaJoblog.h"
#include "CStringUtils.h"
#include "DetchSettings.h"
#include "PrinterIdFileName.h"

namespace {

constexpr const char* kLockPrefix = "T5M3XW8QKR.KW.zarvet/";
constexpr const char* kDefaultLoggerPath = "../../../common/bin/Debug/molvinLogger.plugin";

std::string Setting(const std::map<std::string, std::string>& settings, const char* key, const char* fallback) {
  auto it = settings.find(key);
  return it == settings.end() ? fallback : it->second;
}

}  // namespace

// Splits at commas, then each item at its first equals sign, and decodes the value last, so %2C
// puts a comma into a value without splitting it. Items without an equals sign and the key section
// are skipped.
void DetchInitialize(const std::string& argumentString, std::map<std::string, std::string>* settings,
                     std::string* badKeys) {
  if (!settings) return;
  std::set<std::string> refused;  // a refused first occurrence is not replaced by a later one
  size_t start = 0;
  for (;;) {
    const size_t comma = argumentString.find(',', start);
    const std::string item = argumentString.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const size_t eq = item.find('=');
    if (!item.empty() && eq != std::string::npos) {
      const std::string key = item.substr(0, eq);
      if (key != "section" && !settings->count(key) && !refused.count(key)) {
        std::string value;
        if (CStringUtils::DecodeCommandValue(item.substr(eq + 1), &value)) {
          settings->emplace(key, value);
        } else {
          refused.insert(key);
          if (badKeys) *badKeys += (badKeys->empty() ? "" : ",") + key;
        }
      }
    }
    // Tested after the item is handled, so the last one, which has no comma behind it, still
    // counts.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// Drops the colons and keeps the last 8 characters, so AA:BB:CC:DD:EE:FF gives CCDDEEFF. Ids that
// end alike share a lock.
void MakeMutexName(const std::string& printerId, std::string* lockName) {
  if (!lockName) return;
  std::string id;
  for (char c : printerId)
    if (c != ':') id.push_back(c);
  if (id.size() > 8) id = id.substr(id.size() - 8);
  *lockName = kLockPrefix + id;
}

bool LockForFetchingJobLog(CNamedLock& lock, const char* printerId, CDetchLog* log) {
  std::string name;
  MakeMutexName(printerId ? printerId : "", &name);
  const int result = lock.Lock(name.c_str(), ShortenedWaitMs("ZARVET_DETCH_LOCK_WAIT_MS", kPrinterLockWaitMs));
  if (result == CNamedLock::kLocked) return true;
  if (result == CNamedLock::kTimeout)
    DETCHLOG(log, printerId, 4001, 'e', "Detch Lock Timeout.");
  else
    DETCHLOG(log, printerId, 4001, 'e', "Detch Lock Failed.");
  return false;
}

std::string ReadPasswordLine(std::FILE* in) {
  std::string line;
  // Reading the descriptor bypasses the stream's buffer, so nothing may have been read through the
  // stream before; bytes buffered there would be missed.
  const int fd = fileno(in);
  // Byte by byte, so nothing after the line feed is taken from the input.
  for (char c; ;) {
    const ssize_t n = read(fd, &c, 1);
    // A signal may interrupt the read before a byte arrives, which is not the end of the input.
    if (n < 0 && errno == EINTR) continue;
    // End of input and read errors end the line too, so a password without a line feed is still
    // returned.
    if (n != 1 || c == '\n') break;
    line.push_back(c);
  }
  return line;
}

int ExitCodeOf(int finalResult) {
  switch (finalResult) {
    case kDetchDone: return 0;
    case kDetchNoNewRecords: return 1;
    case kDetchFailedAfterCommit: return 3;
    case kDetchTimeoutBeforeCommit: return 4;
    case kDetchTimeoutAfterCommit: return 5;
    // Results not named above, negative ones included, share the code that mainInternal returns
    // for its own early errors.
    default: return 2;
  }
}

int mainInternal(int argc, char** argv) {
  if (argc < 2) {
    std::printf("Detch Command Line Error. Not Parameter.\n");
    std::fflush(stdout);
    return 2;
  }
  std::string argument = argv[1];
  // Rejoins a value that was split at a space: the arguments a=x and y become a=x y again.
  for (int i = 2; i < argc; ++i) argument += std::string(" ") + argv[i];
  std::map<std::string, std::string> settings;
  std::string badKeys;
  DetchInitialize(argument, &settings, &badKeys);
  const std::string password = ReadPasswordLine(stdin);

  const std::string loggerPath = Setting(settings, "applogger_path", kDefaultLoggerPath);
  const std::string logPath = Setting(settings, "execlog_path", "CMActLog_Ser.log");
  const std::string level = Setting(settings, "execlog_level", "e");
  const std::string printerId = Setting(settings, "printerid", "");

  std::unique_ptr<CDetchLog> log(new (std::nothrow) CDetchLog(loggerPath, logPath, level));
  if (!log) {
    std::printf("Detch Create LogClass Error.\n");
    std::fflush(stdout);
    return 2;
  }
  CCMLibLogger::getInstance()->InitLibLogger(logPath, level, "Detch", loggerPath.c_str());

  // The printer id names the lock, the resume file and the records: refuse what cannot be a name.
  if (!badKeys.empty()) {
    // Reported only here because the logger is itself built from the settings.
    DETCHLOG(log.get(), printerId.c_str(), 4001, 'e', "Detch Command Line Error. Bad escape in value of [%s].",
             badKeys.c_str());
    return 2;
  }
  std::string fileName;
  if (!PrinterIdToFileName(printerId, &fileName)) {
    DETCHLOG(log.get(), printerId.c_str(), 4001, 'e', "Detch Command Line Error. Illegal printer id.");
    return 2;
  }

  CNamedLock lock;
  if (!LockForFetchingJobLog(lock, printerId.c_str(), log.get())) return 2;
  DETCHLOG(log.get(), printerId.c_str(), 0, 'i', "Detch Process Start.");
  ClearIpTrackResults();

  std::unique_ptr<CAccessPrinter> printer(new (std::nothrow) CAccessPrinter(log.get()));
  if (!printer) {
    DETCHLOG(log.get(), printerId.c_str(), 4103, 'e', "Detch Create AccessPrinterClass Error.");
    return 2;
  }
  printer->Initialize(settings, password);

  // Stays as it is when the MAC check fails, so a mismatch ends as a failure.
  int result = kDetchFailure;
  const int mac = printer->CheckPrinterIdIsEqualToMacAddress();
  if (mac != 0) {
    DETCHLOG(log.get(), printerId.c_str(), 4001, 'e', "MAC Address matching error(%d).", mac);
  } else {
    result = printer->GetJobLog();
    if (result == 0) result = printer->AddDB();
  }
  DETCHLOG(log.get(), printerId.c_str(), 0, 'i', "Detch Process End.");
  // The printer was given the raw log pointer, so it goes before the log. Both go before the lock
  // is released, so a waiting run starts only after they are gone.
  printer.reset();
  log.reset();
  const int exitCode = ExitCodeOf(result);
  lock.Unlock();
  return exitCode;
}
