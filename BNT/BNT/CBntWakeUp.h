// What the task's loops wait for between their checks: a message queued or taken, a worker's end,
// a result set, the end flag. A loop notes Count() before it checks its own condition and then
// waits only while nothing has happened since, never longer than its poll interval, so a change
// made between the check and the wait is not slept through.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class CBntWakeUp {
 public:
  // The one every thread of the task uses: each waiter rechecks its own condition on waking.
  static CBntWakeUp& Task();

  uint64_t Count() const;
  void Notify();
  // At once when Count() is no longer `seen`; else until the next Notify or `maxMs`.
  void WaitFor(uint64_t seen, unsigned maxMs);

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  uint64_t m_count = 0;
};
