// printer-sim CONFIG: serves the configured virtual printers until SIGINT or SIGTERM, printing
// the port it listens on first.
#include <csignal>
#include <cstdio>
#include <string>

#include "CPrinterSim.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CONFIG\n", argv[0]);
    return 2;
  }
  SimConfig config;
  std::string error;
  if (!LoadSimConfig(argv[1], &config, &error)) {
    std::fprintf(stderr, "printer-sim: %s\n", error.c_str());
    return 2;
  }
  CPrinterSim sim(config);
  if (!sim.Start(&error)) {
    std::fprintf(stderr, "printer-sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("port=%u\n", static_cast<unsigned>(sim.Port()));
  if (sim.SnmpPort()) std::printf("snmpPort=%u\n", static_cast<unsigned>(sim.SnmpPort()));
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) pause();
  sim.Stop();
  return 0;
}
