// Waits and limits of the fetch helper. Each keeps its default; tests may shorten one through the
// environment setting of the same name, never lengthen it.
#pragma once

#include "ShortenedWait.h"

constexpr unsigned kPrinterLockWaitMs = 600000;   // ZARVET_DETCH_LOCK_WAIT_MS
constexpr unsigned kStoreTimeLimitMs = 600000;    // ZARVET_DETCH_STORE_LIMIT_MS
constexpr unsigned kStoreRetryPauseMs = 5000;     // ZARVET_DETCH_RETRY_PAUSE_MS
constexpr unsigned kBatchPauseMs = 500;     // longest pause between batches, only while others wait
constexpr unsigned kWaiterCheckMs = 10;
constexpr unsigned kBatchSize = 1000;
