/*
 * Runs a function on its own pthread and lets other threads wait for it, poll it or cancel it.
 * Handle and thread each hold a reference to Shared, so the thread can go on after the handle is
 * gone. Create marks the function as running, ThreadEntry records the thread id and calls it, and
 * RunningGuard clears the mark and wakes the waiters. A waiter first waits for that mark and then
 * joins the thread, once for all waiters.
 */
#include "CThreadHandle.h"

#include <chrono>
#include <condition_variable>

#include "MacUtility.h"
#include "PlatformIpc.h"

// The mutex guards the fields below, and changed is signalled when the id is set and when running
// is cleared. An id of 0 means that the thread has not started yet.
struct CThreadHandle::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  THREAD_FUNCTION function = nullptr;
  void* argument = nullptr;
  bool running = false;
  unsigned long threadId = 0;
};

namespace {

// Our own waits must not be cancellation points: the standard waits may not be unwound.
class NoCancel {
 public:
  NoCancel() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &m_old); }
  ~NoCancel() { pthread_setcancelstate(m_old, nullptr); }

 private:
  int m_old = 0;
};

// Clears the running flag however the function ends, also when the thread is cancelled.
class RunningGuard {
 public:
  explicit RunningGuard(CThreadHandle::Shared& shared) : m_shared(shared) {}
  ~RunningGuard() {
    ForgetUnwoundStackFrames();
    NoCancel noCancel;
    std::lock_guard<std::mutex> lock(m_shared.mutex);
    m_shared.running = false;
    m_shared.changed.notify_all();
  }

 private:
  CThreadHandle::Shared& m_shared;
};

unsigned RunShared(CThreadHandle::Shared& shared) {
  RunningGuard guard(shared);
  return shared.function(shared.argument);
}

void* ThreadEntry(void* parameter) {
  std::shared_ptr<CThreadHandle::Shared> shared;
  {
    NoCancel noCancel;
    auto* handed = static_cast<std::shared_ptr<CThreadHandle::Shared>*>(parameter);
    // Takes over the reference made by Create and frees its heap copy, with cancellation off so
    // that neither can leak.
    shared = std::move(*handed);
    delete handed;
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->threadId = GetCurrentThreadId();
    shared->changed.notify_all();
  }
  RunShared(*shared);
  return nullptr;
}

}  // namespace

CThreadHandle::CThreadHandle() : m_shared(std::make_shared<Shared>()) {}

CThreadHandle::~CThreadHandle() {
  std::lock_guard<std::mutex> lock(m_joinMutex);
  // A thread that nobody joined is detached, so the system frees its resources when it ends.
  if (m_hasThread && !m_joined) pthread_detach(m_thread);
}

int CThreadHandle::Create(THREAD_FUNCTION function, void* argument) {
  // One object serves one thread. This -1 differs from the positive error numbers of
  // pthread_create.
  if (m_hasThread) return -1;
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->function = function;
    m_shared->argument = argument;
    // Set before the thread exists: otherwise TryWait could take a thread that has not begun for a
    // finished one and block in the join.
    m_shared->running = true;
  }
  // pthread_create passes only a raw pointer, so the reference travels in a heap copy. The new
  // thread deletes it, or the failure branch below does when there is no thread.
  auto* handed = new std::shared_ptr<Shared>(m_shared);
  int rc = pthread_create(&m_thread, nullptr, ThreadEntry, handed);
  if (rc != 0) {
    delete handed;
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->running = false;
    return rc;
  }
  m_hasThread = true;
  return 0;
}

// Runs the function given to Create again, on the calling thread, and returns its result.
unsigned CThreadHandle::Run() {
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (!m_shared->function) return WAIT_FAILED;
    m_shared->running = true;
  }
  return RunShared(*m_shared);
}

unsigned CThreadHandle::Wait() {
  if (!m_hasThread) return WAIT_FAILED;
  NoCancel noCancel;
  {
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    // Waiting here and not in pthread_join keeps m_joinMutex free during the run; Cancel needs
    // that mutex and would otherwise block until the function ended.
    m_shared->changed.wait(lock, [this] { return !m_shared->running; });
  }
  std::lock_guard<std::mutex> lock(m_joinMutex);
  // Joining a thread twice is undefined, so the first waiter joins and later ones see m_joined.
  if (!m_joined) {
    if (pthread_join(m_thread, nullptr) != 0) return WAIT_FAILED;
    m_joined = true;
  }
  return WAIT_OBJECT_0;
}

unsigned CThreadHandle::TryWait() {
  if (!m_hasThread) return WAIT_FAILED;
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (m_shared->running) return WAIT_TIMEOUT;
  }
  // The function has ended, so Wait only has the short join left to do.
  return Wait();
}

unsigned CThreadHandle::TimedWait(unsigned milliseconds) {
  if (!m_hasThread) return WAIT_FAILED;
  if (milliseconds == INFINITE) return Wait();
  {
    NoCancel noCancel;
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    if (!m_shared->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                    [this] { return !m_shared->running; }))
      return WAIT_TIMEOUT;
  }
  return Wait();
}

void CThreadHandle::Cancel() {
  std::lock_guard<std::mutex> lock(m_joinMutex);
  // This only requests the end; the thread stops at its next cancellation point, and waiters are
  // woken as its stack unwinds. After a join m_thread is no longer valid, hence the check.
  if (m_hasThread && !m_joined) pthread_cancel(m_thread);
}

unsigned long CThreadHandle::GetThreadId() const {
  if (!m_hasThread) return 0;
  NoCancel noCancel;
  std::unique_lock<std::mutex> lock(m_shared->mutex);
  // The id is recorded by the thread itself as it starts.
  m_shared->changed.wait(lock, [this] { return m_shared->threadId != 0; });
  return m_shared->threadId;
}
