// An event over a POSIX semaphore: signals accumulate and each wait consumes one. A private event
// (OpenPrivate) lives in this process alone and leaves nothing behind however the process ends; a
// named one is a named semaphore of this user, whose system name carries the user id.
#pragma once

#include <semaphore.h>

#include <string>

#include "CHandle.h"
#include "IHandleWait.h"

constexpr const char* kSyncNamePrefix = "T5M3XW8QKR.KW.zarvet/";

class CEventHandle : public CHandle, public IHandleWait {
 public:
  CEventHandle() = default;
  // Closes the semaphore and removes its name (a named one).
  ~CEventHandle() override;

  unsigned Wait() override;
  unsigned TryWait() override;
  unsigned TimedWait(unsigned milliseconds) override;

  // Opens the existing semaphore of exactly this full name.
  bool Open(const char* name, int flags);
  // Opens prefix + name (1 to 5 characters); with `retry`, numbered names 1, 2, ... follow a name
  // that exists, up to 10000 attempts in all.
  bool Open(const char* name, int flags, unsigned mode, unsigned value, bool retry);
  // An unnamed semaphore of this process with `value` pending signals.
  bool OpenPrivate(unsigned value);
  bool Post();
  void Close();

  // Full name as the suite knows it (prefix included), empty while closed and for a private event.
  const std::string& GetName() const { return m_name; }

 private:
  bool OpenFullName(const std::string& fullName, int flags, unsigned mode, unsigned value, int* error);

  sem_t* m_semaphore = nullptr;  // m_private's address for a private event
  sem_t m_private{};
  std::string m_name;
  bool m_open = false;
};
