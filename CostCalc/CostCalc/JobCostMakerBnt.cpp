// The job-cost maker's conversation with the background task over the application's pipe pair:
// a request start, one "get" per printer and a request end, each acknowledged; then one result
// per printer, each answered, until the one marked last. Everything runs on the caller's thread.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ActionLogWriter.h"
#include "CBnt.h"
#include "CBntMessage.h"
#include "CCommonBNTUtility.h"
#include "CNamedPipeClient.h"
#include "CommonXmlPxd.h"
#include "CostCalcProgress.h"
#include "JobCostMaker.h"
#include "MacUtility.h"

namespace {

constexpr unsigned kPipeBufferBytes = 2048;
constexpr int kPipeOpenRetries = 10;
// Ten minutes, given to the pipe client for both of its time-outs.
constexpr unsigned kPipeTimeoutMs = 600000;
// A task this core started is given time to finish its own logging before it is told to end.
constexpr unsigned kEndDelayMs = 3000;
// Receive failures that may be passing; retried this often, and only while the task still runs.
constexpr int kReceiveRetries = 10;
constexpr unsigned kEndProbePauseMs = 100;
// Compared by value before any time is measured, so it is never taken as a length in milliseconds.
constexpr unsigned kNoTimeLimit = static_cast<unsigned>(-1);

// A fixed-size text field of a printer record, which need not be terminated.
template <size_t N>
std::string Field(const char (&text)[N]) {
  // A field of 16 characters with no terminator yields all 16 and reads nothing beyond them; a
  // shorter text ends at its terminator.
  return std::string(text, strnlen(text, N));
}

// The XML access object of one operation, deleted when the operation returns.
struct ScopedXml {
  CCommonXmlPxd* xml = nullptr;
  ScopedXml() {
    // Null is the one sign of failure: callers test it, and the destructor then has nothing to
    // delete.
    if (!CCommonBNTUtility::CreateXmlPxd(&xml)) xml = nullptr;
  }
  ~ScopedXml() {
    if (xml) CCommonBNTUtility::DeleteXmlPxd(xml);
  }
  // A copy would delete the same object a second time.
  ScopedXml(const ScopedXml&) = delete;
  ScopedXml& operator=(const ScopedXml&) = delete;
};

bool IsSuccess(BNT_MESSAGE_RESULT result) {
  return result == BNT_MESSAGE_RESULT_SUCCESS_NONE || result == BNT_MESSAGE_RESULT_SUCCESS_NEW;
}

}  // namespace

// Returns 0 with the pipe left open, and RecvJobLog must then fetch the results. On a negative
// result after the pipe names were read, the conversation has already been ended here. A count of
// 0 is accepted, even with a null list.
int CJobCostMaker::ReqJobLog(const tagPRINTER_INFO_t* printers, int count) {
  if (count < 0 || (count > 0 && !printers)) {
    CORE_LOG_ERROR(-1, "invalid printer list.");
    return -1;
  }
  // SendBntCommand takes the length of the printer array from this member, so it must be set
  // before the call.
  m_requestedCount = count;
  m_requestResults.clear();
  // Each printer is entered before anything is sent, because RecvBntCommand records results only
  // for ids already in the map. Records with the same id share one entry.
  for (int i = 0; i < count; ++i) m_requestResults[Field(printers[i].printerId)] = BNT_MESSAGE_RESULT_UNEXECUTE;

  ScopedXml scoped;
  if (!scoped.xml || !ReadBntPipeNames(scoped.xml)) {
    CORE_LOG_ERROR(-2, "the background task's pipe names cannot be read.");
    return -2;
  }
  int result = -1;
  if (ConnectBntModule() == 0 && JobLogRequest(BNTCOMMAND_TYPE_REQUEST_START, nullptr, scoped.xml)) {
    result = SendBntCommand(printers, scoped.xml);
    if (result >= 0) {
      if (JobLogRequest(BNTCOMMAND_TYPE_REQUEST_END, nullptr, scoped.xml) &&
          JobLogRequest(BNTCOMMAND_TYPE_REQUEST_RESULT, nullptr, scoped.xml))
        return result;  // the pipe stays open for RecvJobLog
      result = -1;
    }
  }
  DisconnectBntModule(scoped.xml, 0);
  // Cleared only after the disconnect, which reads it to decide whether the task has to be ended.
  m_startedBnt = false;
  return result;
}

bool CJobCostMaker::ReadBntPipeNames(CCommonXmlPxd* xml) {
  std::string taskIn, taskOut;
  if (!xml || !xml->GetBNTPipeName(&taskIn, &taskOut, true)) return false;
  // The names are given from the task's side, so they cross over: what the task writes is read
  // here, and what it reads is written here.
  m_readPipeName = taskOut;
  m_writePipeName = taskIn;
  return true;
}

int CJobCostMaker::ConnectBntModule() {
  bool wasRunning = false;
  const int opened = m_bnt->Open(&wasRunning);
  if (opened != 0) {
    CORE_LOG_ERROR(opened, "the background task can be neither found nor started.");
    return opened;
  }
  // Recorded before the pipe is tried, so that a task started here is still treated as ours by the
  // disconnect in ReqJobLog when the pipe fails.
  m_startedBnt = !wasRunning;
  if (CreatePipe() && ConnectPipe()) return 0;
  CORE_LOG_ERROR(-1, "the background task's pipe cannot be connected.");
  ClosePipe();
  return -1;
}

// True only when the task acknowledged the request with OK. A kind other than the three handled
// here sends nothing and gives false.
bool CJobCostMaker::JobLogRequest(BNTCOMMAND_TYPE kind, const char*, CCommonXmlPxd* xml) {
  if (!IsPipeConnected()) return false;
  CBntMessage message;
  switch (kind) {
    case BNTCOMMAND_TYPE_REQUEST_START:
      message.SetMessageType(BNT_MESSAGE_TYPE_REQUEST_START);
      message.SetIsReply(true);
      break;
    case BNTCOMMAND_TYPE_REQUEST_END:
      message.SetMessageType(BNT_MESSAGE_TYPE_REQUEST_END);
      message.SetIsReply(false);
      break;
    case BNTCOMMAND_TYPE_REQUEST_RESULT:
      message.SetMessageType(BNT_MESSAGE_TYPE_REQUEST_RESULT);
      message.SetIsReply(false);
      break;
    default:
      return false;
  }
  message.SetMessagePriority(BNT_MESSAGE_PRIORITY_HIGH);
  std::string text;
  if (!message.Serialize(&text, xml)) return false;
  BNT_MESSAGE_RETURN reply = BNT_MESSAGE_RETURN_NONE;
  std::string param;
  return SendBntCommandAndReceiveReply(text, &reply, &param, xml) == 0;
}

// Stops at the first printer whose request is not acknowledged; the later ones are not sent, and
// ReqJobLog then ends the conversation.
int CJobCostMaker::SendBntCommand(const tagPRINTER_INFO_t* printers, CCommonXmlPxd* xml) {
  if (!IsPipeConnected()) return -1;
  for (int i = 0; i < m_requestedCount; ++i) {
    const tagPRINTER_INFO_t& printer = printers[i];
    CBntMessage message(BNT_MESSAGE_TYPE_GET, true);
    message.SetMessagePriority(BNT_MESSAGE_PRIORITY_HIGH);
    message.SetPrinterId(Field(printer.printerId));
    message.SetIfTypeString(Field(printer.connectionIF));
    message.SetPrinterPort(Field(printer.portName));
    message.SetAuthInfo(Field(printer.password));
    message.SetLocationId(printer.locationId);
    message.SetNicIndex(printer.nicIndex);
    std::string text;
    if (!message.Serialize(&text, xml)) {
      CORE_LOG_ERROR(-1, "RequestGetJobLog command serialization failed.");
      return -1;
    }
    BNT_MESSAGE_RETURN reply = BNT_MESSAGE_RETURN_NONE;
    std::string param;
    const int result = SendBntCommandAndReceiveReply(text, &reply, &param, xml);
    if (result != 0) return result;
  }
  return 0;
}

// One message out, one answer in. -1: nothing was sent, -2: no answer came, -3: the answer could
// not be read, -4: the task answered something other than OK. The two outputs are filled in only
// once an answer has been read, which includes the -4 case.
int CJobCostMaker::SendBntCommandAndReceiveReply(const std::string& text, BNT_MESSAGE_RETURN* replyResult,
                                                 std::string* replyParam, CCommonXmlPxd* xml) {
  if (text.empty() || !SendText(text)) return -1;
  std::string received;
  if (!ReceiveText(&received)) return -2;
  CBntMessage reply;
  if (!reply.DeserializeReply(received, xml)) return -3;
  if (replyResult) *replyResult = reply.GetReplyResult();
  if (replyParam) *replyParam = reply.GetReplyParam();
  return reply.GetReplyResult() == BNT_MESSAGE_RETURN_OK ? 0 : -4;
}

int CJobCostMaker::RecvJobLog(bool* ipChanged) {
  ScopedXml scoped;
  if (!scoped.xml) {
    // The pipe was left open by ReqJobLog and must not outlive this call. m_startedBnt is kept, so
    // WaitForEndOfBnt can still end the task.
    ClosePipe();
    return -1;
  }
  const int result = RecvBntCommand(ipChanged, scoped.xml);
  DisconnectBntModule(scoped.xml, 0);
  m_startedBnt = false;
  return result;
}

// A failed printer does not stop the loop: overall turns to -2 and stays there while the remaining
// results are read. -1 means that the conversation itself broke off. The result is 0 only when
// every message reported success.
int CJobCostMaker::RecvBntCommand(bool* ipChanged, CCommonXmlPxd* xml) {
  if (!IsPipeConnected()) return -1;
  int overall = 0;
  int retries = 0;
  for (;;) {
    std::string text;
    if (!ReceiveText(&text)) {
      const PIPE_RESULT failure = m_pipe->GetResult();
      const bool passing = failure == PIPE_RESULT_SUCCESS || failure == -3 || failure == -11;
      // A task that is gone sends nothing more: waiting on would only wait out the time-out.
      if (passing && retries < kReceiveRetries && CCommonBNTUtility::IsRunningBNT()) {
        ++retries;
        continue;
      }
      CORE_LOG_ERROR(failure, "receiving a result from the background task failed.");
      return -1;
    }
    // The limit applies to failures in a row: ten are retried, the eleventh gives up, and any
    // message received starts the count again.
    retries = 0;
    CBntMessage message;
    if (!message.DeserializeResult(text, xml)) overall = -2;
    const BNT_MESSAGE_RESULT result = message.GetMessageResult();
    auto entry = m_requestResults.find(message.GetPrinterId());
    // An id that was not requested is passed over. A result of NONE is stored as a failure, so
    // that GetFailedPrintersToGetJobLog lists that printer.
    if (entry != m_requestResults.end())
      entry->second = result == BNT_MESSAGE_RESULT_NONE ? BNT_MESSAGE_RESULT_FAILURE : result;
    if (!IsSuccess(result)) overall = -2;
    const bool last = message.IsLastResult();
    if (ipChanged) *ipChanged = message.IsIpChanged();

    // The last result is answered too, before the loop is left; a failed answer gives -1 even when
    // all results have arrived.
    CBntMessage reply(BNT_MESSAGE_TYPE_REPLY, false);
    reply.SetReplyResult(BNT_MESSAGE_RETURN_OK);
    std::string answer;
    if (!reply.Serialize(&answer, xml) || !SendText(answer)) return -1;
    if (last) return overall;
  }
}

// A live connection is reused. After a failed attempt the client is discarded, so the next call
// builds a new one.
bool CJobCostMaker::EnsurePipeConnected() {
  if (IsPipeConnected() || (CreatePipe() && ConnectPipe())) return true;
  ClosePipe();
  return false;
}

bool CJobCostMaker::DisconnectBntModule(CCommonXmlPxd* xml, unsigned) {
  // A task that was already running belongs to someone else as well: only the pipe is closed, and
  // the task goes on.
  if (!m_startedBnt) {
    ClosePipe();
    return true;
  }
  if (!EnsurePipeConnected()) return false;
  // Blocks the calling thread for three seconds.
  Sleep(kEndDelayMs);
  const int answered = SendStopBntCommand(xml);
  // Also when "end" could not be sent: no conversation is left half open.
  m_bnt->Close();
  ClosePipe();
  return answered == 0;
}

// "End" is acknowledged like any other request, so the result codes are those of
// SendBntCommandAndReceiveReply, with -1 also for a message that could not be serialized.
int CJobCostMaker::SendStopBntCommand(CCommonXmlPxd* xml) {
  CBntMessage end(BNT_MESSAGE_TYPE_END, false);
  end.SetMessagePriority(BNT_MESSAGE_PRIORITY_NORMAL);
  std::string text;
  if (!end.Serialize(&text, xml)) return -1;
  BNT_MESSAGE_RETURN reply = BNT_MESSAGE_RETURN_NONE;
  std::string param;
  return SendBntCommandAndReceiveReply(text, &reply, &param, xml);
}

bool CJobCostMaker::WaitForEndOfBnt(CCommonXmlPxd* xml, unsigned timeoutMs) {
  if (m_startedBnt) return DisconnectBntModule(xml, timeoutMs);
  if (!CCommonBNTUtility::IsRunningBNT(0)) return true;
  // The outcome is not needed, because the loop below watches the task itself.
  if (EnsurePipeConnected()) SendStopBntCommand(xml);
  ClosePipe();
  using Clock = std::chrono::steady_clock;
  // A steady clock, so that setting the system time neither shortens nor stretches the wait. Time
  // spent on the request above is not counted.
  const auto start = Clock::now();
  while (CCommonBNTUtility::IsRunningBNT(100)) {
    // Tested only after a probe has found the task running, so a time-out of 0 still returns true
    // when the task is already gone.
    if (timeoutMs != kNoTimeLimit && Clock::now() - start >= std::chrono::milliseconds(timeoutMs)) return false;
    if (costcalcprogress::IsCanceled()) return false;
    Sleep(kEndProbePauseMs);
  }
  return true;
}

// Returns the number of ids, in the map's sorted order, or -1 when memory runs out. The caller
// passes the list and that number to ReleaseFailedPrintersToGetJobLog. With 0 or -1 the caller's
// list is left as it was.
int CJobCostMaker::GetFailedPrintersToGetJobLog(char**& list) {
  std::vector<const std::string*> failed;
  for (const auto& [id, result] : m_requestResults)
    if (result >= BNT_MESSAGE_RESULT_FAILURE) failed.push_back(&id);
  if (failed.empty()) return 0;
  // The array and its strings come from the C allocator because the release function gives them
  // back with free.
  auto** copies = static_cast<char**>(std::calloc(failed.size(), sizeof(char*)));
  if (!copies) return -1;
  for (size_t i = 0; i < failed.size(); ++i) {
    copies[i] = strdup(failed[i]->c_str());
    if (!copies[i]) {
      // Only the copies made so far are freed: when the third fails, i is 2, and entries 0 and 1
      // go together with the array.
      ReleaseFailedPrintersToGetJobLog(copies, static_cast<int>(i));
      return -1;
    }
  }
  list = copies;
  return static_cast<int>(failed.size());
}

void CJobCostMaker::ReleaseFailedPrintersToGetJobLog(char**& list, int count) {
  if (!list) return;
  for (int i = 0; i < count; ++i) std::free(list[i]);
  std::free(list);
  // Clearing the caller's pointer makes a second release return at once.
  list = nullptr;
}

// ---- the pipe ----------------------------------------------------------------------------------

bool CJobCostMaker::CreatePipe() {
  // An existing client is kept even when it is not connected; ConnectPipe then opens it again.
  if (m_pipe) return true;
  if (m_pipeFactory) {
    m_pipe = m_pipeFactory(m_readPipeName, m_writePipeName);
  } else {
    // With nothrow, a failed allocation leaves m_pipe null. That shows up in ConnectPipe, as does
    // a factory that returns nothing, since this method returns true either way.
    m_pipe.reset(new (std::nothrow) CNamedPipeClient(m_readPipeName.c_str(), m_writePipeName.c_str(), true,
                                                     kPipeOpenRetries, kPipeBufferBytes, kPipeBufferBytes,
                                                     reinterpret_cast<void*>(-1), kPipeTimeoutMs, kPipeTimeoutMs));
  }
  m_receiveData.AllocateData(kPipeBufferBytes);
  m_sendData.AllocateData(kPipeBufferBytes);
  return true;
}

bool CJobCostMaker::ConnectPipe() { return m_pipe && m_pipe->Open() && m_pipe->Connect(); }

// Does nothing without a client, so error paths and the destructor can call it whatever state the
// pipe is in.
void CJobCostMaker::ClosePipe() {
  if (!m_pipe) return;
  m_pipe->Close();
  m_pipe.reset();
  m_receiveData.FreeData();
  m_sendData.FreeData();
}

bool CJobCostMaker::IsPipeConnected() const { return m_pipe && m_pipe->IsConnected(); }

bool CJobCostMaker::SendText(const std::string& text) {
  if (!m_pipe ||
      !m_sendData.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size())))
    return false;
  unsigned written = 0;
  // A send that reports success but wrote no bytes counts as failed.
  return m_pipe->Send(m_sendData, &written) && written > 0;
}

bool CJobCostMaker::ReceiveText(std::string* text) {
  if (!m_pipe || !m_pipe->Receive(&m_receiveData)) return false;
  // The length comes from the received byte count, so the data needs no terminator. The text is
  // copied out because the next message reuses the same buffer.
  text->assign(reinterpret_cast<const char*>(m_receiveData.GetData()), m_receiveData.GetNumberOfEffectiveBytes());
  return true;
}
