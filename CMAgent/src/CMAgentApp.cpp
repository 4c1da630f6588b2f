/*
 * Runs the login agent from start to quit. CMAgentMain installs the SIGTERM handler, then lets the
 * delegate check the system version, open the log, take the per-user lock and start the service.
 * After that the main thread just polls, and it leaves the loop when the signal handler has set
 * g_terminating or the service reports its end. A refused start skips the loop but still passes
 * through applicationWillTerminate, and the exit status is 0 on each of these paths.
 */
#include "CMAgentApp.h"

#include <signal.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "CMAgentService.h"
#include "CMAppConfig.h"
#include "CMLogger.h"
#include "CMLoginItem.h"
#include "CMSystemCheck.h"
#include "CNamedLock.h"
#include "MacUtility.h"
#include "PlatformIpc.h"

namespace fs = std::filesystem;

namespace {

// Written in the signal handler and read by the polling loop; volatile sig_atomic_t is the type
// the language allows for that.
volatile sig_atomic_t g_terminating = 0;
constexpr unsigned kPollingIntervalMs = 100;

MainBundleInfo Bundle() {
  MainBundleInfo info;
  GetMainBundleInfo(&info);
  return info;
}

std::string InfoPlist() { return Bundle().bundlePath + "/Contents/Info.plist"; }

// One agent per user: a second one (the autostart entry and a start by hand) would send its own
// requests into the same task and both would lose answers. Held for the life of the process.
CNamedLock g_instanceLock;

// User id 1000 gives kGroupContainerId followed by /3e8A, so agents of different users do not
// block each other.
std::string InstanceLockName() {
  char name[64];
  std::snprintf(name, sizeof name, "%s/%xA", kGroupContainerId, static_cast<unsigned>(getuid()));
  return name;
}

// The other running agents of this user, for the log line of the one that quits.
std::string OtherAgents(const std::string& program) {
  std::string pids;
  for (pid_t pid : FindUserProcesses(fs::path(program).filename().string()))
    if (pid != getpid() && IsUserProcessOfProgram(pid, program)) pids += (pids.empty() ? "" : ", ") + std::to_string(pid);
  return pids.empty() ? "unknown" : pids;
}

}  // namespace

void signal_handler(int signal) {
  if (signal != SIGTERM) return;
  g_terminating = 1;
  // A service waiting for a task that never answers must not hold the quit.
  RequestProcessStop();
}

std::string CMAgentAppDelegate::supportPath() { return CMAgentSupportPath(); }

std::string CMAgentAppDelegate::applicationName() {
  for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
    const std::string name = CMPlistString(InfoPlist(), key);
    if (!name.empty()) return name;
  }
  // Without either key, a bundle folder Foo.app gives Foo.
  return fs::path(Bundle().bundlePath).stem().string();
}

bool CMAgentAppDelegate::applicationWillFinishLaunching() {
  if (CMCheckOperatingSystemVersion(supportPath())) return true;
  // On a refused system the autostart entries go too, so that they do not start the agent again at
  // the next login.
  CMRemoveAllLoginItemsWithApplicationName(applicationName());
  return false;
}

bool CMAgentAppDelegate::applicationDidFinishLaunching() {
  const MainBundleInfo bundle = Bundle();
  const std::string logFile = CMAppConfig::getLogFilePath();
  CreateFolder(fs::path(logFile).parent_path().c_str());
  CMLogger* logger = CMLogger::sharedLogger();
  // The log is set up before the lock is tried, so that an agent that has to quit can still say
  // why.
  logger->initOnce(logFile, fs::path(bundle.executablePath).filename().string(),
                   CMPlistString(InfoPlist(), "CFBundleShortVersionString"), CMLogger::Error);
  logger->trace(__FILE__, __LINE__, "applicationDidFinishLaunching:");
  if (g_instanceLock.Lock(InstanceLockName().c_str(), 0) != CNamedLock::kLocked) {
    logger->error(__FILE__, __LINE__,
                  "another zarvetAgent of this user is running (pid " + OtherAgents(bundle.executablePath) +
                      "); this one quits.");
    return false;
  }

  std::error_code ec;
  // With the bundle in Main.app/Contents/Library/LoginItems, the two steps up lead to
  // Main.app/Contents/Resources.
  const std::string settings =
      (fs::path(bundle.bundlePath).parent_path() / "../../Resources/CMSystemSetting.cfg").lexically_normal().string();
  if (!fs::is_regular_file(settings, ec)) {
    logger->error(__FILE__, __LINE__, settings + " not found.");
    return false;
  }
  CMAgentServiceBegin();
  return true;
}

void CMAgentAppDelegate::applicationWillTerminate() { CMAgentServiceExit(); }

bool CMAgentAppDelegate::performPolling() { return g_terminating || CMAgentServiceIsEnded(); }

int CMAgentMain(int, char**) {
  struct sigaction action {};
  action.sa_handler = &signal_handler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  SetAppType(kAppTypeLoginAgent);

  CMAgentAppDelegate delegate;
  if (delegate.applicationWillFinishLaunching() && delegate.applicationDidFinishLaunching()) {
    while (!delegate.performPolling()) Sleep(kPollingIntervalMs);
  }
  delegate.applicationWillTerminate();
  return 0;
}
