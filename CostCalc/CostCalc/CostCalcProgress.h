// The process-wide progress and cancel state that long operations of the core report to and poll:
// the application registers its functions and clears the flag before a long operation and sets it
// from its cancel button.
#pragma once

#include "zarvetCoreIF.h"

namespace costcalcprogress {

bool IsCanceled();
void SetCanceled(bool canceled);
COSTCALC_PROGRESS_CALLBACK ProgressFunction();
COSTCALC_PROGRESS_MAX_CALLBACK MaximumFunction();
void SetProgressFunction(COSTCALC_PROGRESS_CALLBACK function);
void SetMaximumFunction(COSTCALC_PROGRESS_MAX_CALLBACK function);
// Clears the flag and both functions.
void Reset();

// The closing progress run: the maximum function with 100, then (unless cancelled) the progress
// function with 0, 1, ... 99, `stepMs` apart, stopping as soon as the cancel flag is set.
void RunClosingProgress(unsigned stepMs = 10);

}  // namespace costcalcprogress
