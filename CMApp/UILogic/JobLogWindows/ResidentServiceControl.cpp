#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "CMLoginItem.h"
#include "CMWindowLog.h"
#include "ConfigManager.h"
#include "IResidentServiceControl.h"
#include "MacUtility.h"

namespace {

constexpr char kAgentName[] = "zarvetAgent";

std::string StagedServicePath() {
  MainBundleInfo bundle;
  if (!GetMainBundleInfo(&bundle)) return {};
  return bundle.bundlePath + "/Contents/Library/LoginItems/zarvetAgent.app";
}

}  // namespace

ResidentServiceControl::ResidentServiceControl() : m_servicePath(StagedServicePath()) {}
ResidentServiceControl::ResidentServiceControl(std::string servicePath) : m_servicePath(std::move(servicePath)) {}

std::string ResidentServiceControl::executablePath() const {
  return m_servicePath + "/Contents/MacOS/" + kAgentName;
}

bool ResidentServiceControl::serviceIsAlreadyRunning() const {
  const std::string program = executablePath();
  for (pid_t pid : FindUserProcesses(kAgentName))
    if (IsUserProcessOfProgram(pid, program)) return true;
  return false;
}

void ResidentServiceControl::startService() {
  CMAddLoginItemWithApplicationPath(m_servicePath, false);
  if (serviceIsAlreadyRunning()) return;
  // Started from a child that leaves at once: the agent, in a session of its own, outlives the
  // application and its terminal, and init reaps it.
  const std::string program = executablePath();
  const pid_t child = fork();
  if (child < 0) {
    CMWindowLog::error(QStringLiteral("starting the agent failed"));
    return;
  }
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

void ResidentServiceControl::stopService() {
  CMRemoveAllLoginItemsWithApplicationName(kAgentName);
  // Only this user's processes running the staged agent; a program that merely bears its name
  // is left alone.
  const std::string program = executablePath();
  for (pid_t pid : FindUserProcesses(kAgentName))
    if (IsUserProcessOfProgram(pid, program)) kill(pid, SIGTERM);
}

QString ResidentServiceControl::GetResourceString(const char* id) const {
  return QString::fromUtf8(static_cast<const char*>(CConfigManager::GetResourceString(id)));
}
