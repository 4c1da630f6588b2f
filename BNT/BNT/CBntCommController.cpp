/*
 * Runs one session thread per pipe server from a controller thread and keeps the servers alive
 * until those sessions have ended. Run starts the controller thread, in which RunSessions starts
 * the sessions and waits for them, while ReceivedEndRequest passes the end on to each server.
 */
#include "CBntCommController.h"

#include <new>

#include "CCMLibLogger.h"

CBntCommController::CBntCommController(BntPipeServers& servers, std::list<CJobLogGetResultManager>* resultManagers,
                                       CMessageQueue* queue, std::atomic<bool>* endFlag, tagEXIT_EVENT_t* exitEvent)
    : m_servers(std::move(servers)),
      m_resultManagers(resultManagers),
      m_queue(queue),
      m_endFlag(endFlag),
      m_exitEvent(exitEvent) {
  servers.clear();
  // A constructor cannot return a failure, so this only logs; RunSessions checks servers and
  // managers again, and each session checks the queue.
  if (m_servers.empty() || !m_resultManagers || m_resultManagers->size() != m_servers.size() || !m_queue)
    CMLOG('e', 0, "invalid parameter.");
  if (!m_exitEvent) CMLOG('e', 0, "invalid parameter.");
}

CBntCommController::~CBntCommController() {
  // The sessions use the servers through raw pointers, so the threads must have ended before any
  // server is closed or destroyed.
  Join();
  m_sessions.clear();
  for (auto& server : m_servers) server->Close();
  m_servers.clear();
}

bool CBntCommController::Run() {
  return m_thread.Start(&CBntCommController::ControllerThreadProc, this);
}

void CBntCommController::Join() { m_thread.Join(); }

void CBntCommController::ReceivedEndRequest() {
  for (auto& server : m_servers) server->ReceivedEndRequest();
}

unsigned CBntCommController::ControllerThreadProc(void* self) {
  return self ? static_cast<CBntCommController*>(self)->RunSessions() : static_cast<unsigned>(-13);
}

unsigned CBntCommController::RunSessions() {
  if (m_servers.empty() || !m_resultManagers || m_resultManagers->size() != m_servers.size())
    return 0x80000000u;
  auto manager = m_resultManagers->begin();
  for (auto& server : m_servers) {
    // The iterator advances with the servers, first to first; the size check above keeps it from
    // passing the end.
    std::unique_ptr<CBntCommThread> session(
        new (std::nothrow) CBntCommThread(server.get(), &*manager++, m_queue, m_exitEvent, m_endFlag));
    if (!session) {
      // The sessions already started keep running; they are joined below all the same, so the
      // shared objects outlive them.
      CMLOG('e', 0, "new CBntCommThread() failed.");
      break;
    }
    session->Run();
    m_sessions.push_back(std::move(session));
  }
  for (auto& session : m_sessions) session->Join();
  m_sessions.clear();
  return 0;
}
