// The registered printers as the printer manager lists them, loaded on first need and kept (a
// printer registered later is not seen until the provider is made again).
#pragma once

#include "zarvetCoreIF.h"

class CPrinterInfoProvider {
 public:
  CPrinterInfoProvider() = default;
  ~CPrinterInfoProvider();
  CPrinterInfoProvider(const CPrinterInfoProvider&) = delete;
  CPrinterInfoProvider& operator=(const CPrinterInfoProvider&) = delete;

  const tagPRINTER_INFO_t* FindPrinterInfo(const char* printerId);

 private:
  tagPRINTER_INFO_t* m_printers = nullptr;
  int m_count = 0;
};
