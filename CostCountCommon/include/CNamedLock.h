// A lock shared by every process and thread of the user, named like "T5M3XW8QKR.KW.zarvet/DBMOVE".
// It is not re-entrant: a second Lock on a held object fails; a second object of the same name
// waits like any other holder. A holder that dies releases the lock.
#pragma once

#include <memory>
#include <string>

class CDistributedLock;

class CNamedLock {
 public:
  enum Result { kLocked = 0, kTimeout = 1, kError = 2 };

  CNamedLock();
  ~CNamedLock();
  CNamedLock(const CNamedLock&) = delete;
  CNamedLock& operator=(const CNamedLock&) = delete;

  // 0 locked, 1 time-out, 2 error. Tries every 1 ms, after a second every 10 ms; 0 tries once, 0xFFFFFFFF waits without limit.
  int Lock(const char* name, unsigned timeoutMs);
  void Unlock();
  // True when someone holds the lock at this moment; the probe leaves it as it was.
  static bool IsLocked(const char* name);
  // True while another Lock of this name is waiting for it, so that a holder that takes the lock
  // again and again can give way only when someone waits.
  static bool HasWaiters(const char* name);
  // IsLocked without its log record, for a holder that looks again every few milliseconds.
  static bool IsTaken(const char* name);

 private:
  std::string m_name;
  unsigned m_timeoutMs = 0;
  std::unique_ptr<CDistributedLock> m_lock;  // null while not held
};
