// The time as the windows see it: a steady clock for durations and the wall clock for dates.
// SystemClock is the real one; tests may pass their own.
#pragma once

#include <chrono>
#include <ctime>

class IClock {
 public:
  virtual ~IClock() = default;
  virtual std::chrono::steady_clock::time_point steadyNow() const = 0;
  virtual time_t wallNow() const = 0;
};

class SystemClock final : public IClock {
 public:
  std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
  time_t wallNow() const override { return std::time(nullptr); }
  // The one process-wide instance.
  static const SystemClock& shared() {
    static const SystemClock clock;
    return clock;
  }
};
