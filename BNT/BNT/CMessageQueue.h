// The work the pipe sessions hand to the control thread: high priority first, each priority first
// in first out. Safe to use from every thread.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "BntMessage.h"

class CMessageQueue {
 public:
  CMessageQueue() = default;
  ~CMessageQueue();
  CMessageQueue(const CMessageQueue&) = delete;
  CMessageQueue& operator=(const CMessageQueue&) = delete;

  // True when queued (the queue owns it now); false leaves the message with the caller. A
  // high-priority "end" discards everything waiting and closes the queue to further work.
  bool Push(std::unique_ptr<CBntMessage>& message);
  bool CanPushMessage(const CBntMessage* message) const;
  // The oldest high-priority message, else the oldest normal one; only on a non-empty queue.
  void Pop(std::unique_ptr<CBntMessage>& message);
  int GetCount() const;
  bool IsEmpty() const;
  void Clear();

 private:
  bool m_closed = false;
  mutable std::recursive_mutex m_lock;
  std::deque<std::unique_ptr<CBntMessage>> m_high;
  std::deque<std::unique_ptr<CBntMessage>> m_normal;
};
