// The thread of one of the task's long-lived objects (session controller, session, control
// thread): started once, waited for without limit.
#pragma once

class CBntThread {
 public:
  CBntThread() = default;
  ~CBntThread() { Join(); }
  CBntThread(const CBntThread&) = delete;
  CBntThread& operator=(const CBntThread&) = delete;

  // False when running already or no thread could be made.
  bool Start(unsigned (*body)(void*), void* argument);
  // Waits for the thread and closes its handle; nothing to do without one.
  void Join();
  void* GetHandle() const { return m_handle; }

 private:
  void* m_handle = nullptr;
};
