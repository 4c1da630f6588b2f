// The thread, event and database-move-lock forwards of CCommonUtility.
#include "CCommonUtility.h"
#include "CNamedLock.h"
#include "Win32Handles.h"

namespace {

// Held by whoever moves the job-log database.
constexpr const char* kDatabaseMoveLockName = "T5M3XW8QKR.KW.zarvet/DBMOVE";

}  // namespace

bool CCommonUtility::StartThread(unsigned (*function)(void*), void* argument, void** handle) {
  if (!function || !handle) return false;
  // The thread handle passes to the caller through handle, which stays unchanged when the start
  // fails.
  HANDLE thread = ::_beginthreadex(nullptr, 0, function, argument, 0, nullptr);
  if (!thread) return false;
  *handle = thread;
  return true;
}

// The two false arguments ask, in Win32 terms, for an auto-reset event that starts unsignalled, so
// a satisfied wait uses up the signal by itself.
bool CCommonUtility::CreateEvent(void** handle) {
  if (!handle) return false;
  *handle = ::CreateEvent(nullptr, false, false, nullptr);
  return *handle != nullptr;
}

bool CCommonUtility::SendEvent(void* handle) { return ::SetEvent(handle); }

unsigned CCommonUtility::WaitSingleEvent(void* handle, unsigned milliseconds) {
  return ::WaitForSingleObject(handle, milliseconds);
}

void CCommonUtility::ResetEvent(void*) {}

// Only tests the lock without taking it, so the answer can be outdated as soon as it returns.
bool CCommonUtility::IsJobLogDBMoving() { return CNamedLock::IsLocked(kDatabaseMoveLockName); }
