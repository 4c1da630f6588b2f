// In-process recursive lock.
#pragma once

#include <mutex>

class CLockObject {
 public:
  CLockObject() = default;
  virtual ~CLockObject() = default;
  CLockObject(const CLockObject&) = delete;
  CLockObject& operator=(const CLockObject&) = delete;

  void Lock() { m_mutex.lock(); }
  void Unlock() { m_mutex.unlock(); }

  // Standard-library spelling, so std::unique_lock and std::condition_variable_any take it.
  void lock() { Lock(); }
  void unlock() { Unlock(); }

 private:
  std::recursive_mutex m_mutex;
};
