// The named lock around every read and write of the shared printer-list file: the core takes it
// to import and to write the file, the login-item agent to read it.
#pragma once

#include <charconv>
#include <cstdlib>
#include <cstring>

inline constexpr const char* kPrinterListLockName = "T5M3XW8QKR.KW.zarvet/PLACCES";
inline constexpr unsigned kPrinterListLockWaitMs = 600000;

// The wait for the lock. Tests shorten it with ZARVET_PLACCES_WAIT_MS; a value that is not a
// plain number or would lengthen the wait keeps the default.
inline unsigned PrinterListLockWaitMs() {
  const char* text = std::getenv("ZARVET_PLACCES_WAIT_MS");
  if (!text || !*text) return kPrinterListLockWaitMs;
  const char* end = text + std::strlen(text);
  unsigned value = 0;
  auto [at, error] = std::from_chars(text, end, value);
  return error == std::errc() && at == end && value <= kPrinterListLockWaitMs ? value : kPrinterListLockWaitMs;
}
