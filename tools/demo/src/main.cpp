// zarvet-demo: the suite against two simulated printers. `run` is the launcher scripts/demo
// starts; `setup CSV` (its child, which loads the core) registers, prices and fetches both
// printers and prints the main window's first page of priced jobs.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "run") == 0) return demo::Run(argc - 1, argv + 1);
  if (argc == 3 && std::strcmp(argv[1], "setup") == 0) {
    const std::string csv = argv[2];
    const std::string folder = csv.substr(0, csv.find_last_of('/'));
    // The suite's plug-ins write diagnostics to standard output and error: they go to a log,
    // the demo's own lines to the terminal.
    const int terminal = dup(1);
    const int log = open((folder + "/setup.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (terminal < 0 || log < 0) return 1;
    demo::g_terminal = fdopen(terminal, "w");
    dup2(log, 1);
    dup2(log, 2);
    close(log);
    if (const int rc = demo::Setup(PrintersOf(folder + "/sim.conf")); rc != 0) return rc;
    return demo::Report(csv);
  }
  std::fprintf(stderr, "usage: %s run | setup CSV\n", argv[0]);
  return 2;
}
