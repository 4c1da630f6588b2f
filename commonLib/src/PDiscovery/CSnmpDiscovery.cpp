/*
 * Runs one network search through the plug-in: create an instance, set the time-out and community
 * name, search, store the result, delete the instance. During the search the plug-in reports
 * printers to cbNotify, which gets the thread parameter as its context, drops devices without the
 * "ZEPH" command set and hands the others to the caller's notify. The live handle is shared with
 * CancelSearch under m_handleLock.
 */
#include "CSnmpDiscovery.h"

#include <cstring>
#include <string>

#include "CDeviceID1284.h"
#include "admbase.h"
#include "comlog.h"

namespace {

// Copies at most `limit` characters of a field that may lack its zero.
std::string Field(const char* text, size_t limit) { return std::string(text, strnlen(text, limit)); }

}  // namespace

void CSnmpDiscovery::DoSearchAndNotify(void* threadParam) {
  auto* param = static_cast<_tagThreadParam*>(threadParam);
  if (!param) {
    COMLOG('e', PD_RESULT_FAILED, "invalid parameter.");
    return;
  }
  m_mng.SetSearchProcs(param->procs);
  void* handle = m_mng.CreateInstance();
  // A missing table or CreateInstance entry also gives a null handle, so a search without the
  // plug-in ends here with a result.
  if (!handle) {
    COMLOG('e', PD_RESULT_FAILED, "m_pRavnSchInstance is NULL.");
    param->result = PD_RESULT_FAILED;
    param->done = 1;
    return;
  }
  {
    std::lock_guard<std::mutex> guard(m_handleLock);
    m_handle = handle;
  }
  m_mng.OptSetting(handle, QRVNSCH_SETTING_TIMEOUT, param->timeoutMs);
  // This call is also the null check for param->info: it returns non-zero for null, so the switch
  // below may dereference it.
  int result = SetCommunityName(&m_mng, param->procs, handle, param->fullSearchType, param->info);
  if (result == 0) {
    int32_t found = 0;
    bool v6 = false;
    const char* address = nullptr;
    char copy[256] = {};
    switch (param->info->searchType) {
      case PD_SEARCH_NETWORK:
        // The address stays null for a search of the whole network, which keeps it apart from an
        // empty address. Only this type heeds ipv6Flag; the other two fix the family themselves.
        v6 = param->ipv6Flag != 0;
        break;
      case PD_SEARCH_IPV4:
      case PD_SEARCH_IPV6:
        v6 = param->info->searchType == PD_SEARCH_IPV6;
        if (admbase::widecharcpy(copy, sizeof copy, param->info->ipaddr) != 0)
          COMLOG('e', PD_RESULT_FAILED, "fail copy char ipaddr (%s)", copy);
        address = copy;
        break;
      default:
        result = PD_RESULT_FAILED;
    }
    if (result == 0) {
      // Set before the search starts because cbNotify reads it for each printer: 1 is IPv4, 2 is
      // IPv6.
      param->family = v6 ? 2 : 1;
      if (address && !*address)
        found = 0;  // an empty address is no search
      else
        found = v6 ? m_mng.SearchByIpv6(handle, address, cbNotify, param)
                   : m_mng.Search(handle, address, cbNotify, param);
      // A cancelled search is reported as such even when printers were found.
      if (param->cancelFlag && *param->cancelFlag == 1)
        result = PD_RESULT_CANCELLED;
      else
        result = found > 0 ? PD_RESULT_FOUND : PD_RESULT_NOT_FOUND;
    }
  }
  param->result = result;
  COMLOG('i', static_cast<unsigned>(result), "search completed.");
  {
    // The handle is withdrawn before it is deleted. CancelSearch holds the same lock throughout
    // its plug-in call, so this waits for a cancel in progress and later ones see null.
    std::lock_guard<std::mutex> guard(m_handleLock);
    m_handle = nullptr;
  }
  // param is not touched after this point; the deletion below uses the table pointer m_mng holds
  // itself.
  param->done = 1;
  m_mng.DeleteInstance(handle);
}

void CSnmpDiscovery::CancelSearch() {
  std::lock_guard<std::mutex> guard(m_handleLock);
  if (m_handle) m_mng.CancelSearch(m_handle);
}

void CSnmpDiscovery::cbNotify(void* threadParam, const tagSearchPrinterInfo* info) {
  auto* param = static_cast<_tagThreadParam*>(threadParam);
  if (!param || !info || !param->notify) {
    COMLOG('e', PD_RESULT_FAILED, "parameter error");
    return;
  }
  // The caller must supply the mutex. It stays held during notify, so notify must not lock it
  // again.
  std::lock_guard<std::mutex> guard(*param->mutex);
  COMLOG('i', 0, "notify from seach library");
  _tagPDPrinterInfo record{};
  // The limits bound the read when a field has no terminating zero; 1023 characters plus the zero
  // fill deviceId exactly.
  std::string serial = Field(info->serialNumber, 64), model = Field(info->modelName, 255),
              address = Field(info->address, 45), id = Field(info->deviceId, 1023);
  if (admbase::widecharcpy(record.serialNo, sizeof record.serialNo, serial.c_str()) != 0)
    COMLOG('e', 0, "fail copy char serialNumberStr_ (%s)", serial.c_str());
  if (admbase::widecharcpy(record.deviceName, sizeof record.deviceName, model.c_str()) != 0)
    COMLOG('e', 0, "fail copy char modelName_ (%s)", model.c_str());
  if (admbase::widecharcpy(record.port, sizeof record.port, address.c_str()) != 0)
    COMLOG('e', 0, "fail copy char ipAddressStr_ (%s)", address.c_str());
  char deviceId[1024] = {};
  if (admbase::widecharcpy(deviceId, sizeof deviceId, id.c_str()) != 0)
    COMLOG('e', 0, "fail copy char deviceId_ (%s)", id.c_str());
  COMLOG('i', 0, "Searched Printer Info -- >");
  COMLOG('i', 0, "serialNo = %s", record.serialNo);
  COMLOG('i', 0, "deviceName = %s", record.deviceName);
  COMLOG('i', 0, "port = %s", record.port);
  COMLOG('i', 0, "deviceId = %s", deviceId);
  COMLOG('i', 0, "portType = %d", param->family);
  COMLOG('i', 0, "Searched Printer Info < --");
  CDeviceID1284 parser;
  // ParseDeviceID also fills the parser's own map, which FindCommandValue needs below. An id
  // without a complete "key:value;" pair gives null and the printer is dropped.
  _tagPDDeviceId* pairs = CDeviceID1284::CreatePDDeviceId(parser.ParseDeviceID(deviceId));
  if (!pairs) {
    COMLOG('e', 0, "invalid device id");
    return;
  }
  if (!parser.FindCommandValue("ZEPH")) {
    COMLOG('i', 0, "not zeph printer");
  } else {
    // The record only borrows the pairs, which are freed after notify returns; a receiver that
    // keeps them must copy them.
    record.deviceId = pairs;
    record.portType = static_cast<uint32_t>(param->family);
    record.ipv4Flag = param->family == 1 ? 1 : 0;
    record.reserved2 = 0xFFFFFFFFu;
    record.nicIndex = info->interfaceIndex;
    param->notify(&record, 1, param->userData);
  }
  CDeviceID1284::DeletePDDeviceId(&pairs);
}

int SetCommunityName(CRavnSchMng*, const QrvidsdInterface* procs, void* handle, int32_t searchType,
                     const _tagPDSearchInfo* info) {
  if (!handle || !info) {
    COMLOG('e', PD_RESULT_FAILED, "invalid parameter in SetCommunityName[%p,%p].", handle,
           static_cast<const void*>(info));
    return PD_RESULT_FAILED;
  }
  uint32_t type = static_cast<uint32_t>(searchType);
  // The name is set only if the low 16 bits are at most PD_SEARCH_IPV6, the allowing bit is set,
  // the forbidding bit is clear and the name is not empty. Otherwise 0 lets the search go on
  // without one, even if there is no table.
  if ((type & 0xFFFF) > PD_SEARCH_IPV6 || !(type & PD_SEARCH_COMMUNITY_ALLOWED) || (type & PD_SEARCH_NO_COMMUNITY) ||
      !info->communityName || !*info->communityName)
    return 0;
  if (!procs) {
    COMLOG('e', PD_RESULT_FAILED, "pMacProcs is null.");
    return PD_RESULT_FAILED;
  }
  if (!procs->QRVNSCH_SetCommunityName) {
    COMLOG('e', PD_RESULT_NO_COMMUNITY_FUNCTION, "QRVNSCH_SetCommunityName is NULL.");
    return PD_RESULT_NO_COMMUNITY_FUNCTION;
  }
  // Each known plug-in error gets its own code, which becomes the result of the whole search.
  switch (procs->QRVNSCH_SetCommunityName(handle, info->communityName)) {
    case QRVNSCH_OK: return 0;
    case QRVNSCH_E_HANDLE: return 257;
    case QRVNSCH_E_NAME: return 258;
    case QRVNSCH_E_EMPTY: return 259;
    case QRVNSCH_E_TOO_LONG: return 260;
    case QRVNSCH_E_CHARACTER: return 261;
    default: return PD_RESULT_FAILED;
  }
}
