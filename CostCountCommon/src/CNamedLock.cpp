#include "CNamedLock.h"

#include <cerrno>
#include <chrono>

#include "CCMLibLogger.h"
#include "PlatformIpc.h"

CNamedLock::~CNamedLock() { Unlock(); }

int CNamedLock::Lock(const char* name, unsigned timeoutMs) {
  if (m_lockFile >= 0) return kError;
  if (!name || !*name) {
    CMLOG('e', 0, "invalid parameter.");
    return kError;
  }
  m_name = name;
  m_timeoutMs = timeoutMs;
  int error = 0;
  int fd = OpenLockFile(m_name, &error);
  if (fd < 0) {
    CMLOG('e', error, "sem_open failed.");
    return kError;
  }
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    LockAttempt attempt = TryLockFile(fd, &error);
    if (attempt == LockAttempt::kTaken) {
      m_lockFile = fd;
      return kLocked;
    }
    if (attempt == LockAttempt::kFailed) {
      CMLOG('e', error, "lock failed.");
      CloseDescriptor(fd);
      return kError;
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (timeoutMs == 0 || (timeoutMs != kIpcInfinite && elapsed.count() >= timeoutMs)) break;
    Sleep(10);
  }
  CMLOG('e', EAGAIN, "lock failed: timeout occured.");
  CloseDescriptor(fd);
  return kTimeout;
}

void CNamedLock::Unlock() {
  if (m_lockFile < 0) return;
  UnlockFile(m_lockFile);
  CloseDescriptor(m_lockFile);
  m_lockFile = -1;
}

bool CNamedLock::IsLocked(const char* name) {
  if (!name || !*name) {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  int error = 0;
  int fd = OpenLockFile(name, &error);
  if (fd < 0) {
    CMLOG('e', error, "sem_open failed.");
    return false;
  }
  bool locked = false;
  switch (TryLockFile(fd, &error)) {
    case LockAttempt::kTaken:
      UnlockFile(fd);
      break;
    case LockAttempt::kBusy:
      CMLOG('d', 0, "sem_trywait() already locked.");
      locked = true;
      break;
    case LockAttempt::kFailed:
      break;
  }
  CloseDescriptor(fd);
  return locked;
}
