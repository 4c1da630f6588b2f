// Takes a log file's lock through the logger plug-in and holds it:
//   lockholder <plugin> <log path> <milliseconds, or -1 for ever>
// It writes one record, then extracts it; while its callback runs the lock is held. "held" on
// standard output says the lock is taken. Exits 0, or 2 when the lock could not be held.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppLoggerInfo.h"
#include "MacUtility.h"

namespace {

int Hold(const char*, unsigned, void* user) {
  std::printf("held\n");
  std::fflush(stdout);
  long ms = *static_cast<long*>(user);
  if (ms < 0)
    for (;;) pause();
  Sleep(static_cast<unsigned>(ms));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  HMODULE module = LoadLibrary(argv[1]);
  auto write = reinterpret_cast<ALWRITE_FN>(GetProcAddress(module, "alWrite"));
  auto extract = reinterpret_cast<ALEXTRACT_FN>(GetProcAddress(module, "alExtract"));
  if (!write || !extract) return 2;
  tagAPPLOGGER_INFO_t info{};
  strcpy_s(info.path, sizeof info.path, argv[2]);
  strcpy_s(info.AppId, sizeof info.AppId, "HOLD");
  strcpy_s(info.level, sizeof info.level, "*");
  if (write(__FILE__, __LINE__, &info, "hold", nullptr, 0, 'i', "taking the lock") != 0) return 2;
  long ms = std::strtol(argv[3], nullptr, 10);
  int count = 0;
  int rc = extract(&info, "*", 0, INT64_MAX, &count, Hold, &ms);
  FreeLibrary(module);
  return rc == 0 && count >= 1 ? 0 : 2;
}
