/*
 * Routes the logger's own messages through alWrite with a fixed settings block, whose level
 * letters come from an environment variable.
 */
#include "DogfoodLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "alWrite.h"

extern "C" int ALDF_GetLogLevel(char* buffer, unsigned int size) {
  const char* value = std::getenv("APPLOGGER_DOGFOOD_LEVEL");
  if (!value || !buffer || size == 0) return 0;
  size_t n = std::min<size_t>(std::strlen(value), size - 1);
  std::memcpy(buffer, value, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

namespace {
tagAPPLOGGER_INFO_t MakeDogfoodBlock() {
  // Zeroed fields leave rotation off and the default level empty, so writing a diagnostic neither
  // rotates its log nor calls back into WriteDogfood.
  tagAPPLOGGER_INFO_t info{};
  std::strcpy(info.path, "AppLoggerDF.log");
  std::strcpy(info.AppId, "ALDF:1");
  info.levelCallback = ALDF_GetLogLevel;
  return info;
}
}  // namespace

const tagAPPLOGGER_INFO_t DOGFOOD_LOG = MakeDogfoodBlock();

void WriteDogfood(const char* file, int line, const char* function, char level, const char* message) {
  alWrite(file, line, &DOGFOOD_LOG, function, nullptr, 0, level, message);
}
