// The named lock around every read and write of the shared printer-list file: the core takes it
// to import and to write the file, the login-item agent to read it.
#pragma once

#include "ShortenedWait.h"

inline constexpr const char* kPrinterListLockName = "T5M3XW8QKR.KW.zarvet/PLACCES";
inline constexpr unsigned kPrinterListLockWaitMs = 600000;

// The wait for the lock; tests shorten it with ZARVET_PLACCES_WAIT_MS.
inline unsigned PrinterListLockWaitMs() { return ShortenedWaitMs("ZARVET_PLACCES_WAIT_MS", kPrinterListLockWaitMs); }
