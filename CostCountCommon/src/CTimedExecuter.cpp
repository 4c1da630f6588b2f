/*
 * Runs one function at a time on a fresh pthread and blocks the caller in Execute until the worker
 * reports through Finish, Cancel is called or the time-out passes. The object's own lock guards
 * the state both threads share. Clearing m_running ends the wait, while m_finished alone decides
 * whether m_result is returned. The thread is joined before the result is read.
 */
#include "CTimedExecuter.h"

#include <chrono>
#include <mutex>

#include "CCMLibLogger.h"
#include "CHandleSupport.h"
#include "IHandleWait.h"
#include "PlatformIpc.h"

namespace {

class CancelState {
 public:
  explicit CancelState(int state) { pthread_setcancelstate(state, &m_old); }
  ~CancelState() { pthread_setcancelstate(m_old, nullptr); }

 private:
  int m_old = 0;
};

// Reports the end of the run also when the thread is cancelled inside the function.
class FinishGuard {
 public:
  explicit FinishGuard(CTimedExecuter* owner, void (*finish)(CTimedExecuter*, bool, unsigned))
      : m_owner(owner), m_finish(finish) {}
  ~FinishGuard() {
    ForgetUnwoundStackFrames();
    if (!m_done) m_finish(m_owner, false, 0);
  }
  // Sets m_done first, so the destructor does not report the same run a second time as unfinished.
  void Done(unsigned result) {
    m_done = true;
    m_finish(m_owner, true, result);
  }

 private:
  CTimedExecuter* m_owner;
  void (*m_finish)(CTimedExecuter*, bool, unsigned);
  bool m_done = false;
};

}  // namespace

void CTimedExecuter::Finish(bool finished, unsigned result) {
  CancelState noCancel(PTHREAD_CANCEL_DISABLE);
  std::lock_guard<CLockObject> lock(*this);
  if (finished) {
    m_result = result;
    m_finished = true;
  }
  // Cleared for a cancelled run too; otherwise a waiter in Execute would sleep on after the thread
  // had gone.
  m_running = false;
  m_changed.notify_all();
}

void* CTimedExecuter::ExecutingThread(void* self) {
  auto* executer = static_cast<CTimedExecuter*>(self);
  // Cancellation is allowed only inside the function itself.
  CancelState noCancel(PTHREAD_CANCEL_DISABLE);
  FinishGuard guard(executer, [](CTimedExecuter* e, bool finished, unsigned result) { e->Finish(finished, result); });
  unsigned result;
  {
    // This scope closes before Done, so a cancel arriving after the function returned stays
    // pending and cannot discard its result.
    CancelState allowCancel(PTHREAD_CANCEL_ENABLE);
    result = executer->m_function(executer->m_argument);
  }
  guard.Done(result);
  return nullptr;
}

unsigned CTimedExecuter::Execute(Function function, void* argument, unsigned timeoutMs) {
  std::unique_lock<CLockObject> lock(*this);
  if (m_disabled) return WAIT_TIMEOUT;
  if (!function) {
    CMLOG('e', 0, "invalid parameter.");
    return WAIT_FAILED;
  }
  m_function = function;
  m_argument = argument;
  m_timeoutMs = timeoutMs;
  m_finished = false;
  m_running = true;
  int rc = pthread_create(&m_executingThread, nullptr, ExecutingThread, this);
  if (rc != 0) {
    m_running = false;
    CMLOG('e', rc, "pthread_create failed.");
    return WAIT_FAILED;
  }
  auto ended = [this] { return !m_running; };
  if (timeoutMs == INFINITE)
    m_changed.wait(lock, ended);
  else
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended);
  if (m_running) {
    // Cleared under the lock, so a later Cancel returns early instead of cancelling a thread that
    // may already be joined.
    m_running = false;
    pthread_cancel(m_executingThread);
  }
  // The worker's Finish needs this lock, so joining while holding it would deadlock.
  lock.unlock();
  if (pthread_join(m_executingThread, nullptr) != 0) {
    CMLOG('e', 0, "pthread_join failed.");
    return WAIT_FAILED;
  }
  lock.lock();
  // A function that completes between the time-out and the cancel still yields its result here.
  return m_finished ? m_result : WAIT_TIMEOUT;
}

void CTimedExecuter::Cancel() {
  std::lock_guard<CLockObject> lock(*this);
  if (!m_running) return;
  m_running = false;
  pthread_cancel(m_executingThread);
  m_changed.notify_all();
}

void CTimedExecuter::Disable() {
  std::lock_guard<CLockObject> lock(*this);
  if (m_disabled) return;
  m_disabled = true;
  // Cancel takes the same lock again, so CLockObject has to be recursive.
  Cancel();
}

void CTimedExecuter::Enable() {
  std::lock_guard<CLockObject> lock(*this);
  m_disabled = false;
}

void CTimedExecuter::MillisecondsToTimespec(unsigned milliseconds, timespec* out) {
  CHandleSupport::MillisecondsToTimespec(milliseconds, out);
}
