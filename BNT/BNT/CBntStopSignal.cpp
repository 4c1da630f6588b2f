/*
 * Turns SIGTERM into an "end" message for the control thread. The handler only requests the stop
 * and signals a descriptor; a watching thread, blocked in poll, then logs, allocates and queues,
 * which a signal handler must not do. Catch has to succeed first, since without its descriptor no
 * watch starts.
 */
#include "CBntStopSignal.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <memory>

#include "BntMessage.h"
#include "CBntLog.h"
#include "CMessageQueue.h"
#include "ExecutedProcesses.h"
#include "PlatformIpc.h"

namespace {

int g_signalled = -1;  // signalled by the handler; made once by Catch

void OnTerm(int) {
  // The signal can land between a failed call and the reading of its errno.
  const int saved = errno;
  RequestProcessStop();
  SignalWakeUp(g_signalled);
  errno = saved;
}

}  // namespace

bool CBntStopSignal::Catch() {
  if (g_signalled < 0) g_signalled = CreateWakeUpDescriptor();
  if (g_signalled < 0) return false;
  struct sigaction action {};
  action.sa_handler = OnTerm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGTERM, &action, nullptr) == 0;
}

CBntStopSignal::CBntStopSignal(CMessageQueue* queue) : m_queue(queue), m_done(CreateWakeUpDescriptor()) {
  if (g_signalled >= 0 && m_done >= 0 && m_queue) m_thread.Start(&CBntStopSignal::WatchThreadProc, this);
}

CBntStopSignal::~CBntStopSignal() {
  // Signal first, as poll has no timeout and Join would hang; close last, as the thread still
  // polls the descriptor.
  SignalWakeUp(m_done);
  m_thread.Join();
  CloseDescriptor(m_done);
}

unsigned CBntStopSignal::WatchThreadProc(void* self) {
  auto* watch = static_cast<CBntStopSignal*>(self);
  pollfd waits[] = {{g_signalled, POLLIN, 0}, {watch->m_done, POLLIN, 0}};
  while (poll(waits, 2, -1) < 0 && errno == EINTR) {
  }
  if (!IsWokenUp(g_signalled)) return 0;
  BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_WARNING, "SIGTERM received: the task ends its helpers and stops.");
  auto end = std::make_unique<CBntMessage>(BNT_MESSAGE_TYPE_END, false);
  end->SetMessagePriority(BNT_MESSAGE_PRIORITY_HIGH);
  // Queued before the helpers end: a freed worker slot could otherwise take the next waiting
  // request.
  watch->m_queue->Push(end);
  EndExecutedProcesses(SIGTERM);
  return 0;
}
