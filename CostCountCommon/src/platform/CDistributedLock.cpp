#include "CDistributedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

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
