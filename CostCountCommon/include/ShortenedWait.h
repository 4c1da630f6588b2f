// Long waits that tests shorten through an environment setting. The setting can only make a wait
// shorter: a value that is not a whole number of milliseconds, or one above the default, leaves the
// default, so a stray setting on a user's machine never makes the suite wait longer.
#pragma once

#include <charconv>
#include <cstdlib>
#include <cstring>

inline unsigned ShortenedWaitMs(const char* setting, unsigned defaultMs) {
  const char* text = std::getenv(setting);
  if (!text || !*text) return defaultMs;
  unsigned value = 0;
  const char* end = text + std::strlen(text);
  const auto [at, error] = std::from_chars(text, end, value);
  return error == std::errc() && at == end && value <= defaultMs ? value : defaultMs;
}
