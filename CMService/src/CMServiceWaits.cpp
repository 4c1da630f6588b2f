/*
 * Reads a wait from the environment that can only shorten the default: with 5000, "200" gives 200,
 * but "6000", "-1" or "5s" gives 5000.
 */
#include "CMServiceWaits.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

unsigned ShortenedWaitMs(const char* setting, unsigned defaultMs) {
  const char* text = std::getenv(setting);
  if (!text || !*text) return defaultMs;
  unsigned value = 0;
  const char* end = text + std::strlen(text);
  const auto [at, error] = std::from_chars(text, end, value);
  return error == std::errc() && at == end && value <= defaultMs ? value : defaultMs;
}
