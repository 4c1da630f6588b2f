// Waits and limits of the fetch helper. Each keeps its default; tests may shorten one through the
// environment setting of the same name, never lengthen it.
#pragma once

#include "ShortenedWait.h"

constexpr unsigned kPrinterLockWaitMs = 600000;   // ZARVET_DETCH_LOCK_WAIT_MS
constexpr unsigned kStoreTimeLimitMs = 600000;    // ZARVET_DETCH_STORE_LIMIT_MS
constexpr unsigned kStoreRetryPauseMs = 5000;     // ZARVET_DETCH_RETRY_PAUSE_MS
constexpr unsigned kBatchPauseMs = 500;     // longest pause between batches, only while others wait
// As often as a waiter for the lock looks again: the pause ends as soon as one of them holds it.
constexpr unsigned kWaiterCheckMs = 1;
constexpr unsigned kBatchSize = 1000;
