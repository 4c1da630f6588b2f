/*
 * Supplies parts of a log record: time stamp, source file name, process name and bounded
 * formatting. The helpers keep no state between calls, and each reports failure through its return
 * value.
 */
#include "LoggerUtility.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
constexpr size_t kMaxProcessName = 254;
}

bool get_time_string(char* buffer, size_t size) {
  if (!buffer || size == 0) return false;
  time_t now = time(nullptr);
  struct tm local {};
  long offset = 0;
  if (localtime_r(&now, &local)) {
    offset = local.tm_gmtoff;
  } else if (!gmtime_r(&now, &local)) {
    return false;
  }
  // The sign belongs to the whole offset: -00:30 must not come out as +00:30.
  char sign = offset < 0 ? '-' : '+';
  long magnitude = offset < 0 ? -offset : offset;
  // A four-digit year gives 25 characters, so size must be at least 26. An offset of 19800 seconds
  // prints as +05:30: 19800 / 3600 is 5, and the remaining 1800 seconds are 30 minutes.
  int n = std::snprintf(buffer, size, "%4d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign,
                        magnitude / 3600, magnitude % 3600 / 60);
  return n > 0 && static_cast<size_t>(n) < size;
}

long getTimezone() {
  time_t now = time(nullptr);
  struct tm local {};
  return localtime_r(&now, &local) ? -local.tm_gmtoff : 0;
}

const char* getFileName(const char* path) {
  if (!path) return nullptr;
  const char* slash = std::strrchr(path, '/');
  // The result points into path, so path must outlive it; a path ending in a slash gives an empty
  // string.
  return slash ? slash + 1 : path;
}

size_t snprintfMac(char* buffer, size_t size, const char* format, ...) {
  if (!buffer || size == 0 || !format) return static_cast<size_t>(-1);
  va_list args;
  va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::vsnprintf(buffer, size, format, args);
#pragma GCC diagnostic pop
  va_end(args);
  // The length from vsnprintf leaves out the terminator, so a text of exactly size characters does
  // not fit.
  if (n < 0 || static_cast<size_t>(n) >= size) return static_cast<size_t>(-1);
  return static_cast<size_t>(n);
}

std::string GetProcessName() {
  char path[4096];
  // readlink writes no terminator, so one byte is kept free for it.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "unknown";
  path[n] = '\0';
  std::string name = getFileName(path);
  if (name.empty()) return "unknown";
  if (name.size() > kMaxProcessName) name.resize(kMaxProcessName);
  return name;
}
