/*
 * Carries requests to the background task over a pair of pipes and holds the events that pace the
 * service loop. A request is serialised from a CBntMessage to text, copied into m_sendData, sent,
 * and answered by one reply read into m_receiveData. CreatePipe and ConnectPipe must come before a
 * request, and ClosePipe drops the client together with both buffers. The timer thread works
 * through m_timer and the tick event, so it has to end before the events are closed. The event
 * handles are shared with the thread that posts a stop, hence the mutex and the atomics.
 */
#include "CCMServiceCom.h"

#include <climits>
#include <new>

#include "BntMessage.h"
#include "CCommonBNTUtility.h"
#include "CCommonPrinterInfo.h"
#include "CCommonUtility.h"
#include "CMServiceLogLine.h"
#include "CMServiceWaits.h"
#include "CMServiceXml.h"
#include "CNamedPipeClient.h"
#include "CommonXmlPxd.h"
#include "Win32Handles.h"

namespace {

constexpr unsigned kCode = 666;
constexpr int kOpenRetries = 10;
constexpr const char* kDefaultInboundName = "cms2bntIn";
constexpr const char* kDefaultOutboundName = "cms2bntOut";

#define COMLOG(level, message) CMSLOG(CMSERVICE_LOGOWNER_SERVICECOM, kCode, (level), (message))
#define COMLOG0(level, message) CMSLOG(CMSERVICE_LOGOWNER_SERVICECOM, 0, (level), (message))
#define SVCLOG(level, message) CMSLOG(CMSERVICE_LOGOWNER_SERVICE, kCode, (level), (message))

// The serial number serves as the printer's id in requests; CCMServiceMain::ReadPrinterList has
// put the MAC address there by then.
std::string PrinterId(const CCommonPrinterInfo& printer) {
  std::string id;
  printer.GetSerialNumber(&id);
  return id;
}

}  // namespace

// The wait on the stop event doubles as the interval: a time-out means one interval has passed and
// a tick is due, any other result ends the thread. The tick event resets itself and holds one
// signal at most, so with a 60 s interval and a pass of 150 s the two ticks that fall due
// meanwhile start one further pass, not two.
unsigned CMServiceTimerThread(void* timerBlock) {
  auto* timer = static_cast<tagCMSERVICE_TIMER_t*>(timerBlock);
  if (!timer) return 0;
  // Each wait follows the last directly, so ticks keep their rhythm however long a pass takes.
  while (WaitForSingleObject(timer->stopEvent, timer->intervalMs) == WAIT_TIMEOUT) SetEvent(timer->tickEvent);
  return 0;
}

// The pipe event starts as the all-ones handle value, INVALID_HANDLE_VALUE, and is handed to the
// pipe client like that. The task starter is allocated without throwing, so m_bnt can be null and
// its users test it.
CCMServiceCom::CCMServiceCom(unsigned bntCloseWaitMs)
    : m_pipeEvent(reinterpret_cast<void*>(~static_cast<uintptr_t>(0))),
      m_bnt(new (std::nothrow) CBnt(bntCloseWaitMs, true)) {}

// The order matters: the timer thread signals the tick event, so it is joined before DeleteEvent
// closes that handle. DeleteEvent also drops the pipe client, so this end is gone before the wait
// for the task begins.
CCMServiceCom::~CCMServiceCom() {
  StopBaseTickTimer();
  DeleteEvent();
  m_bnt.reset();  // waits, within its bound, for a task started here
  m_receiveData.FreeData();
  m_sendData.FreeData();
  m_pipe.reset();
}

// ---- events and status --------------------------------------------------------------------------

bool CCMServiceCom::CreateEvent() {
  // Both handles are made before either is stored, so a failure leaves the members as they were.
  // The events reset themselves: a signal set before anyone waits is kept, and one wait uses it
  // up.
  std::lock_guard lock(m_eventMutex);
  void* stop = ::CreateEvent(nullptr, false, false, nullptr);
  if (!stop) {
    COMLOG('e', "CreateEvent()");
    return false;
  }
  void* tick = ::CreateEvent(nullptr, false, false, nullptr);
  if (!tick) {
    CloseHandle(stop);
    COMLOG('e', "CreateEvent()");
    return false;
  }
  m_events[kStopEvent] = stop;
  m_events[kTickEvent] = tick;
  return true;
}

// Each handle is swapped for null under the lock that SendEvent takes, so a stop posted from
// another thread either signals a live event or finds null and fails.
void CCMServiceCom::DeleteEvent() {
  {
    std::lock_guard lock(m_eventMutex);
    for (auto& event : m_events) CloseHandle(event.exchange(nullptr));
  }
  m_pipe.reset();
  // While the timer thread exists it still waits on this event, and StopBaseTickTimer closes it
  // after the join.
  if (!m_timerThread) {
    CloseHandle(m_timer.stopEvent);
    m_timer.stopEvent = nullptr;
  }
}

int CCMServiceCom::WaitEvent() {
  void* handles[2] = {m_events[kStopEvent], m_events[kTickEvent]};
  if (!handles[0] || !handles[1]) return -1;
  // With both events signalled the wait returns the lowest index, so a stop wins over a tick. A
  // failed wait returns a value far above 1 and becomes -1.
  const unsigned result = WaitForMultipleObjects(2, handles, false, INFINITE);
  return result <= 1 ? static_cast<int>(result) : -1;
}

// The lock is held across the lookup and SetEvent so that DeleteEvent can't close the handle
// between the two. An index above 1 is treated like a missing event.
bool CCMServiceCom::SendEvent(uint32_t index) {
  std::lock_guard lock(m_eventMutex);
  void* event = index < 2 ? m_events[index].load() : nullptr;
  if (!event || !SetEvent(event)) {
    COMLOG('e', "SendEvent()");
    return false;
  }
  return true;
}

bool CCMServiceCom::SetServiceStatus(uint32_t state) {
  const bool starting = state == SERVICE_START_PENDING;
  // The values follow the field order of tagSERVICE_STATUS: own-process service type 16, the
  // state, stop as the accepted control, two zero exit codes, then check point and wait hint. Only
  // a pending start reports progress, with check point 1 and a hint of 1000 ms.
  const tagSERVICE_STATUS status{16, state, 1, 0, 0, starting ? 1u : 0u, starting ? 1000u : 0u};
  return ::SetServiceStatus(m_statusHandle, &status) == 1;
}

// ---- the background task ------------------------------------------------------------------------

bool CCMServiceCom::SettleAgentPipeNames(std::string* inboundPath, std::string* outboundPath) {
  if (XmlPxdPtr xml = NewXmlPxd(); xml && xml->GetBNTPipeName(inboundPath, outboundPath, false)) return true;
  // The two fallback names are settled independently. One that can't be made is cleared, so an
  // empty path marks the missing side while the other stays usable by the caller.
  bool ok = true;
  if (!CCommonUtility::CreatePipeName(kDefaultOutboundName, outboundPath)) {
    outboundPath->clear();
    ok = false;
  }
  if (!CCommonUtility::CreatePipeName(kDefaultInboundName, inboundPath)) {
    inboundPath->clear();
    ok = false;
  }
  return ok;
}

// The paths are settled again on each call, then the task is opened, and only then is the pipe
// connected, since the task is the other end. Results 0 and 1 leave the pipe connected for the
// caller; -1 means the task was opened but couldn't be reached, and the client has been dropped.
int CCMServiceCom::StartBNT() {
  COMLOG('t', "StartBNT() Started.");
  if (!SettleAgentPipeNames(&m_inboundPipePath, &m_outboundPipePath)) {
    COMLOG('e', "CreatePipeName() failed.");
    return 2;
  }
  bool alreadyRunning = false;
  if (!m_bnt || m_bnt->Open(&alreadyRunning) != 0) {
    COMLOG('t', "StartBNT() End");
    return 2;
  }
  if (!CreatePipe() || !ConnectPipe()) {
    ClosePipe();
    return -1;
  }
  COMLOG('t', "StartBNT() End");
  return alreadyRunning ? 1 : 0;
}

// Gives true when the task took the end command or its pipes no longer accept a client, and false
// when it couldn't be reached or didn't confirm. The service calls it a second time after a false.
bool CCMServiceCom::StopBNT() {
  COMLOG0('t', "StopBNT()");
  // The paths are still empty when a stop arrives before the first StartBNT, yet a task may be
  // running from elsewhere.
  if (m_inboundPipePath.empty() || m_outboundPipePath.empty())
    SettleAgentPipeNames(&m_inboundPipePath, &m_outboundPipePath);
  // A pipe pair that takes no client is read as a task that has already gone, so no command is
  // sent and only the starter is closed.
  if (!CCommonBNTUtility::IsBNTPipeAcceptable(m_inboundPipePath, m_outboundPipePath)) {
    COMLOG0('w', "IsBNTPipeAcceptable( ALREADY )");
    if (m_bnt) m_bnt->Close();
    return true;
  }
  if (!CreatePipe() || !ConnectPipe()) {
    ClosePipe();
    // A task started here that cannot be reached is ended all the same.
    if (m_bnt) m_bnt->CloseEndingNow();
    return false;
  }
  bool result = false;
  XmlPxdPtr xml = NewXmlPxd();
  std::string text;
  const CBntMessage end(BNT_MESSAGE_TYPE_END, false);
  if (xml && end.Serialize(&text, xml.get())) {
    int replyResult = -1;
    std::string replyParam;
    if (SendBntCommandAndReceiveReply(text, &replyResult, &replyParam, xml.get()) == 0) {
      COMLOG0('i', "SendBntCommandAndReceiveReply() Send StopCmd Success.");
      result = true;
    } else {
      COMLOG('e', "SendBntCommandAndReceiveReply() Send StopCmd Failed.");
    }
  }
  xml.reset();
  // A task that took "end" finishes its running fetches, within the bound; one that did not is
  // ended at once.
  if (m_bnt) result ? m_bnt->Close() : m_bnt->CloseEndingNow();
  ClosePipe();
  return result;
}

// ---- the pipe -----------------------------------------------------------------------------------

bool CCMServiceCom::CreatePipe() {
  // An existing client is kept with the paths it was made with. Newly settled paths take effect
  // only after ClosePipe.
  if (m_pipe) return true;
  const unsigned waitMs = ShortenedWaitMs("ZARVET_AGENT_PIPE_WAIT_MS", kAgentPipeWaitMs);
  try {
    m_pipe.reset(new (std::nothrow) CNamedPipeClient(m_outboundPipePath.c_str(), m_inboundPipePath.c_str(), true,
                                                     kOpenRetries, kPipeBufferBytes, kPipeBufferBytes, m_pipeEvent,
                                                     waitMs, waitMs));
  } catch (...) {
    return false;
  }
  // Both buffers have the size given to the pipe, 2048 bytes, which caps the length of a
  // serialised command.
  m_receiveData.AllocateData(kPipeBufferBytes);
  m_sendData.AllocateData(kPipeBufferBytes);
  return true;
}

bool CCMServiceCom::ConnectPipe() {
  // The client can be null even after CreatePipe, because its allocation reports lack of memory by
  // null and not by an exception.
  if (!m_pipe) {
    COMLOG('e', "ConnectPipe() Pipe Is NULL.");
    return false;
  }
  return m_pipe->Open() && m_pipe->Connect();
}

// Without a client this does nothing, so callers may use it on paths where the pipe was perhaps
// not created. The buffers go too, and CreatePipe allocates them again.
void CCMServiceCom::ClosePipe() {
  if (!m_pipe) return;
  COMLOG('d', "CCMServiceCom::ClosePipe()");
  m_pipe->Close();
  m_pipe.reset();
  m_receiveData.FreeData();
  m_sendData.FreeData();
}

bool CCMServiceCom::IsPipeConnected() const { return m_pipe && m_pipe->IsConnected(); }

int CCMServiceCom::GetPipeResult() const { return m_pipe ? static_cast<int>(m_pipe->GetResult()) : INT_MIN; }

// ---- requests -----------------------------------------------------------------------------------

int CCMServiceCom::SendBntCommandAndReceiveReply(const std::string& command, int* replyResult,
                                                 std::string* replyParam, CCommonXmlPxd* xml) {
  // This test also guarantees that m_pipe is set for the Send and Receive below. The two output
  // values are written only once a reply has been parsed: results -1 to -3 leave them as the
  // caller set them, while 0 and -4 fill them in.
  if (!IsPipeConnected()) {
    SVCLOG('e', "SendBntCommandAndReceiveReply() Not Connected.");
    return -1;
  }
  if (command.empty()) {
    SVCLOG('e', "SendBntCommandAndReceiveReply() Send failed(0 byte).");
    return -1;
  }
  // A command longer than the buffer is not sent; nothing of an earlier one goes in its place.
  const bool fits = m_sendData.SetData(reinterpret_cast<const unsigned char*>(command.data()),
                                       static_cast<unsigned>(command.size()));
  SVCLOG('t', "SendBntCommandAndReceiveReply() Try Send.");
  unsigned written = 0;
  // A send that reports success but wrote 0 bytes counts as failed, since waiting for a reply to
  // it would be pointless.
  if (!fits || !m_pipe->Send(m_sendData, &written) || written == 0) {
    SVCLOG('e', "SendBntCommandAndReceiveReply() Send failed. Result=" + std::to_string(GetPipeResult()));
    return -1;
  }
  SVCLOG('t', "SendBntCommandAndReceiveReply() Try Receive Reply.");
  if (!m_pipe->Receive(&m_receiveData)) {
    SVCLOG('e', "SendBntCommandAndReceiveReply() Receive Reply failed. Result=" + std::to_string(GetPipeResult()));
    return -2;
  }
  // The text is cut to the number of bytes received; the buffer itself is larger and is reused
  // from one reply to the next.
  const std::string text(reinterpret_cast<const char*>(m_receiveData.GetData()),
                         m_receiveData.GetNumberOfEffectiveBytes());
  CBntMessage reply;
  if (!reply.DeserializeReply(text, xml)) {
    SVCLOG('e', "SendBntCommandAndReceiveReply() Parse Replied Message Failed.");
    return -3;
  }
  SVCLOG('i', "SendBntCommandAndReceiveReply() Parse Replied Message Success.");
  if (replyResult) *replyResult = reply.GetReplyResult();
  if (replyParam) *replyParam = reply.GetReplyParam();
  if (reply.GetReplyResult() != BNT_MESSAGE_RETURN_OK) {
    SVCLOG('e', "SendBntCommandAndReceiveReply() Received NG Reply.");
    return -4;
  }
  SVCLOG('i', "SendBntCommandAndReceiveReply() Received OK Reply.");
  return 0;
}

// Reduces the exchange to yes or no: a failed send, a missing or unreadable reply and an NG reply
// all give false, and the details are only in the log.
bool CCMServiceCom::SendRequest(const std::string& text, const char* what, CCommonXmlPxd* xml) {
  int replyResult = -1;
  std::string replyParam;
  const std::string line = std::string("SendBntCommandAndReceiveReply() Send ") + what;
  if (SendBntCommandAndReceiveReply(text, &replyResult, &replyParam, xml) == 0) {
    COMLOG0('i', line + " Success.");
    return true;
  }
  COMLOG('e', line + " Failed.");
  return false;
}

// A mark names no printer; it only brackets the job-log requests between a start and an end. There
// is one exit, so the closing trace line is written on failure as well.
bool CCMServiceCom::SendRequestMark(BNT_MESSAGE_TYPE type, const char* name, const char* what, CCommonXmlPxd* xml) {
  COMLOG('t', std::string(name) + " Started.");
  bool result = false;
  if (!IsPipeConnected()) {
    SVCLOG('e', "RequestGetJobLog() Not Connected.");
  } else {
    CBntMessage mark(type, false);
    mark.SetMessagePriority(BNT_MESSAGE_PRIORITY_NORMAL);
    std::string text;
    if (!mark.Serialize(&text, xml))
      SVCLOG('e', "RequestGetJobLog() Command Serialize Failed.");
    else
      result = SendRequest(text, what, xml);
  }
  COMLOG('t', std::string(name) + " End.");
  return result;
}

bool CCMServiceCom::StartRequestGetJobLog(CCommonXmlPxd* xml) {
  return SendRequestMark(BNT_MESSAGE_TYPE_REQUEST_START, "StartRequestGetJobLog()", "RequestGetJobLogStart", xml);
}

bool CCMServiceCom::RequestGetJobLog(const CCommonPrinterInfo* printer, CCommonXmlPxd* xml) {
  COMLOG('t', "RequestGetJobLog() Started.");
  bool result = false;
  // A null printer is refused here under the same log line as a missing connection.
  if (!IsPipeConnected() || !printer) {
    SVCLOG('e', "RequestGetJobLog() Not Connected.");
  } else {
    std::string portType, port, authInfo;
    const std::string id = PrinterId(*printer);
    printer->GetPortType(&portType);
    printer->GetPortNumber(&port);
    printer->GetAuthInfo(&authInfo);
    COMLOG('d', "PrinterID:" + id);
    COMLOG('d', "PortType:" + portType);
    COMLOG('d', "PortNumber:" + port);
    COMLOG('d', "AuthInfo:" + id);  // the authentication information itself is never logged
    CBntMessage get(BNT_MESSAGE_TYPE_GET, false);
    get.SetMessagePriority(BNT_MESSAGE_PRIORITY_NORMAL);
    get.SetPrinterId(id);
    get.SetIfTypeString(portType);
    get.SetPrinterPort(port);
    get.SetAuthInfo(authInfo);
    get.SetLocationId(printer->GetLocationId());
    get.SetNicIndex(printer->GetNicIndex());
    std::string text;
    if (!get.Serialize(&text, xml)) {
      SVCLOG('e', "RequestGetJobLog() Command Serialize Failed.");
    } else {
      SVCLOG('i', "RequestGetJobLog() Command Serialize Succeeded.");
      result = SendRequest(text, "RequestGetJobLog", xml);
    }
  }
  COMLOG('t', "RequestGetJobLog() End.");
  return result;
}

bool CCMServiceCom::EndRequestGetJobLog(CCommonXmlPxd* xml) {
  return SendRequestMark(BNT_MESSAGE_TYPE_REQUEST_END, "EndRequestGetJobLog()", "RequestGetJobLogEnd", xml);
}

bool CCMServiceCom::RequestScheduledExport(const CCommonPrinterInfo* printers, CCommonXmlPxd* xml) {
  COMLOG('t', "RequestScheduledExport() Started.");
  bool result = false;
  if (!IsPipeConnected()) {
    SVCLOG('e', "RequestScheduledExport() Not Connected.");
  } else {
    // Ids are joined with commas, in list order: "A1" and "B2" give "A1,B2". The comma depends on
    // the text so far, so an empty first id adds none, while an empty one between those two gives
    // "A1,,B2". The whole request has to fit the send buffer, which bounds how many printers it
    // can name.
    std::string ids;
    for (const CCommonPrinterInfo* p = printers; p; p = p->GetNextPrinterInfo())
      ids += (ids.empty() ? "" : ",") + PrinterId(*p);
    CBntMessage request(BNT_MESSAGE_TYPE_SCHEDULED_EXPORT, false);
    request.SetMessagePriority(BNT_MESSAGE_PRIORITY_NORMAL);
    request.SetPrinterId(ids);
    std::string text;
    if (!request.Serialize(&text, xml)) {
      SVCLOG('e', "RequestScheduledExport() Command Serialize Failed.");
    } else {
      SVCLOG('i', "RequestScheduledExport() Command Serialize Succeeded.");
      // The log macro casts its code to unsigned, so when no reply was read the -1 set here is
      // passed on as 4294967295.
      int replyResult = -1;
      std::string replyParam;
      result = SendBntCommandAndReceiveReply(text, &replyResult, &replyParam, xml) == 0;
      // The line carries the reply's result as its code (-1 when no reply was read).
      CMSLOG(CMSERVICE_LOGOWNER_SERVICECOM, replyResult, result ? 'i' : 'e',
             std::string("SendBntCommandAndReceiveReply() Send RequestScheduledExport ") +
                 (result ? "Success." : "Failed.") + " replyParam=" + replyParam);
    }
  }
  COMLOG('t', "RequestScheduledExport() End.");
  return result;
}

bool CCMServiceCom::ReadRegistryValue(std::string* value, uint32_t kind, bool quiet) {
  // The position in this table is the kind number, so the order must stay: the service reads kind
  // 1 for bnt_path and kind 9 for applogger_path.
  static const char* const kNames[] = {"systemsetting_path", "bnt_path",        "detch_path", "sconp_path",
                                       "rizaJoblog_path",    "rizaMedia_path",  "xmlParser_path",
                                       "admutil_path",       "install_path",    "applogger_path"};
  if (!value) return false;
  const std::string name = kind < std::size(kNames) ? kNames[kind] : "";
  if (CCommonUtility::GetRegistryValue(kRegistryKey, name, value)) return true;
  // The quiet form exists for the time before the log is set up, because the first line written
  // would fix the log's settings.
  if (!quiet) COMLOG('e', "ReadRegistryValue() failed. name=" + name);
  return false;
}

// ---- the base-tick timer ------------------------------------------------------------------------

bool CCMServiceCom::StartBaseTickTimer(uint32_t intervalMs) {
  if (m_timerThread) StopBaseTickTimer();
  // Closes a stop event left over from an earlier start whose thread could not be created.
  CloseHandle(m_timer.stopEvent);
  // The stop event is a manual-reset one and stays signalled once set. The thread gets the address
  // of m_timer itself, so the block must not change or go away until the thread is joined. The
  // tick handle is only borrowed from m_events, so CreateEvent has to come first.
  m_timer = {intervalMs, m_events[kTickEvent], ::CreateEvent(nullptr, true, false, nullptr)};
  if (!m_timer.stopEvent || !m_timer.tickEvent) return false;
  m_timerThread = _beginthreadex(nullptr, 0, &CMServiceTimerThread, &m_timer, 0, nullptr);
  if (!m_timerThread) {
    COMLOG('e', "_beginthreadex()");
    return false;
  }
  return true;
}

// Signals, joins, then closes, in that order, because the thread uses the stop event until it
// returns. A second call finds no thread and does nothing.
void CCMServiceCom::StopBaseTickTimer() {
  if (!m_timer.stopEvent || !m_timerThread) return;
  SetEvent(m_timer.stopEvent);
  WaitForSingleObject(m_timerThread, INFINITE);
  CloseHandle(m_timerThread);
  CloseHandle(m_timer.stopEvent);
  m_timerThread = nullptr;
  m_timer.stopEvent = nullptr;
}
