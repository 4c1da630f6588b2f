#include "CDistributedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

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
  const auto pause = std::chrono::milliseconds(timeoutMs / 10 ? timeoutMs / 10 : 1);
  for (bool first = true; (first && atLeastOnce) || Clock::now() < deadline; first = false) {
    if (TryLock()) return 0;
    if (errno != EWOULDBLOCK) return 2;
    std::this_thread::sleep_for(pause);
  }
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
