#include "CMAgentApp.h"

#include <signal.h>

#include <filesystem>

#include "CMAgentService.h"
#include "CMAppConfig.h"
#include "CMLogger.h"
#include "CMLoginItem.h"
#include "CMSystemCheck.h"
#include "MacUtility.h"

namespace fs = std::filesystem;

namespace {

volatile sig_atomic_t g_terminating = 0;
constexpr unsigned kPollingIntervalMs = 100;

MainBundleInfo Bundle() {
  MainBundleInfo info;
  GetMainBundleInfo(&info);
  return info;
}

std::string InfoPlist() { return Bundle().bundlePath + "/Contents/Info.plist"; }

}  // namespace

void signal_handler(int signal) {
  if (signal == SIGTERM) g_terminating = 1;
}

std::string CMAgentAppDelegate::supportPath() { return CMAgentSupportPath(); }

std::string CMAgentAppDelegate::applicationName() {
  for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
    const std::string name = CMPlistString(InfoPlist(), key);
    if (!name.empty()) return name;
  }
  return fs::path(Bundle().bundlePath).stem().string();
}

bool CMAgentAppDelegate::applicationWillFinishLaunching() {
  if (CMCheckOperatingSystemVersion(supportPath())) return true;
  CMRemoveAllLoginItemsWithApplicationName(applicationName());
  return false;
}

bool CMAgentAppDelegate::applicationDidFinishLaunching() {
  const MainBundleInfo bundle = Bundle();
  const std::string logFile = CMAppConfig::getLogFilePath();
  CreateFolder(fs::path(logFile).parent_path().c_str());
  CMLogger* logger = CMLogger::sharedLogger();
  logger->initOnce(logFile, fs::path(bundle.executablePath).filename().string(),
                   CMPlistString(InfoPlist(), "CFBundleShortVersionString"), CMLogger::Error);
  logger->trace(__FILE__, __LINE__, "applicationDidFinishLaunching:");

  std::error_code ec;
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
