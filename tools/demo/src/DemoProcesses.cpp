#include "DemoProcesses.h"

#include "MacUtility.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace demo {

pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd, int stderrFd) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
  // Descriptors the launcher holds (the simulator's pipe) must not keep children's ends open.
  const long max = sysconf(_SC_OPEN_MAX);
  for (int fd = 3; fd < (max > 0 && max < 4096 ? max : 4096); ++fd)
    if (fcntl(fd, F_GETFD) != -1) posix_spawn_file_actions_addclose(&actions, fd);
  // The launcher blocks the signals it waits for; its children start with none blocked.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGTERM, SIGCHLD, SIGPIPE}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // A group of its own: Ctrl+C reaches the launcher alone, which then stops every child through
  // its own quit path (SIGTERM) rather than the terminal killing them all at once.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

namespace {

// A /proc file read with plain reads: a stream throws when the process ends while it is read.
std::string ReadProcFile(pid_t pid, const char* name) {
  std::string text;
  const int fd = open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

bool ReadStat(pid_t pid, pid_t* parent, char* state) {
  const std::string text = ReadProcFile(pid, "stat");
  const size_t end = text.rfind(')');  // the name may hold spaces and parentheses
  if (end == std::string::npos) return false;
  std::istringstream rest(text.substr(end + 1));
  rest >> *state >> *parent;
  return !rest.fail();
}

std::string ProgramOf(pid_t pid) {
  char exe[4096];
  const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1);
  return n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
}

// The value of `variable` in a process's environment ("" when unset).
std::string EnvironmentOf(pid_t pid, const std::string& variable) {
  std::istringstream in(ReadProcFile(pid, "environ"));
  const std::string prefix = variable + "=";
  for (std::string entry; std::getline(in, entry, '\0');)
    if (entry.rfind(prefix, 0) == 0) return entry.substr(prefix.size());
  return "";
}

bool IsOwnPrivateFolderPath(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

// Every process below a subreaper is its own user's, so the walk needs only the parents.
std::vector<ProcessInfo> Descendants(pid_t root) {
  std::multimap<pid_t, ProcessInfo> children;
  DIR* dir = opendir("/proc");
  if (!dir) return {};
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0) continue;
    ProcessInfo info;
    info.pid = static_cast<pid_t>(pid);
    char state = 0;
    if (!ReadStat(info.pid, &info.parent, &state) || state == 'Z') continue;
    info.exe = ProgramOf(info.pid);
    std::istringstream comm(ReadProcFile(info.pid, "comm"));
    std::getline(comm, info.name);
    children.emplace(info.parent, info);
  }
  closedir(dir);
  std::vector<ProcessInfo> out;
  std::vector<pid_t> queue{root};
  for (size_t i = 0; i < queue.size(); ++i) {
    auto range = children.equal_range(queue[i]);
    for (auto it = range.first; it != range.second; ++it) {
      out.push_back(it->second);
      queue.push_back(it->second.pid);
    }
  }
  return out;
}

std::string LockFolderFor(const std::string& runtime, const std::string& cache, const std::string& home) {
  if (!runtime.empty() && runtime[0] == '/' && IsOwnPrivateFolderPath(runtime)) return runtime + "/zarvet-locks";
  const std::string caches = !cache.empty() && cache[0] == '/' ? cache : home.empty() ? "" : home + "/.cache";
  return caches.empty() ? "" : caches + "/zarvet-locks-" + std::to_string(getuid());
}

std::vector<ProcessInfo> ForeignProcesses(const std::string& name, const std::string& folder,
                                          const std::string& lockFolder) {
  std::vector<ProcessInfo> out;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  for (pid_t pid : FindUserProcesses(name)) {
    ProcessInfo p;
    p.pid = pid;
    p.exe = ProgramOf(pid);
    p.name = name;
    const std::string theirs = LockFolderFor(EnvironmentOf(pid, "XDG_RUNTIME_DIR"), EnvironmentOf(pid, "XDG_CACHE_HOME"),
                                             EnvironmentOf(pid, "HOME"));
    if (p.exe.rfind(prefix, 0) != 0 && theirs == lockFolder) out.push_back(p);
  }
  return out;
}

}  // namespace demo
