/*
 * Keeps the cancel flag and two callbacks in process-wide atomics, so one thread can change them
 * while another polls. A long operation fetches the callbacks and checks the flag as it works;
 * RunClosingProgress does this itself for a last run of 100 steps.
 */
#include "CostCalcProgress.h"

#include <atomic>

#include "MacUtility.h"

namespace costcalcprogress {
namespace {

// Written by the application's thread while long operations poll them on theirs.
std::atomic<bool> g_canceled{false};
std::atomic<COSTCALC_PROGRESS_CALLBACK> g_progress{nullptr};
std::atomic<COSTCALC_PROGRESS_MAX_CALLBACK> g_maximum{nullptr};

constexpr unsigned long kClosingSteps = 100;

}  // namespace

bool IsCanceled() { return g_canceled.load(); }
void SetCanceled(bool canceled) { g_canceled = canceled; }
COSTCALC_PROGRESS_CALLBACK ProgressFunction() { return g_progress.load(); }
COSTCALC_PROGRESS_MAX_CALLBACK MaximumFunction() { return g_maximum.load(); }
void SetProgressFunction(COSTCALC_PROGRESS_CALLBACK function) { g_progress = function; }
void SetMaximumFunction(COSTCALC_PROGRESS_MAX_CALLBACK function) { g_maximum = function; }

void Reset() {
  g_canceled = false;
  g_progress = nullptr;
  g_maximum = nullptr;
}

void RunClosingProgress(unsigned stepMs) {
  if (COSTCALC_PROGRESS_MAX_CALLBACK maximum = MaximumFunction()) maximum(kClosingSteps);
  COSTCALC_PROGRESS_CALLBACK progress = ProgressFunction();
  if (!progress) return;
  for (unsigned long step = 0; step < kClosingSteps && !IsCanceled(); ++step) {
    progress(step);
    // No pause follows the last step, so a full run at 10 ms sleeps 99 times, about 990 ms.
    if (step + 1 < kClosingSteps) Sleep(stepMs);
  }
}

}  // namespace costcalcprogress
