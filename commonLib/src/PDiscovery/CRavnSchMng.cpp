/*
 * Forwards calls to the plug-in's function table, testing both the table and the entry first so
 * that a partial table is tolerated. The neutral answers differ: null for an instance, -3 for
 * settings and enumeration, and 0 for the searches, which CSnmpDiscovery takes as no printer
 * found. The table is borrowed and must outlive the calls made through it.
 */
#include "CRavnSchMng.h"

void* CRavnSchMng::CreateInstance() { return m_procs && m_procs->CreateInstance ? m_procs->CreateInstance() : nullptr; }

void CRavnSchMng::DeleteInstance(void* handle) {
  if (m_procs && m_procs->DeleteInstance) m_procs->DeleteInstance(handle);
}

int32_t CRavnSchMng::OptSetting(void* handle, uint32_t setting, uint32_t value) {
  return m_procs && m_procs->OptSetting ? m_procs->OptSetting(handle, setting, value) : -3;
}

int32_t CRavnSchMng::Search(void* handle, const char* address, QrvidsdSearchCallback callback, void* context) {
  return m_procs && m_procs->Search ? m_procs->Search(handle, address, callback, context) : 0;
}

int32_t CRavnSchMng::SearchByIpv6(void* handle, const char* address, QrvidsdSearchCallback callback, void* context) {
  return m_procs && m_procs->SearchByIpv6 ? m_procs->SearchByIpv6(handle, address, callback, context) : 0;
}

void CRavnSchMng::CancelSearch(void* handle) {
  if (m_procs && m_procs->CancelSearch) m_procs->CancelSearch(handle);
}

int32_t CRavnSchMng::EnumSearchInfo(void* handle, tagSearchPrinterInfo* infos, uint32_t* count) {
  return m_procs && m_procs->EnumSearchInfo ? m_procs->EnumSearchInfo(handle, infos, count) : -3;
}
