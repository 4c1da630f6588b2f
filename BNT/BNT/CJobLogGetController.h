// Owner of the control thread: takes the queued messages one at a time, keeps at most `detch_max`
// workers running, reaps the finished ones and handles "end".
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "BntTypes.h"
#include "CBntThread.h"
#include "CBntStartCommandValue.h"
#include "CJobLogGetResultManager.h"
#include "CMessageQueue.h"
#include "CThreadBase.h"
#include "IJobLogGetControllerObserver.h"

// Poll intervals of the control loop, the longest it waits; a queued message, a worker's end or
// the end flag ends a wait at once. Tests may shorten them.
struct CJobLogGetControllerTiming {
  unsigned busyMs = 10;   // after a message while more are waiting (the next is taken at once)
  unsigned idleMs = 500;  // queue empty or every worker slot taken
};

class CJobLogGetController {
 public:
  using Timing = CJobLogGetControllerTiming;

  CJobLogGetController(std::list<CJobLogGetResultManager>* resultManagers, CMessageQueue* queue,
                       const CBntStartCommandValue& start, uint32_t maxWorkers, std::atomic<bool>* endFlag,
                       tagEXIT_EVENT_t* exitEvent, IJobLogGetControllerObserver* observer, Timing timing = Timing());
  ~CJobLogGetController();
  CJobLogGetController(const CJobLogGetController&) = delete;
  CJobLogGetController& operator=(const CJobLogGetController&) = delete;

  bool Run();
  void Join();

  // Takes one message and handles it; the number of messages still waiting, 0 for an empty queue.
  int32_t ProcessBntMessage();
  void RemoveFinishedSlaveThreads();
  void JoinSlaveThreads();

  uint32_t GetMaxWorkers() const { return m_maxWorkers; }
  size_t GetWorkerCount() const { return m_workers.size(); }

 private:
  static unsigned JobLogGetControlThreadProc(void* self);
  // Starts the workers of one message; a "get" none of whose workers runs fails at once.
  void StartWorkers(const CBntMessage& message, std::vector<CThreadBase*>& made, bool generated);

  CBntStartCommandValue m_start;
  uint32_t m_maxWorkers;
  std::atomic<bool>* m_endFlag;
  CBntThread m_thread;
  std::vector<std::unique_ptr<CThreadBase>> m_workers;
  tagEXIT_EVENT_t* m_exitEvent;
  IJobLogGetControllerObserver* m_observer;
  CMessageQueue* m_queue;
  std::list<CJobLogGetResultManager>* m_resultManagers;
  Timing m_timing;
};
