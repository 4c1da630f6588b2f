// One worker of the control thread: runs its job on a thread of its own. The control thread owns
// it and destroys it only after its thread has ended.
#pragma once

#include <atomic>

class CThreadBase {
 public:
  CThreadBase() = default;
  // Closes the thread handle; the thread must have ended.
  virtual ~CThreadBase();
  CThreadBase(const CThreadBase&) = delete;
  CThreadBase& operator=(const CThreadBase&) = delete;

  // Starts the job; false when no thread could be made (the worker then has no handle).
  virtual bool Run();
  // Null until started.
  void* GetThreadHandle() const { return m_thread; }
  // True once the job has returned; the thread itself is then about to end.
  bool HasFinished() const { return m_finished.load(); }

 protected:
  virtual unsigned ThreadProc() = 0;

 private:
  static unsigned Entry(void* self);

  void* m_thread = nullptr;
  std::atomic<bool> m_finished{false};
};
