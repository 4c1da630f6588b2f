/*
 * Counts events under a lock, so that a waiter can tell whether one came after its last look.
 */
#include "CBntWakeUp.h"

#include <chrono>

CBntWakeUp& CBntWakeUp::Task() {
  static CBntWakeUp wakeUp;
  return wakeUp;
}

uint64_t CBntWakeUp::Count() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_count;
}

void CBntWakeUp::Notify() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    ++m_count;
  }
  m_changed.notify_all();
}

void CBntWakeUp::WaitFor(uint64_t seen, unsigned maxMs) {
  std::unique_lock<std::mutex> hold(m_lock);
  // With `seen` 5 and a count of 6 this returns without waiting; a spurious wake-up goes back to
  // waiting.
  m_changed.wait_for(hold, std::chrono::milliseconds(maxMs), [&] { return m_count != seen; });
}
