// The agent service's link to the background task: the service loop's stop and tick events, the
// base-tick timer thread, the starter of zarvetBnt, the client end of the agent's pipe pair with
// its transfer buffers, and the requests the agent sends over it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "BntMessageTypes.h"
#include "CBnt.h"
#include "CMServiceShim.h"
#include "CPipeData.h"

class CCommonPrinterInfo;
class CCommonXmlPxd;
class CNamedPipeClient;

// The timer thread's argument.
struct tagCMSERVICE_TIMER_t {
  uint32_t intervalMs = 0;
  void* tickEvent = nullptr;
  void* stopEvent = nullptr;
};

unsigned CMServiceTimerThread(void* timerBlock);

class CCMServiceCom {
 public:
  static constexpr unsigned kPipeBufferBytes = 2048;
  static constexpr uint32_t kStopEvent = 0;
  static constexpr uint32_t kTickEvent = 1;

  // `bntCloseWaitMs` bounds the wait for a background task started here to end; one that has not
  // ended by itself within it is ended (the agent's stop takes its whole chain down).
  explicit CCMServiceCom(unsigned bntCloseWaitMs = CBnt::kDefaultCloseWaitMs);
  ~CCMServiceCom();
  CCMServiceCom(const CCMServiceCom&) = delete;
  CCMServiceCom& operator=(const CCMServiceCom&) = delete;

  bool CreateEvent();
  void DeleteEvent();
  // 0 stop, 1 tick (the stop is tested first); other values are failures.
  int WaitEvent();
  // May be called from another thread than the service's.
  bool SendEvent(uint32_t index);
  bool HasEvents() const { return m_events[kStopEvent] != nullptr; }

  void SetServiceStatHandle(tagSERVICE_STATUS_HANDLE_t* handle) { m_statusHandle = handle; }
  bool SetServiceStatus(uint32_t state);

  // 0 started now, 1 found running (pipe connected both times), 2 neither, -1 no pipe.
  int StartBNT();
  bool StopBNT();
  bool CreatePipe();
  bool ConnectPipe();
  void ClosePipe();
  bool IsPipeConnected() const;
  // The client's last pipe result; INT32_MIN without a client.
  int GetPipeResult() const;

  // 0 ok; -1 not sent; -2 no reply; -3 reply not readable; -4 an NG reply.
  int SendBntCommandAndReceiveReply(const std::string& command, int* replyResult, std::string* replyParam,
                                    CCommonXmlPxd* xml);
  bool StartRequestGetJobLog(CCommonXmlPxd* xml);
  bool RequestGetJobLog(const CCommonPrinterInfo* printer, CCommonXmlPxd* xml);
  bool EndRequestGetJobLog(CCommonXmlPxd* xml);
  bool RequestScheduledExport(const CCommonPrinterInfo* printers, CCommonXmlPxd* xml);

  // Kinds 0-9 of the path values under "SOFTWARE\Quorix\Pellgrove"; `quiet` writes no failure line.
  bool ReadRegistryValue(std::string* value, uint32_t kind, bool quiet = false);

  bool StartBaseTickTimer(uint32_t intervalMs);
  void StopBaseTickTimer();

  // The agent pair's paths from the system settings, else from "cms2bntIn"/"cms2bntOut".
  static bool SettleAgentPipeNames(std::string* inboundPath, std::string* outboundPath);

 private:
  // One exchange of a serialised request; logs "... Send <what> Success." or "... Failed.".
  bool SendRequest(const std::string& text, const char* what, CCommonXmlPxd* xml);
  // The request start or end, with the trace lines "<name> Started." and "<name> End.".
  bool SendRequestMark(BNT_MESSAGE_TYPE type, const char* name, const char* what, CCommonXmlPxd* xml);

  std::mutex m_eventMutex;  // the stop event is posted from the application's thread
  std::atomic<void*> m_events[2] = {nullptr, nullptr};
  void* m_timerThread = nullptr;
  std::unique_ptr<CNamedPipeClient> m_pipe;
  CPipeData m_receiveData;
  CPipeData m_sendData;
  void* m_pipeEvent;
  std::unique_ptr<CBnt> m_bnt;
  std::atomic<tagSERVICE_STATUS_HANDLE_t*> m_statusHandle{nullptr};
  std::string m_outboundPipePath;
  std::string m_inboundPipePath;
  tagCMSERVICE_TIMER_t m_timer;
};
