// Calls into the network-search plug-in's function table; with no table or no entry each call
// gives its documented neutral answer.
#pragma once

#include <cstdint>

#include "QrvidsdInterface.h"

class CRavnSchMng {
 public:
  uintptr_t GetHandle() const { return m_handle; }
  void SetSearchProcs(const QrvidsdInterface* procs) { m_procs = procs; }
  const QrvidsdInterface* Procs() const { return m_procs; }

  void* CreateInstance();
  void DeleteInstance(void* handle);
  int32_t OptSetting(void* handle, uint32_t setting, uint32_t value);
  int32_t Search(void* handle, const char* address, QrvidsdSearchCallback callback, void* context);
  int32_t SearchByIpv6(void* handle, const char* address, QrvidsdSearchCallback callback, void* context);
  void CancelSearch(void* handle);
  int32_t EnumSearchInfo(void* handle, tagSearchPrinterInfo* infos, uint32_t* count);

 private:
  uintptr_t m_handle = 0;
  const QrvidsdInterface* m_procs = nullptr;
};
