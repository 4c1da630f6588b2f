// Finds the current user's background task or starts it, and watches a task started here until
// it ends. Used by one owner thread.
#pragma once

#include <memory>

class CThreadHandle;

class CBnt {
 public:
  static constexpr unsigned kDefaultCloseWaitMs = 30000;

  // `closeWaitMs` bounds how long Close and a restart wait for a task started here to end.
  explicit CBnt(unsigned closeWaitMs = kDefaultCloseWaitMs);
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
  int GetProcessId() const;

  // What the waiting thread shares with this object, so it never touches a destroyed one.
  struct State;

 private:
  // Waits for the waiting thread, at most the close bound, and lets it go.
  void ReleaseWaitingThread();
  bool IsRunningTask() const;

  std::shared_ptr<State> m_state;  // process id and running flag of the current task
  bool m_opened = false;
  std::unique_ptr<CThreadHandle> m_waitingThread;
  unsigned m_closeWaitMs;
};
