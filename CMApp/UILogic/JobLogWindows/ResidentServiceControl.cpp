#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>

#include "CMLoginItem.h"
#include "CMWindowLog.h"
#include "ConfigManager.h"
#include "IResidentServiceControl.h"
#include "MacUtility.h"

namespace {

constexpr char kAgentName[] = "zarvetAgent";

// A descriptor that turns readable when the process ends; -1 where the kernel has none.
int ProcessDescriptor(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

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

std::vector<int> ResidentServiceControl::startService() {
  CMAddLoginItemWithApplicationPath(m_servicePath, false);
  if (serviceIsAlreadyRunning()) return {};
  // Both children hold the write end, closed on exec: its reader sees the end of the pipe once
  // the agent runs its program (or failed to).
  int started[2] = {-1, -1};
  if (pipe2(started, O_CLOEXEC) != 0) started[0] = started[1] = -1;
  // Started from a child that leaves at once: the agent, in a session of its own, outlives the
  // application and its terminal, and init reaps it.
  const std::string program = executablePath();
  const pid_t child = fork();
  if (child < 0) {
    CMWindowLog::error(QStringLiteral("starting the agent failed"));
    for (int fd : started)
      if (fd >= 0) close(fd);
    return {};
  }
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(0);
  }
  if (started[1] >= 0) close(started[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (started[0] < 0) return {};
  return {started[0]};
}

std::vector<int> ResidentServiceControl::stopService() {
  CMRemoveAllLoginItemsWithApplicationName(kAgentName);
  // Only this user's processes running the staged agent; a program that merely bears its name
  // is left alone. The process is held before it is checked, so its id cannot be another's by
  // the time the signal goes.
  const std::string program = executablePath();
  std::vector<int> ended;
  for (pid_t pid : FindUserProcesses(kAgentName)) {
    const int held = ProcessDescriptor(pid);
    if (!IsUserProcessOfProgram(pid, program)) {
      if (held >= 0) close(held);
      continue;
    }
    if (held < 0) {
      kill(pid, SIGTERM);
      continue;
    }
    if (syscall(SYS_pidfd_send_signal, held, SIGTERM, nullptr, 0) == 0)
      ended.push_back(held);
    else
      close(held);
  }
  return ended;
}

QString ResidentServiceControl::GetResourceString(const char* id) const {
  return QString::fromUtf8(static_cast<const char*>(CConfigManager::GetResourceString(id)));
}
