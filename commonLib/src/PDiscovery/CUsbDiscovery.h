// The USB search: printer-class interfaces whose device id names the printers' command protocol.
#pragma once

#include <vector>

#include "CUsbPrinter.h"
#include "ThreadParam.h"

class CUsbDiscovery : public IBaseDiscovery {
 public:
  void DoSearchAndNotify(void* threadParam) override;
  void CancelSearch() override {}  // a USB search cannot be cancelled
  // The USB printers whose device id has `command` in its command set (all for null).
  std::vector<_tagUsbPrinterInfo> DoSearch(const char* command);
  bool CreatePrinterInfoList(const std::vector<_tagUsbPrinterInfo>& list, _tagPDPrinterInfo** records, size_t n);
  static void DeletePrinterInfoList(_tagPDPrinterInfo** records, size_t n);
};
