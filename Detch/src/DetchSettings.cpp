/*
 * Lets an environment variable shorten a wait: with default 5000, 50 is used, but 9000 or 50ms
 * gives 5000.
 */
#include "DetchSettings.h"

#include <cstdlib>

unsigned DetchWaitSetting(const char* name, unsigned defaultValue) {
  const char* text = std::getenv(name);
  if (!text || !*text) return defaultValue;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  return *end == '\0' && value <= defaultValue ? static_cast<unsigned>(value) : defaultValue;
}
