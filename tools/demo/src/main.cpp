// zarvet-demo: the suite against two simulated printers. `run` is the launcher scripts/demo
// starts; `setup` (its first child, which loads the core) registers, prices and fetches both
// printers; `report CSV` prints the main window's first page of priced jobs and writes its rows.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DemoLauncher.h"
#include "DemoSession.h"

namespace {

// The simulated printers as the launcher's settings file gives them.
std::vector<demo::DemoPrinter> PrintersOf(const std::string& conf) {
  std::vector<demo::DemoPrinter> printers;
  std::ifstream in(conf);
  for (std::string line; std::getline(in, line);) {
    if (line == "[printer]") printers.emplace_back();
    else if (!printers.empty() && line.rfind("address=", 0) == 0) printers.back().address = line.substr(8);
    else if (!printers.empty() && line.rfind("password=", 0) == 0) printers.back().password = line.substr(9);
  }
  return printers;
}

// The suite's plug-ins write diagnostics to standard output and error: they go to a log in the
// demo's folder, the demo's own lines to the terminal.
bool KeepTerminalForDemoLines(const std::string& log) {
  const int terminal = dup(1);
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (terminal < 0 || fd < 0) return false;
  demo::g_terminal = fdopen(terminal, "w");
  dup2(fd, 1);
  dup2(fd, 2);
  close(fd);
  return demo::g_terminal != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc >= 2 ? argv[1] : "";
  const char* folder = std::getenv("ZARVET_DEMO_DIR");
  if (command == "run") return demo::Run(argc - 1, argv + 1);
  if (folder && *folder && (command == "setup" || command == "report") && !demo::IsOwnFolder(folder)) return 1;
  if (folder && *folder && command == "setup" && argc == 2) {
    if (!KeepTerminalForDemoLines(std::string(folder) + "/suite.log")) return 1;
    return demo::Setup(PrintersOf(std::string(folder) + "/sim.conf"));
  }
  if (folder && *folder && command == "report" && argc == 3) {
    if (!KeepTerminalForDemoLines(std::string(folder) + "/suite.log")) return 1;
    return demo::Report(argv[2]);
  }
  std::fprintf(stderr, "usage: %s run | setup | report CSV (with ZARVET_DEMO_DIR set)\n", argv[0]);
  return 2;
}
