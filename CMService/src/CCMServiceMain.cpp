/*
 * Runs the service: settles the log, registers for control calls, loads the settings, makes a
 * first pass and then waits for stop or tick events. A pass starts the task, compares a freshly
 * read printer list with the one kept in m_printerList, asks for job logs where due, and requests
 * the export. The kept list is what remembers request times between passes. Control calls may
 * arrive from another thread; they change m_status before posting the stop event, and the loop
 * relies on that order.
 */
#include "CCMServiceMain.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "CCMLibLogger.h"
#include "CCommonBNTUtility.h"
#include "CCommonPrinterInfo.h"
#include "CCommonUtility.h"
#include "CMServiceLogLine.h"
#include "CMServiceWaits.h"
#include "CMServiceXml.h"
#include "CNamedLock.h"
#include "PrinterListLock.h"
#include "CommonXmlPxd.h"

namespace {

constexpr unsigned kCode = 666;

#define SVCLOG(level, message) CMSLOG(CMSERVICE_LOGOWNER_SERVICE, kCode, (level), (message))

// Turns a getter that fills a string pointer into one that returns the value, so that it can be
// used inside an expression.
std::string Text(void (CCommonPrinterInfo::*getter)(std::string*) const, const CCommonPrinterInfo& printer) {
  std::string value;
  (printer.*getter)(&value);
  return value;
}

std::string PrinterId(const CCommonPrinterInfo& printer) { return Text(&CCommonPrinterInfo::GetSerialNumber, printer); }

}  // namespace

CCMServiceMain::CCMServiceMain(unsigned bntCloseWaitMs) : m_com(bntCloseWaitMs) {}

// The handler is taken out first, because a control call reaching this object later would use
// members that are being destroyed.
CCMServiceMain::~CCMServiceMain() {
  UnregisterServiceCtrlHandler(this);
  DeletePrinterList(m_printerList);
}

// The ended mark is set on a failed start too, so it tells that the body has returned, not that
// the service ever ran.
void CCMServiceMain::Run() {
  m_ended = false;
  RunInternal();
  m_ended = true;
}

bool CCMServiceMain::SetStatus(uint32_t state) {
  m_status = state;
  return m_com.SetServiceStatus(state);
}

uint32_t CCMServiceMain::ServiceControlHandler(uint32_t control, uint32_t, void*, void* context) {
  auto* service = static_cast<CCMServiceMain*>(context);
  if (!service) return 120;
  switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
      // The state must change before the event is posted. The loop ignores a stop event it finds
      // in any other state, and having waited on it has already used up the signal.
      service->SetStatus(SERVICE_STOP_PENDING);
      // Before the events exist the service body posts the stop itself once they do.
      if (service->m_com.HasEvents()) service->m_com.SendEvent(CCMServiceCom::kStopEvent);
      return 0;
    case SERVICE_CONTROL_INTERROGATE:
      // Reports through m_com directly, as an enquiry must leave m_status alone.
      service->m_com.SetServiceStatus(service->m_status);
      return 0;
    default:
      SVCLOG('e', "case default");
      return 120;
  }
}

// The log takes its settings from its first line, so every line about settling them is written
// afterwards, with the settings found.
void CCMServiceMain::SettleLog() {
  std::string plugin = "molvinLogger.dll", logFile = "./CMActLog_CMS.log", level = "e";
  std::vector<std::string> failures;
  // Without a plug-in path the log file and level aren't looked up either, and the three defaults
  // above apply together.
  if (m_com.ReadRegistryValue(&plugin, 9, true)) {
    XmlPxdPtr xml = NewXmlPxd();
    std::string path, levelText;
    if (xml && xml->GetErrLogFilePath(&path)) {
      logFile = path;
    } else {
      failures.push_back("Log GetPath Error");
    }
    if (xml && xml->GetErrLogLevel(&levelText)) {
      level = levelText;
    } else {
      failures.push_back("Log GetLevel Error");
    }
  } else {
    // Puts the default back, whatever the failed read may have left in the string.
    plugin = "molvinLogger.dll";
  }
  // The folder has to exist before the log is first opened in it.
  CreateFolder(std::filesystem::path(logFile).parent_path().c_str());
  CLogging::getInstance(plugin, logFile, level);
  CCMLibLogger::getInstance()->InitLibLogger(logFile, level, "CMService", plugin.c_str());
  for (const auto& line : failures) SVCLOG('e', line);
}

void CCMServiceMain::RunInternal() {
  CCommonUtility::CheckDBSettingFile("");
  SettleLog();
  CMSLOG(CMSERVICE_LOGOWNER_SERVICE, 0, 'i', "----- CMService START -----");
  // Registration comes before the events exist, so a control call from here on may find none to
  // signal.
  RegisterEvnetHandler();
  // A stop handed over at registration is kept: the state stays "stop pending".
  uint32_t expected = SERVICE_STOPPED;
  if (m_status.compare_exchange_strong(expected, SERVICE_START_PENDING)) m_com.SetServiceStatus(SERVICE_START_PENDING);
  if (!Initialize()) {
    SVCLOG('e', "Initialize()");
    SetStatus(SERVICE_STOPPED);
    return;
  }
  // A failed exchange writes the state it found into this variable, for instance 3 after an early
  // stop, so the expected value has to be set again.
  expected = SERVICE_START_PENDING;
  if (m_status.compare_exchange_strong(expected, SERVICE_RUNNING)) {
    m_com.SetServiceStatus(SERVICE_RUNNING);
    // The first pass finishes before the timer starts, so the first tick comes a full interval
    // after it.
    RunPass('w');
  } else {
    // If the handler had already found the events and posted the stop, this second signal merges
    // with the first.
    m_com.SendEvent(CCMServiceCom::kStopEvent);  // a stop that came before the events existed
  }
  m_com.StartBaseTickTimer(m_baseTick);
  while (m_status != SERVICE_STOPPED) {
    const int event = m_com.WaitEvent();
    if (event == 0) {
      if (m_status != SERVICE_STOP_PENDING) {
        SVCLOG('e', "UnExpect System Event");
        continue;
      }
      // The timer ends first, so no further ticks are produced while the task is being stopped,
      // which can take long.
      m_com.StopBaseTickTimer();
      if (!m_com.StopBNT()) m_com.StopBNT();
      break;
    }
    if (event == 1) {
      // A tick can still be handled after a stop has set the state but before its event is posted;
      // no new pass is begun then.
      if (m_status == SERVICE_RUNNING) {
        RunPass('e');
      } else {
        SVCLOG('e', "Status UnMached");
      }
      continue;
    }
    SVCLOG('e', "UnExpect Event Recieved");
  }
  // After a normal stop the timer has already ended and this does nothing. It has to precede
  // DeleteEvent, which closes the tick event the thread signals.
  m_com.StopBaseTickTimer();
  m_com.DeleteEvent();
  DeletePrinterList(m_printerList);
  // The destructor frees the list as well, so the pointer must not keep the old address.
  m_printerList = nullptr;
  CMSLOG(CMSERVICE_LOGOWNER_SERVICE, 0, 'i', "----- CMService END -----");
  SetStatus(SERVICE_STOPPED);
}

// The steps don't depend on each other's success: a failure is logged and the next one still runs.
// The export uses the list that CheckPrinterList has just stored or, if that failed early, the one
// from the pass before.
void CCMServiceMain::RunPass(char failureLevel) {
  if (!StartBNT()) SVCLOG(failureLevel, "StartBNT() Failed.");
  if (!CheckPrinterList()) SVCLOG(failureLevel, "CheckPrinterList()");
  if (!RequestScheduledExport(m_printerList)) SVCLOG(failureLevel, "RequestScheduledExport()");
}

void CCMServiceMain::RegisterEvnetHandler() {
  std::string name;
  XmlPxdPtr xml = NewXmlPxd();
  if (!xml || !xml->GetServiceName(&name)) {
    SVCLOG('w', "RegisterEvnetHandler()");
    name = "CMService";
  }
  xml.reset();
  // A stop kept from before is delivered inside this call, while there are no events yet; it then
  // shows only in m_status, where RunInternal picks it up.
  m_com.SetServiceStatHandle(RegisterServiceCtrlHandlerEx(name.c_str(), &ServiceControlHandler, this));
}

bool CCMServiceMain::Initialize() {
  // The events come first so that a stop arriving during the rest of the set-up can already be
  // posted.
  if (!m_com.CreateEvent()) {
    SVCLOG('e', "CreateEvent()");
    return false;
  }
  if (!m_com.ReadRegistryValue(&m_bntPath, 1)) {
    SVCLOG('e', "ReadRegistryValue()");
    return false;
  }
  XmlPxdPtr xml = NewXmlPxd();
  if (!xml) {
    SVCLOG('e', "CreateXmlPxd()");
    return false;
  }
  if (!xml->GetPrinterListFilePath(&m_printerListPath)) {
    SVCLOG('e', "GetPrinterListFilePath()");
    return false;
  }
  std::string baseCycle;
  if (!xml->GetBaseTick(&baseCycle)) {
    SVCLOG('e', "GetBaseTick()");
    return false;
  }
  // A tick below a second (zero, negative or no number) would make the timer spin; one that does
  // not fit the timer's milliseconds would wrap.
  const long long seconds = std::atoll(baseCycle.c_str());
  // "300" gives 300000 ms. "abc" converts to 0 and is refused. The largest value accepted is
  // 4294967, which gives 4294967000 ms; 4294968 would pass the 32-bit limit.
  if (seconds < 1 || seconds * 1000 >= 0xFFFFFFFFLL) {
    SVCLOG('e', "GetBaseTick() BaseCycle=" + baseCycle + " is refused: at least 1 second is needed.");
    return false;
  }
  m_baseTick = static_cast<uint32_t>(seconds * 1000);
  xml.reset();
  // This checks that a usable pipe pair can be named at all; m_com settles its own copies when it
  // starts or stops the task.
  if (!GetBNTInfoPipeName()) {
    SVCLOG('e', "GetBNTInfoPipeName()");
    return false;
  }
  return true;
}

// Names already found are kept. Both must be non-empty, since the fallback can settle one and fail
// on the other.
bool CCMServiceMain::GetBNTInfoPipeName() {
  if (m_outboundPipeName.empty() &&
      !CCMServiceCom::SettleAgentPipeNames(&m_inboundPipeName, &m_outboundPipeName))
    SVCLOG('e', "CreatePipeName() failed.");
  return !m_inboundPipeName.empty() && !m_outboundPipeName.empty();
}

bool CCMServiceMain::StartBNT() {
  if (CCommonUtility::IsJobLogDBMoving()) {
    SVCLOG('w', "JobLogDB is moving.");
    return false;
  }
  // Only 2 counts as a failure. After -1 the task has been opened and just the connection is
  // lacking, and the later steps of the pass connect for themselves.
  if (m_com.StartBNT() == 2) {
    SVCLOG('e', "StartBNT() Failed.");
    return false;
  }
  SVCLOG('i', "StartBNT() succeeded");
  return true;
}

// The fresh list belongs to this method until it replaces m_printerList at the end. Each early
// return frees it and leaves the kept list in place, so the earlier request times survive for the
// next pass.
bool CCMServiceMain::CheckPrinterList() {
  SVCLOG('t', "CheckPrinterList() begin");
  CCommonPrinterInfo* fresh = nullptr;
  if (!ReadPrinterList(&fresh)) {
    SVCLOG('e', "CheckPrinterList():ReadPrinterList()");
    SVCLOG('t', "CheckPrinterList() end1");
    return false;
  }
  bool result = true;
  if (!fresh) {
    SVCLOG('i', "CheckPrinterList() Printer is not registered.");
  } else {
    XmlPxdPtr xml = NewXmlPxd();
    if (!xml) {
      SVCLOG('e', "CCommonBNTUtility::CreateXmlPxd() Failed.");
      DeletePrinterList(fresh);
      return false;
    }
    if (!m_com.CreatePipe()) {
      SVCLOG('e', "CreatePipe() Failed.");
      DeletePrinterList(fresh);
      return false;
    }
    if (!m_com.ConnectPipe()) {
      SVCLOG('e', "ConnectPipe() Failed. ErrorCode=" + std::to_string(m_com.GetPipeResult()));
      m_com.ClosePipe();
      DeletePrinterList(fresh);
      return false;
    }
    bool started = false;
    for (CCommonPrinterInfo* p = fresh; p; p = p->GetNextPrinterInfo()) {
      // With no kept list, as on the first pass, each printer in the file gets a request whatever
      // its cycle settings say.
      if (m_printerList && !ShouldSendGetJobLogMessage(p)) {
        SVCLOG('i', "CheckPrinterList():SendGetJobLogMessage() no action");
        continue;
      }
      // The start mark waits for the first printer that is due, so a pass with nothing due sends
      // neither mark.
      if (!started) {
        if (!m_com.StartRequestGetJobLog(xml.get())) {
          SVCLOG('e', "CheckPrinterList():StartRequestGetJobLog() Failed.");
          m_com.ClosePipe();
          DeletePrinterList(fresh);
          return false;
        }
        started = true;
      }
      result = SendGetJobLogMessage(p, xml.get());
      SVCLOG(result ? 'i' : 'e', result ? "CheckPrinterList():SendGetJobLogMessage() Succeeded."
                                        : "CheckPrinterList():SendGetJobLogMessage() Failed.");
    }
    // The end mark follows a start mark even when requests in between failed, so the bracket is
    // closed.
    if (started) {
      const bool ended = m_com.EndRequestGetJobLog(xml.get());
      SVCLOG(ended ? 'i' : 'e', ended ? "CheckPrinterList():EndRequestGetJobLog() Success."
                                      : "CheckPrinterList():EndRequestGetJobLog() Failed.");
    }
    m_com.ClosePipe();
  }
  // Request times are copied before the old list is freed. When the file holds no printers the
  // kept list becomes null, and printers added later are treated as on a first pass.
  DeletePrinterList(m_printerList, fresh);
  m_printerList = fresh;
  SVCLOG('t', "CheckPrinterList() end");
  return result;
}

bool CCMServiceMain::ReadPrinterList(CCommonPrinterInfo** head) {
  XmlPxdPtr xml = NewXmlPxd();
  if (!xml) {
    SVCLOG('e', "ReadPrinterList:CreateXmlPxd()");
    return false;
  }
  CNamedLock lock;
  // The lock covers just the reading of the file and is released before the slower work with the
  // pipe; the wait for it is bounded.
  if (lock.Lock(kPrinterListLockName, PrinterListLockWaitMs()) !=
      CNamedLock::kLocked) {
    SVCLOG('e', "ReadPrinterList:Lock()");
    return false;
  }
  if (!xml->GetPrinterList(m_printerListPath, head)) SVCLOG('e', "ReadPrinterList:GetPrinterList()");
  lock.Unlock();
  xml.reset();
  // From here on the MAC address stands in for the serial number, so it is the id used both in
  // requests and for matching printers between passes.
  for (CCommonPrinterInfo* p = *head; p; p = p->GetNextPrinterInfo())
    p->SetSerialNumber(Text(&CCommonPrinterInfo::GetMacAddress, *p));
  SVCLOG('i', "ReadPrinterList() succeeded");
  return true;
}

bool CCMServiceMain::ShouldSendGetJobLogMessage(CCommonPrinterInfo* printer) const {
  const bool cycleOn = Text(&CCommonPrinterInfo::GetPrinterCycleAcquisition, *printer) == "1";
  if (!cycleOn || Text(&CCommonPrinterInfo::GetRegist, *printer) != "1") {
    // A printer outside the cycle is stamped as if it had just been asked. Once it is switched on,
    // its period therefore runs from the last pass that skipped it. The flag keeps
    // DeletePrinterList from replacing this stamp with the older one.
    printer->SetSendTimeNow();
    printer->SetSendFlag(true);
    SVCLOG('i', cycleOn ? "CheckElapsedTimePrevSentToBnt() no RegistVal" : "CheckElapsedTimePrevSentToBnt() no CycleAcqui");
    return false;
  }
  const std::string id = PrinterId(*printer);
  // The cycle length and last request time come from the kept entry, so a changed cycle in the
  // file takes effect one pass later. A negative cycle counts as 0. A printer not yet in the kept
  // list gets no request now; it joins that list when this pass ends.
  for (const CCommonPrinterInfo* kept = m_printerList; kept; kept = kept->GetNextPrinterInfo()) {
    if (PrinterId(*kept) != id) continue;
    const int32_t cycle = kept->GetPrinterTick();
    if (kept->CheckSendTime(cycle > 0 ? static_cast<unsigned>(cycle) : 0u)) return true;
  }
  return false;
}

bool CCMServiceMain::SendGetJobLogMessage(CCommonPrinterInfo* printer, CCommonXmlPxd* xml) {
  const bool sent = m_com.RequestGetJobLog(printer, xml);
  SVCLOG(sent ? 'i' : 'e', sent ? "SendGetJobLogMessage:RequestGetJobLog() Succeeded."
                                : "SendGetJobLogMessage:RequestGetJobLog() Failed.");
  // The time is stamped after a failed request too, so a printer that failed waits for its next
  // turn.
  printer->SetSendTimeNow();
  printer->SetSendFlag(true);
  return sent;
}

void CCMServiceMain::DeletePrinterList(CCommonPrinterInfo* head) {
  while (head) {
    CCommonPrinterInfo* next = head->GetNextPrinterInfo();
    delete head;
    head = next;
  }
}

// The send flag tells whose time is right: set, the printer was stamped in this pass; clear, the
// time must come from the kept entry with the same id. If A was asked at 10:00 and isn't due at
// 10:05, its fresh entry gets 10:00 again, so its period goes on counting from there. Without a
// kept list there is nothing to carry over.
void CCMServiceMain::DeletePrinterList(CCommonPrinterInfo* kept, CCommonPrinterInfo* fresh) {
  if (!kept) return;
  for (CCommonPrinterInfo* p = fresh; p; p = p->GetNextPrinterInfo()) {
    if (!p->GetSendFlag()) {
      const std::string id = PrinterId(*p);
      for (const CCommonPrinterInfo* k = kept; k; k = k->GetNextPrinterInfo()) {
        if (PrinterId(*k) == id) {
          p->SetSendTime(k->GetSendTime());
          break;
        }
      }
    }
    p->SetSendFlag(false);
  }
  DeletePrinterList(kept);
}

// An empty list is a success with nothing to send. Otherwise the request names all printers of the
// list, not just those asked for job logs in this pass.
bool CCMServiceMain::RequestScheduledExport(const CCommonPrinterInfo* printers) {
  SVCLOG('t', "CCMServiceMain::RequestScheduledExport() begin");
  if (!printers) {
    SVCLOG('i', "CCMServiceMain::RequestScheduledExport() Printer is not registered.");
    return true;
  }
  XmlPxdPtr xml = NewXmlPxd();
  if (!xml) {
    SVCLOG('e', "CCommonBNTUtility::CreateXmlPxd() Failed.");
    return false;
  }
  bool result = false;
  if (!m_com.CreatePipe()) {
    SVCLOG('e', "CreatePipe() Failed.");
  } else if (!m_com.ConnectPipe()) {
    SVCLOG('e', "ConnectPipe() Failed. ErrorCode=" + std::to_string(m_com.GetPipeResult()));
  } else {
    result = m_com.RequestScheduledExport(printers, xml.get());
    SVCLOG(result ? 'i' : 'e', result ? "RequestScheduledExport() Success." : "RequestScheduledExport() Failed.");
  }
  // Runs on the failed paths as well, so the next user of the pipe starts with a new client.
  m_com.ClosePipe();
  xml.reset();
  SVCLOG('t', "CCMServiceMain::RequestScheduledExport() end");
  return result;
}
