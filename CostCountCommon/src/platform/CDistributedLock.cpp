#include "CDistributedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <thread>

#include "PlatformIpc.h"

CDistributedLock::~CDistributedLock() {
  Unlock();
  if (m_fd >= 0) close(m_fd);
}

bool CDistributedLock::Open() {
  if (m_fd >= 0) return true;
  // O_NOFOLLOW: a link planted at the lock path must not make us create or lock another file.
  m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  return m_fd >= 0;
}

bool CDistributedLock::TryLock() {
  if (m_locked) return true;
  if (m_fd < 0 && !Open()) return false;
  int rc;
  do {
    rc = flock(m_fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  m_locked = rc == 0;
  return m_locked;
}

void CDistributedLock::Unlock() {
  if (!m_locked) return;
  flock(m_fd, LOCK_UN);
  m_locked = false;
}

int CDistributedLock::LockWithin(unsigned timeoutMs, bool atLeastOnce) {
  if (!Open()) return 2;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Short pauses, growing to kMaxPause: a waiter takes over a few milliseconds after the holder
  // lets go, however long the time-out is, and many waiters still cost little.
  constexpr auto kMaxPause = std::chrono::milliseconds(5);
  auto pause = std::chrono::microseconds(250);
  for (bool first = true; (first && atLeastOnce) || Clock::now() < deadline; first = false) {
    if (TryLock()) return 0;
    if (errno != EWOULDBLOCK) return 2;
    const auto now = Clock::now();
    if (now >= deadline || (IsProcessStopRequested() && StopBoundedWaitMs(kIpcInfinite) == 0)) break;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min<std::chrono::microseconds>(pause * 2, kMaxPause);
  }
  // One last try at the deadline, so a lock freed during the final pause is not missed.
  if (timeoutMs > 0 && TryLock()) return 0;
  return 1;
}

uint64_t CDistributedLock::StableHash(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}
