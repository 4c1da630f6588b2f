/*
 * Provides Windows-style waits on one or several handles. Waitable turns a handle into its
 * IHandleWait interface, and the waits are then made of that interface's Wait, TryWait and
 * TimedWait. Waiting for any one of several handles is done by polling, since each handle can only
 * be asked by itself.
 */
#include "CHandleSupport.h"

#include <chrono>

#include "MacUtility.h"

// The handle has to point at a CHandle, as the static_cast cannot check it; the dynamic_cast then
// gives null for a CHandle that cannot be waited on.
IHandleWait* CHandleSupport::Waitable(HANDLE handle) {
  return handle ? dynamic_cast<IHandleWait*>(static_cast<CHandle*>(handle)) : nullptr;
}

unsigned CHandleSupport::WaitForSingleObject(HANDLE handle, unsigned milliseconds) {
  IHandleWait* waitable = Waitable(handle);
  if (!waitable) return WAIT_FAILED;
  if (milliseconds == INFINITE) return waitable->Wait();
  // Trying first answers at once for a signalled handle, and is the whole wait when milliseconds
  // is 0.
  unsigned result = waitable->TryWait();
  if (result == WAIT_TIMEOUT && milliseconds != 0) return TimedWait(waitable, milliseconds);
  return result;
}

unsigned CHandleSupport::WaitForMultipleObjects(unsigned long count, const HANDLE* handles, bool waitAll,
                                                unsigned milliseconds) {
  // Waiting for all is offered only without a time limit; a finite one gives WAIT_FAILED at once.
  if (!waitAll) return WaitForMultipleObjectsWaitOne(count, handles, milliseconds);
  if (milliseconds == INFINITE) return WaitForMultipleObjectsWaitAll(count, handles);
  return WAIT_FAILED;
}

unsigned CHandleSupport::WaitForMultipleObjectsWaitAll(unsigned long count, const HANDLE* handles) {
  if (!handles || count == 0) return WAIT_FAILED;
  for (unsigned long i = 0; i < count; ++i)
    if (IHandleWait* waitable = Waitable(handles[i])) waitable->Wait();
  return WAIT_OBJECT_0;
}

unsigned CHandleSupport::WaitForMultipleObjectsWaitOne(unsigned long count, const HANDLE* handles,
                                                       unsigned milliseconds) {
  if (!handles || count == 0) return WAIT_FAILED;
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    // The lowest signalled index wins and is returned as it is. This pass comes before the time
    // check, so a timeout of 0 still looks at each handle once.
    for (unsigned long i = 0; i < count; ++i) {
      IHandleWait* waitable = Waitable(handles[i]);
      if (waitable && waitable->TryWait() == WAIT_OBJECT_0) return static_cast<unsigned>(i);
    }
    unsigned sleepMs = 100;
    if (milliseconds != INFINITE) {
      auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      if (elapsed.count() >= milliseconds) return WAIT_TIMEOUT;
      // The last sleep is cut to the time left: a timeout of 250 ms sleeps about 100, 100 and 50.
      // The check above keeps the subtraction from wrapping below zero.
      sleepMs = std::min<unsigned>(sleepMs, milliseconds - static_cast<unsigned>(elapsed.count()));
    }
    Sleep(sleepMs);
  }
}

unsigned CHandleSupport::TimedWait(IHandleWait* waitable, unsigned milliseconds) {
  return waitable ? waitable->TimedWait(milliseconds) : WAIT_FAILED;
}

void CHandleSupport::MillisecondsToTimespec(unsigned milliseconds, timespec* out) {
  if (!out) return;
  out->tv_sec = static_cast<time_t>(milliseconds / 1000);
  out->tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
}
