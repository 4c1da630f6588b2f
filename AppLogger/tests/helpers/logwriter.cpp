// Loads the logger plug-in and appends records:
//   logwriter <plugin> <log path> <AppId> <levels> <record level> <count> [<rotation> <maxsize>]
// Each record: file "/a/b/f.c", line 7, category "cat", no sub-category, code 42, no message.
// Prints "written=<n> timeouts=<n> errors=<n>" and exits 0; 2 when the plug-in cannot be used.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppLoggerInfo.h"
#include "MacUtility.h"

int main(int argc, char** argv) {
  if (argc < 7) return 2;
  HMODULE module = LoadLibrary(argv[1]);
  auto write = reinterpret_cast<ALWRITE_FN>(GetProcAddress(module, "alWrite"));
  if (!write) {
    std::fprintf(stderr, "cannot bind alWrite of %s\n", argv[1]);
    return 2;
  }
  tagAPPLOGGER_INFO_t info{};
  strcpy_s(info.path, sizeof info.path, argv[2]);
  strcpy_s(info.AppId, sizeof info.AppId, argv[3]);
  strcpy_s(info.level, sizeof info.level, argv[4]);
  if (argc >= 9) {
    info.rotation = static_cast<uint32_t>(std::strtoul(argv[7], nullptr, 10));
    info.maxsize = std::strtoull(argv[8], nullptr, 10);
  }
  const char level = argv[5][0];
  const long count = std::strtol(argv[6], nullptr, 10);
  long written = 0, timeouts = 0, errors = 0;
  for (long i = 0; i < count; ++i) {
    int rc = write("/a/b/f.c", 7, &info, "cat", nullptr, 42, level, nullptr);
    if (rc == 0)
      ++written;
    else if (rc == 4)
      ++timeouts;
    else if (rc != 1)
      ++errors;
  }
  std::printf("written=%ld timeouts=%ld errors=%ld\n", written, timeouts, errors);
  FreeLibrary(module);
  return 0;
}
