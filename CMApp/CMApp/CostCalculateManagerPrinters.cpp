// The rows of the printer windows (management, import, fetch-error confirmation), their headers,
// and the search and device calls the add-printer window makes through the manager.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "CLogManager.h"
#include "CostCalculateManager.h"
#include "FixedText.h"

namespace {

// Turns a fixed-size char field of a core record into a CString. The size travels with the pointer
// because the field alone doesn't carry its length.
CString Fixed(const char* text, size_t size) { return FieldText(text, size).c_str(); }
// Needs the array member itself: sizeof on a pointer would give the pointer's size and cut the
// text short.
#define FIXED(field) Fixed(field, sizeof(field))

// A bounded copy that always ends the text (nothing for a zero size).
void CopyBounded(char* destination, int size, const char* source, size_t sourceSize) {
  // The size arrives as a signed int, so it is tested before the cast; a negative value would
  // otherwise become a huge size_t.
  if (size > 0) CopyToField(destination, static_cast<size_t>(size), FieldText(source, sourceSize));
}

// The largest key of a non-empty management list.
int LargestKey(const CMap<int, int&, CCostCalculateManager::CPrinterManageData,
                          CCostCalculateManager::CPrinterManageData&>& map) {
  // An empty map gives 0, the same answer as a map whose largest key is 0, so callers that must
  // tell the two apart check IsEmpty first.
  int largest = 0;
  bool any = false;
  int key = 0;
  CCostCalculateManager::CPrinterManageData row;
  for (DummyPOSITION* pos = map.GetStartPosition(); pos;) {
    map.GetNextAssoc(pos, key, row);
    // The first key is taken as it is instead of being compared with the starting 0. Keys -5 and
    // -2 therefore give -2, not 0.
    largest = any ? std::max(largest, key) : key;
    any = true;
  }
  return largest;
}

}  // namespace

// ---- management rows ----------------------------------------------------------------------------

bool CCostCalculateManager::CollectPrinterManageDataList() {
  // Fills the management rows once. A list that already has rows is kept, so edits made in the
  // window survive a second call; RemoveAllPrinterManageData has to run first to force a fresh
  // read.
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  {
    // The lock covers only the emptiness test. It is released before the core call, and
    // SetPrinterManageData takes it again for each row.
    std::lock_guard<CLockObject> lock(m_lock);
    if (!m_printerManage.IsEmpty()) return true;
  }
  tagPRINTER_INFO_t* list = nullptr;
  const int count = CORE_FN(m_costCalcLibWrapper, GetPrinterListIF)(1, &list);
  if (count == -1) Log(__LINE__, 10, "GetPrinterList Alloc Error.", 'w');
  // A null list or a count of -1 runs no iteration, so the error logged above adds no rows.
  for (int i = 0; list && i < count; ++i) {
    const tagPRINTER_INFO_t& p = list[i];
    CPrinterManageData row;
    // The zero-based position becomes the map key. As it is never negative, SetPrinterManageData
    // stores it unchanged and doesn't pick a new one.
    row.listID = i;
    row.printerName = FIXED(p.name);
    row.deviceName = FIXED(p.modelName);
    row.connection = FIXED(p.portName);
    row.trackingName = FIXED(p.trackingName);
    row.scheduledAcquisition = p.cycleAcquisition != 0;
    // Inverted on purpose: a registered printer has regist non-zero and so entryCancel false.
    row.entryCancel = p.regist == 0;
    row.printerID = FIXED(p.printerId);
    row.serialNumber = FIXED(p.serialNumber);
    row.password = FIXED(p.password);
    row.passwordOK = !row.password.IsEmpty();
    row.connectIF = FIXED(p.connectionIF);
    row.driverUseFlag = p.driverPrinter != 0;
    row.portType = -1;
    row.zephCsv = FIXED(p.supportCommand);
    row.unUseDriverFlag = false;
    row.locationId = p.locationId;
    row.nicIndex = p.nicIndex;
    row.resultMacAddr = 0;
    row.resultZeph = 0;
    row.existTrackingName = p.existTrackingName != 0;
    row.state = 0;
    SetPrinterManageData(row);
  }
  // Released only now, because each row's texts are copied out of the core's array inside the
  // loop.
  if (list) CORE_FN(m_costCalcLibWrapper, ReleasePrinterListIF)(&list);
  return true;
}

// Adds or replaces one row. The parameter is a copy, so a key chosen here isn't reported back to
// the caller.
void CCostCalculateManager::SetPrinterManageData(CPrinterManageData row) {
  std::lock_guard<CLockObject> lock(m_lock);
  // A negative listID asks for a new key, one above the largest. Keys 0, 1 and 4 give 5, so the
  // gap at 2 isn't reused; an empty list starts at 0. Choosing and storing happen under one lock,
  // so two threads can't pick the same key.
  if (row.listID < 0) row.listID = m_printerManage.IsEmpty() ? 0 : LargestKey(m_printerManage) + 1;
  m_printerManage.SetAt(row.listID, row);
}

// Replaces a row only if its key is still present. An unknown listID is ignored, so a row deleted
// in the meantime isn't brought back.
void CCostCalculateManager::ModPrinterManageData(CString, CPrinterManageData row) {
  std::lock_guard<CLockObject> lock(m_lock);
  CPrinterManageData existing;
  if (m_printerManage.Lookup(row.listID, existing)) m_printerManage.SetAt(row.listID, row);
}

void CCostCalculateManager::DelPrinterManageData(CPrinterManageData row) {
  std::lock_guard<CLockObject> lock(m_lock);
  CPrinterManageData existing;
  // Both the key and the printer ID must match. If the list was rebuilt and the key now belongs to
  // another printer, nothing is removed.
  if (m_printerManage.Lookup(row.listID, existing) && existing.printerID.str() == row.printerID.str())
    m_printerManage.RemoveKey(row.listID);
}

int CCostCalculateManager::GetPrinterManageDataMaxId() {
  std::lock_guard<CLockObject> lock(m_lock);
  // Read only; it reserves no key. A caller adding a row can pass a negative listID to
  // SetPrinterManageData and have the key chosen under the lock.
  return std::max(0, LargestKey(m_printerManage));
}

void CCostCalculateManager::RemoveAllPrinterManageData() {
  std::lock_guard<CLockObject> lock(m_lock);
  // Leaves the map empty, which is the state CollectPrinterManageDataList needs before it reads
  // from the core again.
  m_printerManage.RemoveAll();
}

// ---- headers ------------------------------------------------------------------------------------

void CCostCalculateManager::FillHeader(HeaderMap& map, std::initializer_list<std::pair<int, const char*>> columns) {
  std::lock_guard<CLockObject> lock(m_lock);
  // Cleared first so that a repeated call can't leave columns of an earlier, longer set behind.
  map.RemoveAll();
  int index = 0;
  // Columns are numbered from 0 in the order of the list, so reordering the pairs moves the
  // columns. A null caption gives an empty heading: {50, nullptr} as the first pair becomes column
  // 0, 50 wide, without text.
  for (const auto& [width, caption] : columns)
    SetListHeader(index++, width, caption ? CConfigManager::GetResourceString(caption) : CString(), &map, 0);
}

void CCostCalculateManager::CollectPrinterManageDataHeader() {
  FillHeader(m_printerManageHeaders, {{100, "IDS_CM006"}, {150, "IDS_CM100"}, {70, "IDS_CM101"}, {200, "IDS_CM102"}});
}
void CCostCalculateManager::CollectPrinterAddDataHeader() {
  FillHeader(m_printerAddHeaders, {{50, nullptr}, {60, "IDS_CM057"}, {150, "IDS_CM118"}, {150, "IDS_CM100"}});
}
void CCostCalculateManager::CollectPrinterImportDataHeader() {
  FillHeader(m_printerImportHeaders, {{50, nullptr}, {60, "IDS_CM057"}, {100, "IDS_CM118"}, {150, "IDS_CM100"}});
}
void CCostCalculateManager::CollectPrinterInfoConfDataHeader() {
  FillHeader(m_printerInfoConfHeaders, {{80, "IDS_CM057"}, {120, "IDS_CM120"}, {180, "IDS_CM121"}});
}

// ---- search and device queries ------------------------------------------------------------------

void CCostCalculateManager::SetPrinterSearchInfo(int portType, const char* address, int eachNotify,
                                                 int cancelInterval, const char* communityName) {
  if (!m_costCalcLibWrapper.IsInitialized()) return;
  // The interval crosses to the core as unsigned, so a negative value would arrive as a very large
  // one.
  CORE_FN(m_costCalcLibWrapper, SetSearchInfoIF)(portType, address, eachNotify, static_cast<unsigned>(cancelInterval),
                                                 communityName);
}

// True means only that the core answered 0. Progress and found printers reach the caller through
// the two callbacks, not through the return value.
bool CCostCalculateManager::FindPrinterSend(void (*progress)(int), void (*found)(const tagPRINTER_SEARCH_RESULT_t*)) {
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  if (CORE_FN(m_costCalcLibWrapper, FindPrinterIF)(progress, found) != 0) {
    Log(__LINE__, 4, "Find Printer is Failed.", 'i');
    return false;
  }
  Log(__LINE__, 4, "Find Printer is Success.", 'i');
  return true;
}

// The counterpart of FindPrinterSend: it asks the core whether the search thread has ended. False
// covers both a library that isn't loaded and a search still running.
bool CCostCalculateManager::MonitoringFindPrinterSend() {
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  if (CORE_FN(m_costCalcLibWrapper, WaitForPrinterSearchEnds)() != 0) {
    Log(__LINE__, 4, "Failed. PrinterSearchThread has not ended.", 'i');
    return false;
  }
  Log(__LINE__, 4, "Success. PrinterSearchThread has ended.", 'i');
  return true;
}

void CCostCalculateManager::GetDeviceInfo(int portType, std::string address, char* mac, int macSize, char* services,
                                          int servicesSize, unsigned locationId, int nicIndex, unsigned* macResult,
                                          unsigned* servicesResult) {
  // Without the library the output buffers and result codes stay untouched, so the caller has to
  // preset them.
  if (!m_costCalcLibWrapper.IsInitialized()) return;
  // Zeroed so that a call that fills nothing leaves a count of 0, which the test below reads as no
  // address.
  tagCCVector_t macList{}, serviceList{};
  char text[256] = {};
  CORE_FN(m_costCalcLibWrapper, GetDeviceInfoIF)(portType, address.data(), &macList, &serviceList, text, sizeof text,
                                                 locationId, nicIndex, macResult, servicesResult);
  // Only the first entry is used, and mac keeps its old content when there is none. The services
  // text, by contrast, is written whenever its buffer has room, even if it is empty.
  if (macList.count > 0 && macList.items) CopyBounded(mac, macSize, static_cast<const char*>(macList.items), 256);
  CopyBounded(services, servicesSize, text, sizeof text);
  // Despite its name, this one core function releases both vectors. It runs after the copy because
  // the address text lives in memory the vector refers to.
  auto release = CORE_FN(m_costCalcLibWrapper, ReleaseNormPaperSizeNameListIF);
  release(&macList);
  release(&serviceList);
}

bool CCostCalculateManager::IsSupportPrinter(std::string services) {
  // The short circuit keeps the core from being called before the library is loaded; such a
  // printer counts as not supported.
  return m_costCalcLibWrapper.IsInitialized() && CORE_FN(m_costCalcLibWrapper, PrinterSupportCheckIF)(services.c_str());
}

// ---- import rows, fetch errors, small queries ---------------------------------------------------

bool CCostCalculateManager::CollectPrinterImportDataList(int) {
  // Unlike the management list, the import list is emptied and read again on each call, so edits
  // to its rows don't survive. It also asks the core with 2 where the management list passes 1.
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  {
    std::lock_guard<CLockObject> lock(m_lock);
    m_printerImport.RemoveAll();
  }
  tagPRINTER_INFO_t* list = nullptr;
  const int count = CORE_FN(m_costCalcLibWrapper, GetPrinterListIF)(2, &list);
  if (count == -1) Log(__LINE__, 10, "Import printer list. Alloc Error.", 'w');
  for (int i = 0; list && i < count; ++i) {
    const tagPRINTER_INFO_t& p = list[i];
    CString combined;
    // Joins interface and port for display: "X" and "Y" become "X[Y]". Both are also passed on
    // separately below, so nobody has to split the text again.
    combined.Format("%s[%s]", FIXED(p.connectionIF).c_str(), FIXED(p.portName).c_str());
    SetPrinterImportData(i, "", FIXED(p.name), FIXED(p.serialNumber), combined, FIXED(p.modelName), FIXED(p.printerId),
                         FIXED(p.connectionIF), FIXED(p.portName), FIXED(p.supportCommand), p.locationId, p.nicIndex,
                         FIXED(p.trackingName), p.existTrackingName);
  }
  if (list) CORE_FN(m_costCalcLibWrapper, ReleasePrinterListIF)(&list);
  return true;
}

void CCostCalculateManager::SetPrinterImportData(int listId, CString empty, CString name, CString serial,
                                                 CString interfaceAndPort, CString model, CString printerId,
                                                 CString interface, CString port, CString services,
                                                 unsigned locationId, int nicIndex, CString trackingName,
                                                 int trackingFlag) {
  CPrinterImportData row;
  row.listID = listId;
  row.checkBox = empty;
  row.printerName = name;
  row.serialNumber = serial;
  // Holds the joined "interface[port]" text, not a bare address; the port alone is in connection.
  row.ipAddr = interfaceAndPort;
  row.deviceName = model;
  row.printerID = printerId;
  row.connectIF = interface;
  row.connection = port;
  row.zephCsv = services;
  row.locationId = locationId;
  row.nicIndex = nicIndex;
  row.trackingName = trackingName;
  row.existTrackingName = trackingFlag != 0;
  // Taken only once the row is complete, so the lock covers just the insertion.
  std::lock_guard<CLockObject> lock(m_lock);
  m_printerImport.SetAt(listId, row);
}

bool CCostCalculateManager::CollectPrinterInfoConfDataList(const char*) {
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  {
    std::lock_guard<CLockObject> lock(m_lock);
    m_printerInfoConf.RemoveAll();
  }
  tagLOG_INFO_t* records = nullptr;
  const int count = CORE_FN(m_costCalcLibWrapper, GetLoggerIF)(&records);
  // Counts accepted rows separately from i, so skipped records leave no gaps. If the second of
  // three records is skipped, the others get keys 0 and 1.
  int next = 0;
  for (int i = 0; records && i < count; ++i) {
    // The category field of these records carries the printer ID, used both for the registration
    // test and for the name lookup.
    const CString id = FIXED(records[i].category);
    if (!IsEntryPrinter(id)) continue;
    SetPrinterInfoConfData(next++, GetPrinterName(id), FIXED(records[i].time), FIXED(records[i].detail));
  }
  // Called even when no record came back, unlike the printer lists, which are released only if
  // non-null.
  CORE_FN(m_costCalcLibWrapper, FreeLoggerIF)(&records);
  return true;
}

void CCostCalculateManager::SetPrinterInfoConfData(int index, CString name, CString time, CString detail) {
  CPrinterInfoConfData row;
  row.listID = index;
  row.printerName = name;
  row.happenDateTime = time;
  row.detail = detail;
  std::lock_guard<CLockObject> lock(m_lock);
  m_printerInfoConf.SetAt(index, row);
}

bool CCostCalculateManager::IsEntryPrinter(CString printerId) {
  CPrinterListData row;
  // The order matters: row is filled by the lookup, so entryRegister is read only after a match.
  // An unknown printer counts as not registered.
  return FindPrinterData(printerId, &row) && row.entryRegister;
}

// The numeric and text overloads use different core functions. A literal 0 would fit both equally
// and not compile, so it needs a cast.
void CCostCalculateManager::SetTime(long time) {
  if (m_costCalcLibWrapper.IsInitialized()) CORE_FN(m_costCalcLibWrapper, SetTimeIntIF)(static_cast<unsigned long>(time));
}

void CCostCalculateManager::SetTime(const char* time) {
  if (m_costCalcLibWrapper.IsInitialized()) CORE_FN(m_costCalcLibWrapper, SetTimeStrIF)(time);
}

void CCostCalculateManager::UpdatePrinterListModifyTime() {
  if (m_costCalcLibWrapper.IsInitialized()) CORE_FN(m_costCalcLibWrapper, UpdatePrinterListModifyTimeIF)();
}
