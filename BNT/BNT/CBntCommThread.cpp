/*
 * Serves one client at a time over a pipe pair with a state machine: the current state decides
 * what each pass of Serve does. ReceiveRequests reads a message, lets ParseMessageCommand judge it
 * and move the state, and answers it. A full session goes from kConnected through kSessionOpen,
 * kRequestEnded and kSendingResults back to kConnected. Work leaves through the shared queue and
 * its results come back through the result manager, from which SendResults takes them.
 */
#include "CBntCommThread.h"

#include <ctime>
#include <memory>

#include "BntMessage.h"
#include "CBntLog.h"
#include "CBntWakeUp.h"
#include "CCommonBNTUtility.h"
#include "CCommonUtility.h"
#include "CommonXmlPxd.h"
#include "Win32Handles.h"

#define RCVLOG(level, message) BNTLOG(BNT_LOGOWNER_RCVTHRD, (level), (message))

namespace {

// The longest single wait; a wake-up ends it sooner.
constexpr unsigned kIdleStepMs = 100;

}  // namespace

CBntCommThread::CBntCommThread(ICommServer<void*, PIPE_RESULT>* server, CJobLogGetResultManager* resultManager,
                               CMessageQueue* queue, tagEXIT_EVENT_t* exitEvent, std::atomic<bool>* endFlag)
    : m_server(server), m_resultManager(resultManager), m_queue(queue), m_endFlag(endFlag), m_exitEvent(exitEvent) {
  if (!m_server || !m_server->IsCreated() || !m_exitEvent) RCVLOG(BNT_LOGLEVEL_ERROR, "invalid parameter.");
}

// The thread works on this object's members, so it must end before they are destroyed.
CBntCommThread::~CBntCommThread() { Join(); }

bool CBntCommThread::Run() {
  // An existing thread handle means that the session was already started; a second start would put
  // two threads on the same state and buffers.
  if (m_thread.GetHandle() || !m_server) return false;
  m_replyWanted = false;
  // Both buffers are allocated before the thread starts, since it uses them without any check.
  m_receiveData.AllocateData(m_server->GetInBufferSize());
  m_sendData.AllocateData(m_server->GetOutBufferSize());
  return m_thread.Start(&CBntCommThread::CommThreadProc, this);
}

void CBntCommThread::Join() { m_thread.Join(); }

// Refuses a step that is out of order and leaves the state as it was. kEndReceived is final.
// kSessionOpen, kRequestEnded and kSendingResults can be entered only from the state before them,
// while the others can be entered from any state but kEndReceived. For example, kConnected to
// kRequestEnded gives false, because no session was opened.
bool CBntCommThread::ChangeStatus(STATUS status) {
  if (m_status == kEndReceived || status > kEndReceived || status < kNoClient) return false;
  bool allowed = false;
  switch (status) {
    case kSessionOpen: allowed = m_status == kConnected; break;
    case kRequestEnded: allowed = m_status == kSessionOpen; break;
    // Results are sent only if the start message asked for them.
    case kSendingResults: allowed = m_status == kRequestEnded && m_replyWanted; break;
    default: allowed = true; break;
  }
  if (allowed) m_status = status;
  return allowed;
}

void CBntCommThread::ResetStatus() {
  // A connection lost after "end" must not bring the session back to accepting clients.
  if (m_status != kEndReceived) m_status = kNoClient;
}

unsigned CBntCommThread::CommThreadProc(void* self) {
  return self ? static_cast<CBntCommThread*>(self)->Serve() : static_cast<unsigned>(-13);
}

// After "end" the pipes are disabled: results that are not being sent to a connected client
// can no longer reach it and are dropped, so the task ends.
bool CBntCommThread::KeepServing() const {
  // Work still in the queue keeps the session alive even after the end flag is set.
  if (!m_endFlag->load() || !m_queue->IsEmpty()) return true;
  return m_status == kSendingResults && m_replyWanted && m_server->IsConnected() &&
         !m_resultManager->IsReplyCompleted();
}

unsigned CBntCommThread::Serve() {
  m_threadId = std::to_string(GetCurrentThreadId());
  RCVLOG(BNT_LOGLEVEL_TRACE, "++++++ CBntCommThread::CommThreadProc() Started ++++++ " + m_threadId);
  // The constructor and Run let some null pointers through, so they are checked here before
  // KeepServing uses them.
  if (!m_queue || !m_endFlag || !m_server || !m_resultManager) {
    RCVLOG(BNT_LOGLEVEL_TRACE, "++++++ CBntCommThread::CommThreadProc() Finished(Parameter Error) ++++++ " + m_threadId);
    return static_cast<unsigned>(-13);
  }
  if (!CCommonBNTUtility::CreateXmlPxd(&m_xml) || !m_xml) {
    RCVLOG(BNT_LOGLEVEL_TRACE,
           "++++++ CBntCommThread::CommThreadProc() Finished(cmXmlPxd == NULL) ++++++ " + m_threadId);
    return 0x80000000u;
  }
  ResetStatus();
  CBntWakeUp& wakeUp = CBntWakeUp::Task();
  for (;;) {
    // Noted before the checks, so that a change after them ends the wait below at once.
    const uint64_t seen = wakeUp.Count();
    if (!KeepServing()) break;
    switch (m_status) {
      // Nothing more is read from this client; the session only waits for the end flag and an
      // empty queue.
      case kEndReceived: wakeUp.WaitFor(seen, kIdleStepMs); break;
      case kSendingResults: SendResults(); break;
      case kConnected:
      case kSessionOpen:
      case kRequestEnded: ReceiveRequests(); break;
      default:
        // A disabled pipe accepts no client any more; only the queue is still being drained.
        if (m_endFlag->load()) {
          wakeUp.WaitFor(seen, kIdleStepMs);
        } else {
          AcceptConnection();
        }
        break;
    }
  }
  RCVLOG(BNT_LOGLEVEL_DEBUG, "CommThreadProc() Break Loop." + m_threadId);
  // The loop can end with a client still connected, for example the one that sent "end".
  if (m_server->IsConnected()) Disconnect();
  CCommonBNTUtility::DeleteXmlPxd(m_xml);
  m_xml = nullptr;
  RCVLOG(BNT_LOGLEVEL_TRACE, "++++++ CBntCommThread::CommThreadProc() Finished ++++++ " + m_threadId);
  return 0;
}

void CBntCommThread::AcceptConnection() {
  if (m_server->IsConnected()) return;
  if (m_server->Listen()) {
    ChangeStatus(kConnected);
    return;
  }
  // Once the end flag is set the pipe is disabled, so a failed Listen is expected and not logged.
  if (!m_endFlag->load())
    RCVLOG(BNT_LOGLEVEL_ERROR, "AcceptConnection() Listen Failed. Result = " + std::to_string(m_server->GetResult()) +
                                   " " + m_threadId);
  // The state is still kNoClient, so the next pass of Serve tries again unless the end has come.
  Disconnect();
}

void CBntCommThread::Disconnect() {
  RCVLOG(BNT_LOGLEVEL_DEBUG, "CBntCommThread::Disconnect(). tid:" + m_threadId);
  m_server->Disconnect();
}

bool CBntCommThread::SendText(const std::string& text) {
  if (!m_sendData.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size())))
    return false;
  unsigned written = 0;
  // A send that reports success but wrote no bytes counts as failed.
  return m_server->Send(m_sendData, &written) && written > 0;
}

bool CBntCommThread::ReceiveText(std::string* text) {
  if (!m_server->Receive(&m_receiveData)) return false;
  // The length comes from the received byte count, so the data needs no terminating zero.
  text->assign(reinterpret_cast<const char*>(m_receiveData.GetData()), m_receiveData.GetNumberOfEffectiveBytes());
  return true;
}

void CBntCommThread::ReceiveRequests() {
  RCVLOG(BNT_LOGLEVEL_TRACE, "ReceiveRequests(): Started.");
  if (!m_server->IsConnected()) {
    // Back to kNoClient, so that the next pass waits for a new client.
    ResetStatus();
    return;
  }
  RCVLOG(BNT_LOGLEVEL_TRACE, "ReceiveRequests(): 1.");
  std::string text;
  if (!ReceiveText(&text)) {
    const PIPE_RESULT result = m_server->GetResult();
    // A client that closed its end, or a pipe disabled by "end", is no error.
    if (result != PIPE_RESULT_IO_FAILED) {
      RCVLOG(BNT_LOGLEVEL_ERROR, "ReceiveRequests(): Receive Pipe Failed. Result=" + std::to_string(result));
      RCVLOG(BNT_LOGLEVEL_ERROR, "ReceiveRequests(): Status=" + std::to_string(m_status));
    }
    Disconnect();
    ResetStatus();
    return;
  }
  CBntMessage reply(BNT_MESSAGE_TYPE_REPLY, false);
  // The message is handled before it is answered: by the time the client reads "ok" the state has
  // moved and the work is queued. A refused message gets NGCMD, but the connection and the state
  // stay, so the client can go on with a valid one.
  reply.SetReplyResult(ParseMessageCommand(text, m_xml) ? BNT_MESSAGE_RETURN_OK : BNT_MESSAGE_RETURN_NGCMD);
  std::string answer;
  if (!reply.Serialize(&answer, m_xml) || !SendText(answer)) {
    RCVLOG(BNT_LOGLEVEL_ERROR, "ReceiveRequests(): Send Pipe Failed.");
    Disconnect();
    // If the message was "end", the state stays kEndReceived even though its reply was lost.
    ResetStatus();
    return;
  }
  RCVLOG(BNT_LOGLEVEL_TRACE, "ReceiveRequests(): End.");
}

bool CBntCommThread::ParseMessageCommand(const std::string& text, CCommonXmlPxd* xml) {
  auto message = std::make_unique<CBntMessage>();
  if (!message->DeserializeCommand(text, xml)) return false;
  switch (message->GetMessageType()) {
    case BNT_MESSAGE_TYPE_REQUEST_START:
      if (m_status != kConnected) {
        RCVLOG(BNT_LOGLEVEL_ERROR, "Illegal Message Received(ReqStart).");
        return false;
      }
      ChangeStatus(kSessionOpen);
      // Results left from an earlier session on this pipe must not be sent to the new one.
      m_resultManager->ClearAllResults();
      m_replyWanted = message->GetIsReply();
      return true;
    case BNT_MESSAGE_TYPE_GET: {
      if (m_status != kSessionOpen) {
        RCVLOG(BNT_LOGLEVEL_ERROR, "Illegal Message Received(ReqGet).");
        return false;
      }
      // A copy, because the id is still needed after the message has gone to the queue.
      const std::string printerId = message->GetPrinterId();
      // Registered before the push, since another thread may set the result as soon as the message
      // is queued.
      if (!m_resultManager->RegisterResult(printerId, static_cast<int64_t>(std::time(nullptr)))) {
        RCVLOG(BNT_LOGLEVEL_ERROR, "RegisterRequest Failed.");
        return false;
      }
      // The message carries this session's manager, so the result finds its way back to the right
      // pipe.
      message->SetJobLogGetResultManager(*m_resultManager);
      // A closed queue keeps the printer waiting for ever: it fails at once instead.
      if (!m_queue->Push(message))
        m_resultManager->SetResult(printerId, BNT_MESSAGE_RESULT_FAILURE, false);
      // True even if the push failed: the request itself was valid, and the client learns of the
      // failure from the printer's result.
      return true;
    }
    case BNT_MESSAGE_TYPE_REQUEST_END:
      if (m_status != kSessionOpen) {
        RCVLOG(BNT_LOGLEVEL_ERROR, "Illegal Message Received(ReqEnd).");
        return false;
      }
      ChangeStatus(kRequestEnded);
      return true;
    case BNT_MESSAGE_TYPE_REQUEST_RESULT:
      // Refused as well when the start message asked for no results, as there would be nothing to
      // send.
      if (m_status != kRequestEnded || !m_replyWanted) {
        RCVLOG(BNT_LOGLEVEL_ERROR, "Illegal Message Received(ReqResult).");
        return false;
      }
      ChangeStatus(kSendingResults);
      return true;
    case BNT_MESSAGE_TYPE_END:
      // Accepted in any receiving state, even in the middle of an open session.
      RCVLOG(BNT_LOGLEVEL_INFO, "ParseMessageCommand() Received BNT End Request. " + m_threadId);
      m_queue->Push(message);
      ChangeStatus(kEndReceived);
      return true;
    // Belongs to no session: it is queued without a state check and leaves the state alone.
    case BNT_MESSAGE_TYPE_SCHEDULED_EXPORT:
      m_queue->Push(message);
      return true;
    default:
      RCVLOG(BNT_LOGLEVEL_ERROR, "Illegal Message Received(Unknown).");
      return false;
  }
}

void CBntCommThread::SendResults() {
  RCVLOG(BNT_LOGLEVEL_TRACE, "SendResults(): Started.");
  if (!m_server->IsConnected()) {
    Disconnect();
    ResetStatus();
    RCVLOG(BNT_LOGLEVEL_TRACE, "SendResults(): End(Not Connected).");
    return;
  }
  if (m_resultManager->IsReplyCompleted()) {
    // Everything has been sent, so the client may open another session on the same connection.
    ChangeStatus(kConnected);
    RCVLOG(BNT_LOGLEVEL_TRACE, "SendResults(): End.");
    return;
  }
  bool last = false;
  // Each pass sends one result and waits for the client's answer before taking the next. With two
  // results ready, the first goes out with `last` false and the loop comes round; the second
  // carries `last` true, and its "ok" ends the loop.
  for (;;) {
    std::string printerId;
    BNT_MESSAGE_RESULT result = BNT_MESSAGE_RESULT_UNEXECUTE;
    bool ipChanged = false;
    // Noted before asking for a result: one set between the question and the wait changes the
    // count, so the wait ends at once instead of missing it.
    const uint64_t seen = CBntWakeUp::Task().Count();
    if (!m_resultManager->SetToRepliedFromUnrepliedResult(&printerId, &result, &last, &ipChanged)) {
      // Until the next result is set, at most the poll interval.
      CBntWakeUp::Task().WaitFor(seen, kIdleStepMs);
      RCVLOG(BNT_LOGLEVEL_TRACE, "SendResults(): End.");
      // The state stays kSendingResults, so Serve checks for the end and then calls this method
      // again.
      return;
    }
    CBntMessage message(BNT_MESSAGE_TYPE_RETURN_RESULT, false);
    message.SetPrinterId(printerId);
    message.SetMessageResult(result);
    message.SetIsIpChanged(ipChanged);
    message.SetIsLastResult(last);
    std::string text;
    if (!message.Serialize(&text, m_xml)) {
      RCVLOG(BNT_LOGLEVEL_ERROR, "m_SendData.Serialize() Failed. sendCommand.size() =" + std::to_string(text.size()));
      break;
    }
    if (!m_sendData.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()))) {
      RCVLOG(BNT_LOGLEVEL_ERROR, "m_SendData.SetData() Failed. sendCommand.size() =" + std::to_string(text.size()));
      break;
    }
    unsigned written = 0;
    if (!m_server->Send(m_sendData, &written) || written == 0) {
      RCVLOG(BNT_LOGLEVEL_ERROR, "SendResults(): Send Pipe Failed.");
      Disconnect();
      ResetStatus();
      RCVLOG(BNT_LOGLEVEL_TRACE, "SendResults(): End.(Send Error))");
      break;
    }
    std::string answer;
    if (!ReceiveText(&answer)) {
      RCVLOG(BNT_LOGLEVEL_ERROR, "SendResults(): Receive Pipe Failed.");
      Disconnect();
      ResetStatus();
      RCVLOG(BNT_LOGLEVEL_TRACE, "SendResults(): End.(Receive Error)");
      break;
    }
    CBntMessage reply;
    if (!reply.DeserializeReply(answer, m_xml)) {
      RCVLOG(BNT_LOGLEVEL_ERROR, "SendResults(): DeserializeReply Failed.");
      // The connection is kept but the remaining results are given up: kConnected accepts a new
      // start message, which clears them.
      ChangeStatus(kConnected);
      RCVLOG(BNT_LOGLEVEL_TRACE, "SendResults(): End.(Deserialize Error)");
      break;
    }
    // A client that answers anything but "ok" stops the sending in the same way.
    if (reply.GetReplyResult() != BNT_MESSAGE_RETURN_OK) {
      RCVLOG(BNT_LOGLEVEL_INFO, "SendResults(): Received NG Reply.");
      ChangeStatus(kConnected);
      RCVLOG(BNT_LOGLEVEL_TRACE, "SendResults(): End.(Reply NG))");
      break;
    }
    if (last) break;
  }
  if (last) ChangeStatus(kConnected);
  RCVLOG(BNT_LOGLEVEL_TRACE, "SendResults(): End.");
}
