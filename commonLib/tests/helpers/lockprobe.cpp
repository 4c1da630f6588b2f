// lockprobe <main executable> <name> <timeout ms> <hold ms>: takes the named lock as a program of
// that main executable would, prints "result=<code> elapsed=<ms> at=<ns>" (at: the steady clock
// when the lock call returned, comparable with the parent's), holds it for <hold ms> (-1: until
// killed) and releases it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "MacUtility.h"
#include "admbase.h"

int main(int argc, char** argv) {
  if (argc != 5) return 64;
  SetMainExecutablePathForTesting(argv[1]);
  auto start = std::chrono::steady_clock::now();
  void* handle = nullptr;
  int result = admbase::lock(argv[2], &handle, static_cast<unsigned>(std::atoi(argv[3])));
  auto returned = std::chrono::steady_clock::now();
  long elapsed = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(returned - start).count());
  long long at = static_cast<long long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(returned.time_since_epoch()).count());
  std::printf("result=%d elapsed=%ld at=%lld\n", result, elapsed, at);
  std::fflush(stdout);
  long hold = std::atol(argv[4]);
  if (result == 0) {
    if (hold < 0) {
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(hold));
    admbase::unlock(handle);
  }
  return 0;
}
