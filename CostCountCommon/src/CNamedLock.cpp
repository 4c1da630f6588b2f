#include "CNamedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <new>

#include "CCMLibLogger.h"
#include "CDistributedLock.h"
#include "PlatformIpc.h"

namespace {

enum class Attempt { kTaken, kBusy, kFailed };

// A young wait looks again every millisecond: the database's holders keep the lock a few
// milliseconds at a time, and the next one should take it without an idle gap. A wait that has
// lasted a second is for a long holder, and looks every 10 ms so as not to wake the machine for it.
constexpr unsigned kPromptPollMs = 1, kPollMs = 10, kPromptWaitMs = 1000;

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

// The file that the waiters of a lock hold shared while they wait. "%w" never comes out of the
// name encoding, so no lock name maps onto it.
std::string WaitersPath(const std::string& lockPath) { return lockPath + "%waiting"; }

// Marks this process as waiting for as long as it lives; marking is best effort.
class WaiterMark {
 public:
  explicit WaiterMark(const std::string& lockPath) {
    m_fd = open(WaitersPath(lockPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  }
  ~WaiterMark() {
    if (m_fd >= 0) close(m_fd);  // closing lets the shared lock go
  }
  WaiterMark(const WaiterMark&) = delete;
  WaiterMark& operator=(const WaiterMark&) = delete;
  // Taken again at every try: a holder's probe may have held the file for a moment.
  void Renew() {
    if (m_fd >= 0 && !m_marked) m_marked = flock(m_fd, LOCK_SH | LOCK_NB) == 0;
  }

 private:
  int m_fd = -1;
  bool m_marked = false;
};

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
  std::unique_ptr<WaiterMark> waiting;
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
    if (!waiting) waiting = std::make_unique<WaiterMark>(lock->Path());
    waiting->Renew();
    Sleep(elapsed.count() < kPromptWaitMs ? kPromptPollMs : kPollMs);
  }
  CMLOG('e', EAGAIN, "lock failed: timeout occured.");
  return kTimeout;
}

void CNamedLock::Unlock() { m_lock.reset(); }

bool CNamedLock::IsTaken(const char* name) {
  int error = 0;
  std::unique_ptr<CDistributedLock> lock = name && *name ? OpenLock(name, &error) : nullptr;
  return lock && TryOnce(*lock, &error) == Attempt::kBusy;
}

bool CNamedLock::HasWaiters(const char* name) {
  std::string path;
  int error = 0;
  if (!name || !*name || !LockFilePath(name, &path, &error)) return false;
  const int fd = open(WaitersPath(path).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;  // nobody has ever waited
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  const bool waiters = rc != 0 && errno == EWOULDBLOCK;
  close(fd);
  return waiters;
}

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
