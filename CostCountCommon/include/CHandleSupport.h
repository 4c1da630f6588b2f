// Waits on handles with Win32 results.
#pragma once

#include <ctime>

#include "CHandle.h"
#include "IHandleWait.h"

class CHandleSupport {
 public:
  CHandleSupport() = delete;

  // -1 for a null handle or one that cannot be waited for.
  static unsigned WaitForSingleObject(HANDLE handle, unsigned milliseconds);
  // waitAll: only without a time limit (a finite one gives -1). Otherwise the index of the first
  // signalled handle, tested in array order every 100 ms; 258 when the time is up.
  static unsigned WaitForMultipleObjects(unsigned long count, const HANDLE* handles, bool waitAll,
                                         unsigned milliseconds);
  static unsigned WaitForMultipleObjectsWaitAll(unsigned long count, const HANDLE* handles);
  static unsigned WaitForMultipleObjectsWaitOne(unsigned long count, const HANDLE* handles,
                                                unsigned milliseconds);
  // Each handle waits with its own platform timed wait; a wait that runs out leaves the object
  // untouched.
  static unsigned TimedWait(IHandleWait* waitable, unsigned milliseconds);
  static void MillisecondsToTimespec(unsigned milliseconds, timespec* out);

  // The wait interface of a handle of this layer, or null.
  static IHandleWait* Waitable(HANDLE handle);
};
