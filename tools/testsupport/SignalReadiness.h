// When a program run by a test is ready for a signal: once its handler for that signal is set,
// as the kernel shows in the SigCgt mask of /proc/<pid>/status. A test waits for that, not for a
// time, before it sends the signal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

namespace zarvet::test {

// True while `pid` runs with a handler of its own for `signal`.
inline bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const uint64_t caught = std::stoull(line.substr(7), nullptr, 16);
    return (caught >> (signal - 1)) & 1;
  }
  return false;
}

// Waits until `pid` catches `signal`; false when it has not within `ms` (a program that ended
// catches nothing).
inline bool WaitUntilCatches(pid_t pid, int signal, long ms = 60000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!CatchesSignal(pid, signal)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace zarvet::test
