// Finds the current user's background task or starts it, and watches a task started here until
// it ends. Used by one owner thread.
#pragma once

#include <memory>

class CThreadHandle;

class CBnt {
 public:
  static constexpr unsigned kDefaultCloseWaitMs = 30000;

  // `closeWaitMs` bounds how long Close and a restart wait for a task started here to end. With
  // `endsStartedTask`, Close also ends such a task that has not ended by itself: it is sent
  // SIGTERM (which ends its helpers too) once two thirds of the bound have passed, and SIGKILL at
  // nine tenths, so that it is gone within the bound.
  explicit CBnt(unsigned closeWaitMs = kDefaultCloseWaitMs, bool endsStartedTask = false);
  ~CBnt();
  CBnt(const CBnt&) = delete;
  CBnt& operator=(const CBnt&) = delete;

  // 0 when the task runs now (*alreadyRunning: it was found rather than started), -1 otherwise.
  int Open(bool* alreadyRunning);
  int Connect(bool* alreadyRunning);
  bool FindOrRun(int* processId, bool* alreadyRunning);
  // Body of the waiting thread; `state` is a heap copy of the shared state, which it frees.
  static unsigned WaitingThread(void* state);
  void WaitForEndingBnt();
  void Close();
  // For an owner that ends what it started: a task started here that was told to end but could
  // not be reached is ended at once (SIGTERM, and SIGKILL at nine tenths of the bound).
  void CloseEndingNow();
  int GetProcessId() const;

  // What the waiting thread shares with this object, so it never touches a destroyed one.
  struct State;

 private:
  enum class Ending { kNone, kInTime, kNow };
  // Waits for the waiting thread, at most the close bound, and lets it go; a task that has not
  // ended by then is ended as `ending` tells, when the constructor asked for that.
  void ReleaseWaitingThread(Ending ending = Ending::kNone);
  bool IsRunningTask() const;

  std::shared_ptr<State> m_state;  // process id and running flag of the current task
  bool m_opened = false;
  std::unique_ptr<CThreadHandle> m_waitingThread;
  unsigned m_closeWaitMs;
  bool m_endsStartedTask;
};
