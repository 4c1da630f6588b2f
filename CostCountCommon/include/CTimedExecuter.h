// Runs one call on its own thread under a time limit. A call that runs out of time (or is
// cancelled) is cancelled at its next cancellation point, such as a blocking open or read, and
// has ended when Execute returns, so it never writes into its caller's memory afterwards.
// One Execute at a time per executer; Cancel, Disable and Enable may come from any thread.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <ctime>

#include "CLockObject.h"

class CTimedExecuter : public CLockObject {
 public:
  using Function = unsigned (*)(void*);

  CTimedExecuter() = default;
  ~CTimedExecuter() override = default;

  // The function's result; 258 on time-out, when cancelled or while disabled; -1 when the thread
  // cannot be started or joined. A time-out of 0xFFFFFFFF sets no limit.
  unsigned Execute(Function function, void* argument, unsigned timeoutMs);
  void Cancel();
  // Cancels a run in progress; every later Execute gives 258 at once until Enable.
  void Disable();
  void Enable();
  static void MillisecondsToTimespec(unsigned milliseconds, timespec* out);

 private:
  static void* ExecutingThread(void* self);
  void Finish(bool finished, unsigned result);

  Function m_function = nullptr;
  void* m_argument = nullptr;
  pthread_t m_executingThread{};
  unsigned m_timeoutMs = 0;
  unsigned m_result = 0;
  bool m_finished = false;
  bool m_running = false;
  bool m_disabled = false;
  std::condition_variable_any m_changed;
};
