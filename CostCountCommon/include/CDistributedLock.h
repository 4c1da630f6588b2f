// A lock shared by every process of the machine through one lock file. The kernel drops the lock
// when its holder ends, however it ends, so a crashed holder never leaves the file locked. The
// lock file itself stays: removing it would let a third process lock a fresh file of the same
// name while the old one is still held.
#pragma once

#include <cstdint>
#include <string>

class CDistributedLock {
 public:
  explicit CDistributedLock(std::string path) : m_path(std::move(path)) {}
  ~CDistributedLock();
  CDistributedLock(const CDistributedLock&) = delete;
  CDistributedLock& operator=(const CDistributedLock&) = delete;

  // Opens (creating, 0600) the lock file; false with errno set when it cannot.
  bool Open();
  // One attempt, never waits; true when this object now holds the lock.
  bool TryLock();
  void Unlock();
  // Tries at short intervals (a few ms at most) until the time-out: 0 locked, 1 time-out, 2 the
  // file cannot be opened or locked. A zero time-out tries once when `atLeastOnce`, else never.
  int LockWithin(unsigned timeoutMs, bool atLeastOnce);
  // FNV-1a, 64 bits, of a text: a lock file name stable across processes, builds and machines.
  static uint64_t StableHash(const std::string& text);
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  int m_fd = -1;
  bool m_locked = false;
};
