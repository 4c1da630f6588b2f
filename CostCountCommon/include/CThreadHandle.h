// A thread started through _beginthreadex. The handle and its thread share reference-counted
// state, so closing the handle early never leaves the thread writing freed memory; the thread is
// then detached and frees its resources when it ends.
#pragma once

#include <pthread.h>

#include <memory>
#include <mutex>

#include "CHandle.h"
#include "IHandleWait.h"

using THREAD_FUNCTION = unsigned (*)(void*);

class CThreadHandle : public CHandle, public IHandleWait {
 public:
  CThreadHandle();
  ~CThreadHandle() override;

  // Join once; later waits on the ended thread give 0 at once.
  unsigned Wait() override;
  unsigned TryWait() override;
  unsigned TimedWait(unsigned milliseconds) override;

  // 0 started; -1 when a thread exists already; else the platform error of the start.
  int Create(THREAD_FUNCTION function, void* argument);
  // Runs the function in the calling thread and gives its result.
  unsigned Run();
  void Cancel();

  // The thread's system id (as GetCurrentThreadId gives it inside the thread); 0 without a thread.
  unsigned long GetThreadId() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> m_shared;
  pthread_t m_thread{};
  bool m_hasThread = false;
  mutable std::mutex m_joinMutex;  // guards m_joined against Cancel on a joined thread
  bool m_joined = false;
};
