#include "DemoLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DemoProcesses.h"

namespace demo {
namespace {

constexpr int kJobs = 144;
constexpr int kStopWaitSeconds = 35;  // the task waits up to 30 s for its helpers

std::string g_contents;  // the tree's Contents folder
std::string g_folder;    // the demo's state folder
std::map<pid_t, int> g_exited;
sigset_t g_waited;
bool g_interrupted = false;  // Ctrl+C or SIGTERM: the demo ends
bool g_ctrlC = false;

std::string Dirname(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// Waits for a signal for up to `ms`; reaps every child that ended. False on Ctrl+C or SIGTERM.
bool WaitSignals(int ms) {
  timespec timeout{ms / 1000, (ms % 1000) * 1000000L};
  siginfo_t info{};
  const int sig = sigtimedwait(&g_waited, &info, &timeout);
  for (pid_t pid; (pid = waitpid(-1, &info.si_status, WNOHANG)) > 0;) g_exited[pid] = info.si_status;
  if (sig == SIGINT || sig == SIGTERM) g_interrupted = true;
  if (sig == SIGINT) g_ctrlC = true;
  return !g_interrupted;
}

// The child's wait status once it ended; -1 when interrupted first.
int WaitChild(pid_t pid) {
  while (!g_exited.count(pid))
    if (!WaitSignals(1000)) return -1;
  return g_exited[pid];
}

// Pauses a step for tests that interrupt it there, until Ctrl+C or SIGTERM (also when the demo
// is already ending).
void PauseAt(const char* step) {
  const char* at = std::getenv("ZARVET_DEMO_PAUSE_AT");
  if (!at || std::strcmp(at, step) != 0) return;
  std::printf("demo: paused at %s\n", step);
  std::fflush(stdout);
  g_interrupted = false;
  while (WaitSignals(1000)) {
  }
}

// The simulator's job-log password: made once, kept in the 0600 settings file only.
std::string SimPassword(const std::string& conf) {
  std::ifstream in(conf);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("password=", 0) == 0) return line.substr(9);
  std::random_device random;
  static const char kChars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string password;
  for (int i = 0; i < 12; ++i) password += kChars[random() % (sizeof kChars - 1)];
  return password;
}

// A new file under a name of its own (O_EXCL: never one planted there), then renamed over `path`.
bool WritePrivate(const std::string& path, const std::string& text) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fchmod(fd, 0600) == 0 &&
                  write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  close(fd);
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

std::string SimConfig(const std::string& password) {
  std::ostringstream out;
  out << "# Written by zarvet-demo: two printers on loopback, a day of jobs each.\n"
      << "port=0\nsnmpPort=0\nstateFile=demo.state\nnewJobEverySeconds=600\n\n"
      << "[printer]\naddress=127.0.0.2\nmodel=ZX-2400\nserial=DEMO000001\nmac=00:1B:A9:00:10:01\n"
      << "jobs=" << kJobs << "\ncapacity=5000\n\n"
      << "[printer]\naddress=127.0.0.3\nmodel=ZX-3600\nserial=DEMO000002\nmac=00:1B:A9:00:10:02\n"
      << "password=" << password << "\njobs=" << kJobs << "\ncapacity=5000\n";
  return out.str();
}

// Starts the simulator and reads the ports it listens on (transport, then SNMP); false when it
// does not say both.
bool StartSimulator(const std::string& conf, pid_t* pid, unsigned* port, unsigned* snmpPort) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  *pid = Spawn({g_contents + "/MacOS/printer-sim", conf}, fds[1]);
  close(fds[1]);
  std::string text;
  const auto lines = [&] { return std::count(text.begin(), text.end(), '\n'); };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (lines() < 2 && std::chrono::steady_clock::now() < deadline && *pid > 0) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  const size_t snmp = text.find("\nsnmpPort=");
  if (text.rfind("port=", 0) != 0 || snmp == std::string::npos) return false;
  *port = static_cast<unsigned>(std::strtoul(text.c_str() + 5, nullptr, 10));
  *snmpPort = static_cast<unsigned>(std::strtoul(text.c_str() + snmp + 10, nullptr, 10));
  return *port != 0 && *snmpPort != 0;
}

// SIGTERM to the application, the simulator, then every other descendant; SIGKILL after the wait.
void StopAll(pid_t app, pid_t sim) {
  std::vector<ProcessInfo> all = Descendants(getpid());
  std::vector<pid_t> order;
  for (pid_t first : {app, sim})
    if (first > 0 && !g_exited.count(first)) order.push_back(first);
  for (const ProcessInfo& p : all)
    if (p.pid != app && p.pid != sim) order.push_back(p.pid);
  std::map<pid_t, std::string> names;
  for (const ProcessInfo& p : all) names[p.pid] = p.name;
  for (pid_t pid : order) kill(pid, SIGTERM);
  PauseAt("quit");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStopWaitSeconds);
  sigset_t none;
  sigemptyset(&none);
  while (!Descendants(getpid()).empty() && std::chrono::steady_clock::now() < deadline) {
    timespec step{0, 100000000L};
    siginfo_t info{};
    // Ctrl+C now only changes the exit code: we are ending anyway.
    if (sigtimedwait(&g_waited, &info, &step) == SIGINT) g_ctrlC = true;
    for (pid_t pid; (pid = waitpid(-1, &info.si_status, WNOHANG)) > 0;) g_exited[pid] = info.si_status;
  }
  for (const ProcessInfo& p : Descendants(getpid())) {
    kill(p.pid, SIGKILL);
    names[p.pid] = p.name;
  }
  for (pid_t pid; (pid = waitpid(-1, nullptr, 0)) > 0;) g_exited[pid] = 0;
  std::string stopped;
  for (pid_t pid : order) stopped += (stopped.empty() ? "" : ", ") + names[pid] + " (" + std::to_string(pid) + ")";
  std::printf("demo: stopped %s; no process left\n", stopped.empty() ? "nothing" : stopped.c_str());
  std::fflush(stdout);
}

std::string WhyNotOwnFolder(std::string folder) {
  // "link/" would name the link's target.
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return std::string("it cannot be read: ") + std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != geteuid())
    return "it belongs to user " + std::to_string(st.st_uid) + ", not to this user (" + std::to_string(geteuid()) + ")";
  if ((st.st_mode & 07777) != 0700) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return std::string("its mode is ") + mode + ", not 0700";
  }
  return {};
}

}  // namespace

// In a folder another user can write to or replace, the printer password and the CSV would be
// theirs.
bool IsOwnFolder(const std::string& folder) {
  const std::string why = WhyNotOwnFolder(folder);
  if (why.empty()) return true;
  std::fprintf(stderr, "demo: ZARVET_DEMO_DIR %s is not this user's own 0700 folder (%s)\n", folder.c_str(),
               why.c_str());
  return false;
}

int Run(int argc, char** argv) {
  bool headless = false;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc && *argv[i + 1]) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "demo: unknown option %s (only --headless and --screenshot FILE)\n", argv[i]);
      return 2;
    }
  }
  const bool display = !headless && ((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
                                     (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY")));
  if (!screenshot.empty() && !display) {
    std::fprintf(stderr, "demo: --screenshot needs a display\n");
    return 2;
  }
  if (!screenshot.empty() && screenshot[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 1;
    screenshot = std::string(cwd) + "/" + screenshot;
  }
  // The dump beside the picture: main-window.png's is main-window.txt.
  const bool png = screenshot.size() > 4 && screenshot.compare(screenshot.size() - 4, 4, ".png") == 0;
  const std::string dump = (png ? screenshot.substr(0, screenshot.size() - 4) : screenshot) + ".txt";
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  g_contents = Dirname(Dirname(std::string(self, static_cast<size_t>(n))));
  const char* folder = std::getenv("ZARVET_DEMO_DIR");
  if (!folder || !*folder) {
    std::fprintf(stderr, "demo: ZARVET_DEMO_DIR is not set (run scripts/demo)\n");
    return 1;
  }
  g_folder = folder;
  if (!IsOwnFolder(g_folder)) return 1;

  // Every process the chain starts, however deep, stays ours to stop.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  sigemptyset(&g_waited);
  for (int sig : {SIGINT, SIGTERM, SIGCHLD}) sigaddset(&g_waited, sig);
  sigprocmask(SIG_BLOCK, &g_waited, nullptr);

  // The demo's processes keep their locks where the suite's own rule puts them with the cache
  // folder set below; another tree's task or agent sharing that folder would share the locks.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string lockFolder = LockFolderFor(runtime ? runtime : "", g_folder + "/cache", "");
  for (const char* program : {"zarvetBnt", "zarvetAgent"}) {
    const std::vector<ProcessInfo> foreign = ForeignProcesses(program, g_folder, lockFolder);
    if (!foreign.empty()) {
      std::fprintf(stderr,
                   "demo: this user's %s runs from %s (pid %d) with the same lock folder; stop it first: the demo's would share its locks\n",
                   program, foreign.front().exe.c_str(), static_cast<int>(foreign.front().pid));
      return 1;
    }
  }

  // Everything the suite keeps stays in the demo's folder; the user's own folders are not touched.
  for (const auto& [variable, sub] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                      std::pair{"XDG_CACHE_HOME", "cache"}, std::pair{"TMPDIR", "tmp"}}) {
    const std::string path = g_folder + "/" + sub;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      std::fprintf(stderr, "demo: cannot create %s\n", path.c_str());
      return 1;
    }
    setenv(variable, path.c_str(), 1);
  }

  const std::string conf = g_folder + "/sim.conf";
  if (!WritePrivate(conf, SimConfig(SimPassword(conf)))) {
    std::fprintf(stderr, "demo: cannot write %s\n", conf.c_str());
    return 1;
  }
  pid_t sim = -1, app = -1;
  const char* failed = nullptr;
  unsigned port = 0, snmpPort = 0;
  if (!StartSimulator(conf, &sim, &port, &snmpPort)) {
    failed = "starting printer-sim";
  } else {
    std::printf("demo: printer-sim on 127.0.0.2, 127.0.0.3, port %u\n", port);
    std::fflush(stdout);
    // The add-printer window's search asks the simulated printers, as it would a network's.
    if (!WritePrivate(g_contents + "/PlugIns/molvinverudu.conf",
                      "Port=" + std::to_string(port) + "\nResponseTimeout=5000\n") ||
        !WritePrivate(g_contents + "/PlugIns/qrvidsd.conf",
                      "Addresses=127.0.0.2,127.0.0.3\nSnmpPort=" + std::to_string(snmpPort) + "\n"))
      failed = "configuring the transport";
  }
  // Each step a child of its own that loads the core, as the application does at its start.
  for (const char* step : {"setup", "report"}) {
    if (failed || g_interrupted) break;
    if (display && std::strcmp(step, "report") == 0) break;
    PauseAt(step);
    if (g_interrupted) break;
    std::vector<std::string> argv{g_contents + "/MacOS/zarvet-demo", step};
    if (std::strcmp(step, "report") == 0) argv.push_back(g_folder + "/job-costs.csv");
    const pid_t child = Spawn(argv);
    const int status = child > 0 ? WaitChild(child) : 1;
    if (!g_interrupted && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) failed = step;
  }
  if (display && !failed && !g_interrupted) {
    PauseAt("app");
    if (!screenshot.empty()) {
      // The grab helper in the application takes the picture once the first page shows, then quits.
      unlink(screenshot.c_str());
      unlink(dump.c_str());
      const char* paths = std::getenv("QT_PLUGIN_PATH");
      const std::string plugins = g_contents + "/DemoPlugins" + (paths && *paths ? std::string(":") + paths : "");
      setenv("QT_PLUGIN_PATH", plugins.c_str(), 1);
      setenv("QT_QPA_GENERIC_PLUGINS", "zarvetgrab", 1);
      setenv("ZARVET_DEMO_SCREENSHOT", screenshot.c_str(), 1);
      setenv("ZARVET_DEMO_SCREENSHOT_TEXT", dump.c_str(), 1);
    }
    // The suite's diagnostics go to the log, as the setup's do.
    const int log =
        open((g_folder + "/suite.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    app = Spawn({g_contents + "/MacOS/zarvet"}, log, log);
    if (log >= 0) close(log);
    if (app <= 0) {
      failed = "starting zarvet";
    } else {
      std::printf("demo: zarvet is on the display; quit it to end\n");
      std::fflush(stdout);
      WaitChild(app);
      struct stat picture {}, text {};
      if (!g_interrupted && !screenshot.empty()) {
        if (stat(screenshot.c_str(), &picture) == 0 && stat(dump.c_str(), &text) == 0)
          std::printf("demo: screenshot in %s and %s\n", screenshot.c_str(), dump.c_str());
        else
          failed = "the screenshot";
      }
    }
  }
  if (!failed && !g_interrupted) PauseAt("end");
  StopAll(app, sim);
  if (g_ctrlC) return 130;
  if (failed && !g_interrupted) {
    std::fprintf(stderr, "demo: %s failed\n", failed);
    return 1;
  }
  return 0;
}

}  // namespace demo
