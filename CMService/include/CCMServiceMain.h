// The agent's service: a first pass at start and one more on every base tick. A pass makes sure
// the background task runs, sends it a job-log request for every due printer of the printer-list
// file and then the scheduled-export request. It runs on the agent's service thread and is
// stopped through its control handler.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "CCMServiceCom.h"

class CCommonPrinterInfo;
class CCommonXmlPxd;

class CCMServiceMain {
 public:
  // `bntCloseWaitMs` bounds the wait at stop for a background task that this service started.
  explicit CCMServiceMain(unsigned bntCloseWaitMs = CBnt::kDefaultCloseWaitMs);
  virtual ~CCMServiceMain();
  CCMServiceMain(const CCMServiceMain&) = delete;
  CCMServiceMain& operator=(const CCMServiceMain&) = delete;

  // The service body; returns when the service has stopped or could not start.
  void Run();
  bool IsEnded() const { return m_ended; }
  uint32_t GetStatus() const { return m_status; }

  // 1 stop and 5 shutdown: stop pending, stop event posted, 0. 4: the state reported again, 0.
  // Any other code: 120.
  static uint32_t ServiceControlHandler(uint32_t control, uint32_t eventType, void* eventData, void* context);

  virtual bool RequestScheduledExport(const CCommonPrinterInfo* printers);

 private:
  void RunInternal();
  void SettleLog();
  bool SetStatus(uint32_t state);
  void RegisterEvnetHandler();
  bool Initialize();
  // One pass; `failureLevel` is 'w' for the first pass and 'e' for the later ones.
  void RunPass(char failureLevel);
  bool StartBNT();
  bool CheckPrinterList();
  bool GetBNTInfoPipeName();
  bool ReadPrinterList(CCommonPrinterInfo** head);
  bool ShouldSendGetJobLogMessage(CCommonPrinterInfo* printer) const;
  bool SendGetJobLogMessage(CCommonPrinterInfo* printer, CCommonXmlPxd* xml);
  static void DeletePrinterList(CCommonPrinterInfo* head);
  // Carries the last request times of `kept` over to `fresh`, then frees `kept`.
  static void DeletePrinterList(CCommonPrinterInfo* kept, CCommonPrinterInfo* fresh);

  std::atomic<uint32_t> m_status{1};
  std::atomic<bool> m_ended{false};
  CCMServiceCom m_com;
  uint32_t m_baseTick = 0;
  std::string m_printerListPath;
  std::string m_bntPath;
  std::string m_outboundPipeName;
  std::string m_inboundPipeName;
  CCommonPrinterInfo* m_printerList = nullptr;
};
