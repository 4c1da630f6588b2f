/*
 * Keeps two first-in first-out lists under one lock and wakes the waiting task whenever a message
 * is added or taken. Push asks CanPushMessage first, then files the message by its priority; Pop
 * empties the high list before it touches the normal one. The lock is recursive because Push,
 * while holding it, calls CanPushMessage and Clear, which take it again.
 */
#include "CMessageQueue.h"

#include "CBntWakeUp.h"

CMessageQueue::~CMessageQueue() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  Clear();
  m_closed = true;
}

bool CMessageQueue::CanPushMessage(const CBntMessage* message) const {
  if (!message) return false;
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  switch (message->GetMessageType()) {
    case BNT_MESSAGE_TYPE_REQUEST_START:
    case BNT_MESSAGE_TYPE_REQUEST_END:
    case BNT_MESSAGE_TYPE_REQUEST_RESULT:
      return true;
    // New work is refused once the queue is closed, while the request messages above still pass.
    case BNT_MESSAGE_TYPE_GET:
    case BNT_MESSAGE_TYPE_END:
    case BNT_MESSAGE_TYPE_SCHEDULED_EXPORT:
      return !m_closed;
    default:
      return false;
  }
}

bool CMessageQueue::Push(std::unique_ptr<CBntMessage>& message) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!message || !CanPushMessage(message.get())) return false;
  if (message->GetMessagePriority() == BNT_MESSAGE_PRIORITY_HIGH) {
    if (message->GetMessageType() == BNT_MESSAGE_TYPE_END) {
      // Clearing comes before the push below, so "end" itself stays queued as the sole message.
      Clear();
      m_closed = true;
    }
    m_high.push_back(std::move(message));
  } else {
    m_normal.push_back(std::move(message));
  }
  CBntWakeUp::Task().Notify();
  return true;
}

void CMessageQueue::Pop(std::unique_ptr<CBntMessage>& message) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  auto& from = m_high.empty() ? m_normal : m_high;
  if (from.empty()) {
    // An empty queue hands back a null message.
    message.reset();
    return;
  }
  message = std::move(from.front());
  from.pop_front();
  CBntWakeUp::Task().Notify();  // a session draining the queue after "end" sees it shrink
}

int CMessageQueue::GetCount() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return static_cast<int>(m_high.size() + m_normal.size());
}

bool CMessageQueue::IsEmpty() const { return GetCount() == 0; }

void CMessageQueue::Clear() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_high.clear();
  m_normal.clear();
}
