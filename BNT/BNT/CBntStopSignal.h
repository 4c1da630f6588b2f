// SIGTERM ends the task at once, also in the middle of a fetch: the waiting work is dropped as a
// high-priority "end" drops it, the pipes are disabled when the control thread takes that "end",
// and the running fetch helpers and export programs are sent SIGTERM too. A helper ended so has
// stored whole batches only, and its next run goes on from its last commit.
#pragma once

#include "CBntThread.h"

class CMessageQueue;

class CBntStopSignal {
 public:
  // Catches SIGTERM from now on, for the life of the process; false when it cannot.
  static bool Catch();

  // Watches for the signal on a thread of its own while `queue` is served.
  explicit CBntStopSignal(CMessageQueue* queue);
  ~CBntStopSignal();
  CBntStopSignal(const CBntStopSignal&) = delete;
  CBntStopSignal& operator=(const CBntStopSignal&) = delete;

 private:
  static unsigned WatchThreadProc(void* self);

  CMessageQueue* m_queue;
  int m_done;  // signalled when the watch ends
  CBntThread m_thread;
};
