// The network search: drives the network-search plug-in and reports the printers whose device id
// names the printers' command protocol.
#pragma once

#include <mutex>

#include "CRavnSchMng.h"
#include "ThreadParam.h"

class CSnmpDiscovery : public IBaseDiscovery {
 public:
  void DoSearchAndNotify(void* threadParam) override;
  void CancelSearch() override;
  static void cbNotify(void* threadParam, const tagSearchPrinterInfo* info);

 private:
  CRavnSchMng m_mng;
  std::mutex m_handleLock;  // the cancel thread may meet the handle while it is deleted
  void* m_handle = nullptr;
};

// 0 or a search result code (257..262, 3).
int SetCommunityName(CRavnSchMng* manager, const QrvidsdInterface* procs, void* handle, int32_t searchType,
                     const _tagPDSearchInfo* info);
