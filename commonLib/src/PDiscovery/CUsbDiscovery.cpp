/*
 * Lists the USB printers, keeps those with the wanted command set, and passes them to the caller's
 * notify as one array. DoSearch filters, CreatePrinterInfoList converts to packed records, and
 * DeletePrinterInfoList frees these after the callback. The search runs to its end on the calling
 * thread.
 */
#include "CUsbDiscovery.h"

#include <cstdlib>

#include "CDeviceID1284.h"
#include "admbase.h"
#include "comlog.h"

std::vector<_tagUsbPrinterInfo> CUsbDiscovery::DoSearch(const char* command) {
  std::vector<_tagUsbPrinterInfo> list = CUsbPrinter().GetUsbPrinterInfoList();
  if (!command) return list;
  std::vector<_tagUsbPrinterInfo> kept;
  for (auto& entry : list) {
    CDeviceID1284 parser;
    // The returned copy is not needed; the call fills the parser's map for FindCommandValue.
    parser.ParseDeviceID(entry.deviceId.c_str());
    if (parser.FindCommandValue(command)) kept.push_back(std::move(entry));
  }
  return kept;
}

void CUsbDiscovery::DeletePrinterInfoList(_tagPDPrinterInfo** records, size_t n) {
  if (!records || !*records) return;
  // n must be the count the array was created with, since the array does not carry its length.
  for (size_t i = 0; i < n; ++i) {
    // The packed record's pointer field may be unaligned: free it through a copy.
    _tagPDDeviceId* id = (*records)[i].deviceId;
    CDeviceID1284::DeletePDDeviceId(&id);
    (*records)[i].deviceId = nullptr;
  }
  std::free(*records);
  *records = nullptr;
}

bool CUsbDiscovery::CreatePrinterInfoList(const std::vector<_tagUsbPrinterInfo>& list, _tagPDPrinterInfo** records,
                                          size_t n) {
  if (!records) return false;
  *records = static_cast<_tagPDPrinterInfo*>(std::calloc(n ? n : 1, sizeof(_tagPDPrinterInfo)));
  // One record is allocated even for n = 0, because calloc of zero bytes may return null and would
  // look like lack of memory here.
  if (!*records) {
    COMLOG('e', 0, "fail allocate memory.");
    return false;
  }
  bool ok = true;
  // If n exceeds the list, the remaining records stay zeroed.
  for (size_t i = 0; i < n && i < list.size() && ok; ++i) {
    _tagPDPrinterInfo& record = (*records)[i];
    CDeviceID1284 parser;
    record.deviceId = CDeviceID1284::CreatePDDeviceId(parser.ParseDeviceID(list[i].deviceId.c_str()));
    // The first failure clears `ok`, which skips the later copies of this record and so logs one
    // cause.
    if (!record.deviceId) COMLOG('e', 0, "fail get device id."), ok = false;
    if (ok && admbase::widecharcpy(record.deviceName, sizeof record.deviceName, parser.GetModelName().c_str()) != 0)
      COMLOG('e', 0, "fail get deviceName."), ok = false;
    // All bits set marks both fields as not applying to USB; the network search stores 1 or 0 in
    // ipv4Flag.
    record.reserved2 = record.ipv4Flag = 0xFFFFFFFFu;
    if (ok && admbase::widecharcpy(record.serialNo, sizeof record.serialNo, parser.GetSerialNo().c_str()) != 0)
      COMLOG('e', 0, "fail get serialNo."), ok = false;
    if (ok && admbase::widecharcpy(record.port, sizeof record.port, list[i].portName.c_str()) != 0)
      COMLOG('e', 0, "fail get port."), ok = false;
    record.portType = PD_SEARCH_USB;
    record.locationId = list[i].locationId;
    record.nicIndex = 0;
    if (!ok) break;
    COMLOG('i', 0, "Searched Printer Info -- >");
    COMLOG('i', 0, "serialNo = %s", record.serialNo);
    COMLOG('i', 0, "deviceName = %s", record.deviceName);
    COMLOG('i', 0, "port = %s", record.port);
    COMLOG('i', 0, "deviceId = %s", list[i].deviceId.c_str());
    COMLOG('i', 0, "portType = %d", static_cast<int>(record.portType));
    COMLOG('i', 0, "Searched Printer Info < --");
  }
  // Rolls back all n records. Those not reached hold a null device id, which the deletion ignores,
  // and the caller's pointer ends up null.
  if (!ok) DeletePrinterInfoList(records, n);
  return ok;
}

void CUsbDiscovery::DoSearchAndNotify(void* threadParam) {
  auto* param = static_cast<_tagThreadParam*>(threadParam);
  if (!param) {
    COMLOG('e', PD_RESULT_FAILED, "invalid parameter.");
    return;
  }
  std::vector<_tagUsbPrinterInfo> list = DoSearch("ZEPH");
  _tagPDPrinterInfo* records = nullptr;
  int result = PD_RESULT_NOT_FOUND;
  // An empty list is no failure: the result stays PD_RESULT_NOT_FOUND and notify is not called.
  if (!list.empty()) {
    if (CreatePrinterInfoList(list, &records, list.size())) {
      result = PD_RESULT_FOUND;
    } else {
      COMLOG('e', PD_RESULT_FAILED, "fail create info.");
      result = PD_RESULT_FAILED;
    }
  }
  COMLOG('i', static_cast<unsigned>(result), "usb search result = %d", result);
  // All printers arrive in one call, unlike the network and Bonjour searches, which pass one
  // record at a time.
  if (result == PD_RESULT_FOUND && param->notify)
    param->notify(records, static_cast<int32_t>(list.size()), param->userData);
  param->result = result;
  param->done = 1;
  // The records live only until here, so notify must copy what it wants to keep. With nothing
  // found the pointer is null and this does nothing.
  DeletePrinterInfoList(&records, list.size());
}
