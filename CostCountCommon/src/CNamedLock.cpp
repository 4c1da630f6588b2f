#include "CNamedLock.h"

#include <cerrno>
#include <chrono>
#include <new>

#include "CCMLibLogger.h"
#include "CDistributedLock.h"
#include "PlatformIpc.h"

namespace {

enum class Attempt { kTaken, kBusy, kFailed };

Attempt TryOnce(CDistributedLock& lock, int* error) {
  if (lock.TryLock()) return Attempt::kTaken;
  *error = errno;
  return errno == EWOULDBLOCK ? Attempt::kBusy : Attempt::kFailed;
}

// The lock object of `name` with its file open, or null with *error set.
std::unique_ptr<CDistributedLock> OpenLock(const char* name, int* error) {
  std::string path;
  if (!LockFilePath(name, &path, error)) return nullptr;
  std::unique_ptr<CDistributedLock> lock(new (std::nothrow) CDistributedLock(path));
  if (!lock) {
    *error = ENOMEM;
    return nullptr;
  }
  if (!lock->Open()) {
    *error = errno;
    return nullptr;
  }
  return lock;
}

}  // namespace

CNamedLock::CNamedLock() = default;

CNamedLock::~CNamedLock() { Unlock(); }

int CNamedLock::Lock(const char* name, unsigned timeoutMs) {
  if (m_lock) return kError;
  if (!name || !*name) {
    CMLOG('e', 0, "invalid parameter.");
    return kError;
  }
  m_name = name;
  m_timeoutMs = timeoutMs;
  int error = 0;
  std::unique_ptr<CDistributedLock> lock = OpenLock(name, &error);
  if (!lock) {
    CMLOG('e', error, "sem_open failed.");
    return kError;
  }
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    Attempt attempt = TryOnce(*lock, &error);
    if (attempt == Attempt::kTaken) {
      m_lock = std::move(lock);
      return kLocked;
    }
    if (attempt == Attempt::kFailed) {
      CMLOG('e', error, "lock failed.");
      return kError;
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (timeoutMs == 0 || (timeoutMs != kIpcInfinite && elapsed.count() >= timeoutMs)) break;
    if (IsProcessStopRequested() && StopBoundedWaitMs(kIpcInfinite) == 0) break;
    Sleep(10);
  }
  CMLOG('e', EAGAIN, "lock failed: timeout occured.");
  return kTimeout;
}

void CNamedLock::Unlock() { m_lock.reset(); }

bool CNamedLock::IsLocked(const char* name) {
  if (!name || !*name) {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  int error = 0;
  std::unique_ptr<CDistributedLock> lock = OpenLock(name, &error);
  if (!lock) {
    CMLOG('e', error, "sem_open failed.");
    return false;
  }
  switch (TryOnce(*lock, &error)) {
    case Attempt::kTaken:
      return false;  // free: released again as the probe ends
    case Attempt::kBusy:
      CMLOG('d', 0, "sem_trywait() already locked.");
      return true;
    case Attempt::kFailed:
      break;
  }
  return false;
}
