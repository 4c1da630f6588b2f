#include "CJobLogGetController.h"

#include <string>

#include "CBntLog.h"
#include "CBntWakeUp.h"
#include "CCommonUtility.h"
#include "CThreadGenerator.h"
#include "Win32Handles.h"

namespace {

std::string ThreadIdText() { return std::to_string(GetCurrentThreadId()); }

}  // namespace

CJobLogGetController::CJobLogGetController(std::list<CJobLogGetResultManager>* resultManagers, CMessageQueue* queue,
                                           const CBntStartCommandValue& start, uint32_t maxWorkers,
                                           std::atomic<bool>* endFlag, tagEXIT_EVENT_t* exitEvent,
                                           IJobLogGetControllerObserver* observer, Timing timing)
    : m_start(start),
      m_maxWorkers(maxWorkers),
      m_endFlag(endFlag),
      m_exitEvent(exitEvent),
      m_observer(observer),
      m_queue(queue),
      m_resultManagers(resultManagers),
      m_timing(timing) {
  if (!exitEvent) BNTLOG(BNT_LOGOWNER_CTLDETCH, BNT_LOGLEVEL_ERROR, "invalid parameter.");
  if (!resultManagers || resultManagers->empty())
    BNTLOG(BNT_LOGOWNER_CTLDETCH, BNT_LOGLEVEL_ERROR, "invalid parameter.");
  if (m_maxWorkers == 0) {
    BNTLOG(BNT_LOGOWNER_CTLDETCH, BNT_LOGLEVEL_INFO, "in_MaxDetch was 0, but it was read as 1.");
    m_maxWorkers = 1;
  }
}

CJobLogGetController::~CJobLogGetController() {
  Join();
  JoinSlaveThreads();
}

bool CJobLogGetController::Run() {
  return m_thread.Start(&CJobLogGetController::JobLogGetControlThreadProc, this);
}

void CJobLogGetController::Join() { m_thread.Join(); }

unsigned CJobLogGetController::JobLogGetControlThreadProc(void* self) {
  auto* controller = static_cast<CJobLogGetController*>(self);
  if (!controller || !controller->m_queue || !controller->m_endFlag) return static_cast<unsigned>(-1);
  CJobLogGetController& c = *controller;
  CBntWakeUp& wakeUp = CBntWakeUp::Task();
  for (;;) {
    // Noted before the checks: a message or a worker's end that comes after them ends the wait.
    const uint64_t seen = wakeUp.Count();
    if (c.m_endFlag->load() && c.m_workers.empty() && c.m_queue->IsEmpty()) break;
    // The poll intervals are the longest waits: the next message is taken at once, and an empty
    // queue or a full set of workers is waited on until a message comes or a worker ends.
    const bool more = c.m_workers.size() < c.m_maxWorkers && c.ProcessBntMessage() > 0;
    const size_t before = c.m_workers.size();
    c.RemoveFinishedSlaveThreads();
    if (!more && c.m_workers.size() == before) wakeUp.WaitFor(seen, c.m_timing.idleMs);
  }
  BNTLOG(BNT_LOGOWNER_RCVTHRD, BNT_LOGLEVEL_DEBUG, "JobLogGetControlThreadProc() Break Loop." + ThreadIdText());
  c.JoinSlaveThreads();
  return 0;
}

int32_t CJobLogGetController::ProcessBntMessage() {
  if (!m_queue) return 0;
  const int32_t count = m_queue->GetCount();
  if (count == 0) return 0;
  std::unique_ptr<CBntMessage> message;
  m_queue->Pop(message);
  if (!message) return 0;

  std::string tag;
  if (message->GetMessageType() == BNT_MESSAGE_TYPE_END) {
    BNTLOG(BNT_LOGOWNER_RCVTHRD, BNT_LOGLEVEL_TRACE, "JobLogGetControlThreadProc() REQUEST_END." + ThreadIdText());
    // The flag first: a session woken by the disabled pipe must already see it.
    if (m_endFlag) m_endFlag->exchange(true);
    CBntWakeUp::Task().Notify();
    message.reset();
    tag = "[end]";
    if (m_observer) m_observer->ReceivedEndRequest();
  } else {
    std::vector<CThreadBase*> made;
    const int result = CThreadGenerator::Generate(*message, m_start, m_exitEvent, &made);
    const bool nothingToExport = result == CThreadGenerator::kNoSchedule &&
                                 message->GetMessageType() == BNT_MESSAGE_TYPE_SCHEDULED_EXPORT;
    if (result != CThreadGenerator::kDone && !nothingToExport) {
      BNTLOG(BNT_LOGOWNER_CTLDETCH, BNT_LOGLEVEL_ERROR,
             "CThreadGenerator::Generate() failed. errCode=" + std::to_string(result));
    } else {
      tag = "[get]";
    }
    StartWorkers(*message, made, result == CThreadGenerator::kDone);
  }
  BNTLOG(BNT_LOGOWNER_CTLDETCH, BNT_LOGLEVEL_INFO, "JobLogGetControlThreadProc():PopCmd" + tag);
  return count - 1;
}

void CJobLogGetController::StartWorkers(const CBntMessage& message, std::vector<CThreadBase*>& made, bool generated) {
  bool anyRunning = false;
  for (CThreadBase* raw : made) {
    std::unique_ptr<CThreadBase> worker(raw);
    // A worker without a thread would hold its slot for ever: it is dropped at once.
    if (worker->Run()) {
      anyRunning = true;
      m_workers.push_back(std::move(worker));
    }
  }
  // The client that asked for this printer must still receive its result.
  if (message.GetMessageType() == BNT_MESSAGE_TYPE_GET && (!generated || !anyRunning)) {
    if (CJobLogGetResultManager* manager = message.GetJobLogGetResultManager())
      manager->SetResult(message.GetPrinterId(), BNT_MESSAGE_RESULT_FAILURE, false);
  }
}

void CJobLogGetController::RemoveFinishedSlaveThreads() {
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    // A worker whose job has returned is only leaving its thread: that end is waited for.
    const unsigned wait = (*it)->HasFinished() ? INFINITE : 0;
    if (WaitForSingleObject((*it)->GetThreadHandle(), wait) == WAIT_OBJECT_0) {
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}

void CJobLogGetController::JoinSlaveThreads() {
  if (m_workers.empty()) return;
  for (auto& worker : m_workers) WaitForSingleObject(worker->GetThreadHandle(), INFINITE);
  m_workers.clear();
}
