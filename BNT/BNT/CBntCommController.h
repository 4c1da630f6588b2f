// Owns the pipe servers and their session threads; runs them from a thread of its own and
// disables the pipes once the control thread has handled "end".
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <vector>

#include "BntTypes.h"
#include "CBntThread.h"
#include "CBntCommThread.h"
#include "CJobLogGetResultManager.h"
#include "CMessageQueue.h"
#include "ICommServer.h"
#include "IJobLogGetControllerObserver.h"
#include "PipeResult.h"

using BntPipeServers = std::vector<std::unique_ptr<ICommServer<void*, PIPE_RESULT>>>;

class CBntCommController : public IJobLogGetControllerObserver {
 public:
  // Takes the servers over (the caller's list is left empty).
  CBntCommController(BntPipeServers& servers, std::list<CJobLogGetResultManager>* resultManagers,
                     CMessageQueue* queue, std::atomic<bool>* endFlag, tagEXIT_EVENT_t* exitEvent);
  ~CBntCommController() override;
  CBntCommController(const CBntCommController&) = delete;
  CBntCommController& operator=(const CBntCommController&) = delete;

  bool Run();
  void Join();
  void ReceivedEndRequest() override;

 private:
  static unsigned ControllerThreadProc(void* self);
  unsigned RunSessions();

  BntPipeServers m_servers;
  std::list<CJobLogGetResultManager>* m_resultManagers;
  CMessageQueue* m_queue;
  std::atomic<bool>* m_endFlag;
  CBntThread m_thread;
  std::vector<std::unique_ptr<CBntCommThread>> m_sessions;
  tagEXIT_EVENT_t* m_exitEvent;
};
