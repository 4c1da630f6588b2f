// The waits a handle offers, with Win32 results.
#pragma once

constexpr unsigned INFINITE = 0xFFFFFFFFu;
constexpr unsigned WAIT_OBJECT_0 = 0;      // signalled, or the thread ended
constexpr unsigned WAIT_TIMEOUT = 258;     // also a try on a busy object
constexpr unsigned WAIT_FAILED = 0xFFFFFFFFu;

class IHandleWait {
 public:
  virtual ~IHandleWait() = default;
  virtual unsigned Wait() = 0;
  virtual unsigned TryWait() = 0;
  virtual unsigned TimedWait(unsigned milliseconds) = 0;
};
