// Process launch (posix_spawn with an argv, never a shell) and the process-table scan.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include "CCMLibLogger.h"
#include "CStringUtils.h"
#include "ExecutedProcesses.h"
#include "MacUtility.h"

extern char** environ;

namespace {

// Starts `modulePath` with the single argument `parameter`; the child keeps only descriptors 0-2,
// with `stdinFd` (when >= 0) as its standard input; a bare name is looked up through PATH when
// asked. Returns the pid or -1 after logging.
pid_t Spawn(const std::string& modulePath, const std::string& parameter, int stdinFd, bool searchPath = false) {
  if (!IsValidUtf8(modulePath) || !IsValidUtf8(parameter)) {
    CMLOG('e', 0, "modulePath or params is nil.");
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with default signal handling and an empty mask, whatever this process set.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string program = modulePath;
  std::string argument = parameter;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  int rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ)
                      : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    CMLOG('e', 0, "launch faild. exception name=%s reason=%s", "LaunchError", std::strerror(rc));
    return -1;
  }
  return pid;
}

// Writes all of `text` without letting a vanished reader raise SIGPIPE in this process.
void WriteIgnoringPipeSignal(int fd, const std::string& text) {
  sigset_t pipeOnly, old;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
  bool raised = false;
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      raised = errno == EPIPE;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (raised) {
    const timespec zero{0, 0};
    while (sigtimedwait(&pipeOnly, nullptr, &zero) > 0) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// The children that ExecuteProcess waits for, so that a stopping process can end them; once it
// has, a child started later is ended as it starts.
std::mutex g_executedMutex;
std::vector<pid_t> g_executed;
int g_executedEndSignal = 0;

void AddExecuted(pid_t pid) {
  std::lock_guard<std::mutex> guard(g_executedMutex);
  g_executed.push_back(pid);
  if (g_executedEndSignal != 0) kill(pid, g_executedEndSignal);
}

// Before the child is reaped, so that no signal can reach another process that takes its pid.
void RemoveExecuted(pid_t pid) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> guard(g_executedMutex);
  std::erase(g_executed, pid);
}

int WaitForExit(pid_t pid) {
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, 0) >= 0) break;
    if (errno != EINTR) {
      CMLOG('e', errno, "waitpid failed. pid=%d", static_cast<int>(pid));
      return -1;
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Plain reads: a process that ends while its /proc files are read makes the read fail (ESRCH),
// which the stream classes would turn into an exception.
std::string ReadSmallFile(const std::string& path) {
  std::string text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

// A process of the current user that has not ended (zombies do not count).
bool IsLiveProcessOfUser(const std::string& procFolder) {
  std::string status = ReadSmallFile(procFolder + "/status");
  size_t state = status.find("\nState:");
  if (state != std::string::npos) {
    size_t letter = status.find_first_not_of(" \t", state + 7);
    if (letter != std::string::npos && (status[letter] == 'Z' || status[letter] == 'X')) return false;
  }
  size_t uidAt = status.find("\nUid:");
  if (uidAt == std::string::npos) return false;
  return static_cast<uid_t>(std::strtoul(status.c_str() + uidAt + 5, nullptr, 10)) == getuid();
}

}  // namespace

int CreateProcessAsUser(const std::string& modulePath, const std::string& parameter) {
  return Spawn(modulePath, parameter, -1);
}

int ExecuteProcess(const std::string& modulePath, const std::string& parameter,
                   const std::optional<std::string>& standardInput) {
  int fds[2] = {-1, -1};
  if (standardInput && pipe2(fds, O_CLOEXEC) != 0) {
    CMLOG('e', errno, "launch faild. exception name=%s reason=%s", "PipeError", std::strerror(errno));
    return -1;
  }
  pid_t pid = Spawn(modulePath, parameter, fds[0]);
  if (fds[0] >= 0) close(fds[0]);
  if (pid < 0) {
    if (fds[1] >= 0) close(fds[1]);
    return -1;
  }
  AddExecuted(pid);
  if (standardInput) {
    WriteIgnoringPipeSignal(fds[1], *standardInput + "\n");
    close(fds[1]);
  }
  RemoveExecuted(pid);
  return WaitForExit(pid);
}

void EndExecutedProcesses(int signal) {
  std::lock_guard<std::mutex> guard(g_executedMutex);
  g_executedEndSignal = signal;
  for (pid_t pid : g_executed) kill(pid, signal);
}

namespace {
// URL handlers that outlived their wait; reaped by later calls.
std::mutex g_openerMutex;
std::vector<pid_t> g_runningOpeners;
}  // namespace

bool OpenURLWithDefaultHandler(const std::string& url, unsigned waitMs) {
  {
    std::lock_guard<std::mutex> guard(g_openerMutex);
    std::erase_if(g_runningOpeners, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
  }
  pid_t pid = Spawn("xdg-open", url, -1, true);
  if (pid < 0) return false;
  for (unsigned waited = 0;; waited += 10) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return false;
    if (waited >= waitMs) break;
    Sleep(10);
  }
  std::lock_guard<std::mutex> guard(g_openerMutex);
  g_runningOpeners.push_back(pid);
  return true;
}

std::vector<pid_t> FindUserProcesses(const std::string& name) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  // The kernel keeps the first 15 bytes of a program's name.
  const std::string wanted = name.substr(0, 15);
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    std::string base = std::string("/proc/") + entry->d_name;
    std::string comm = ReadSmallFile(base + "/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (!CStringUtils::IsEqualNoCase(comm, wanted)) continue;
    if (IsLiveProcessOfUser(base)) found.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return found;
}

bool IsUserProcessOfProgram(pid_t pid, const std::string& programPath) {
  if (pid <= 0 || programPath.empty()) return false;
  const std::string base = "/proc/" + std::to_string(pid);
  char exe[PATH_MAX];
  ssize_t n = readlink((base + "/exe").c_str(), exe, sizeof exe - 1);
  if (n <= 0) return false;
  exe[n] = '\0';
  char program[PATH_MAX];
  if (!realpath(programPath.c_str(), program) || std::strcmp(exe, program) != 0) return false;
  return IsLiveProcessOfUser(base);
}

int WaitForChildProcess(pid_t pid) { return WaitForExit(pid); }

bool CheckStartedBNT(PROCESS_INFORMATION* info) {
  std::string bnt;
  if (!GetPluginFilePath("bnt_path", &bnt) || bnt.empty()) return false;
  size_t slash = bnt.rfind('/');
  // A reused pid or another program of that name is not the suite's background task.
  for (pid_t pid : FindUserProcesses(slash == std::string::npos ? bnt : bnt.substr(slash + 1))) {
    if (!IsUserProcessOfProgram(pid, bnt)) continue;
    if (info) info->dwProcessId = static_cast<uint32_t>(pid);
    return true;
  }
  return false;
}

bool CheckConnectBNT(const std::string& pipePath) {
  return PathFileExists(pipePath.c_str()) && CheckStartedBNT(nullptr);
}

bool ProcessExists(pid_t pid) {
  if (pid <= 0) return false;
  return kill(pid, 0) == 0 || errno == EPERM;
}
