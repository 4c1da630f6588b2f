// The facade's printer entries (management, printer list, imported printers) as the printer
// windows exchange them, the printer files, and the registration, device, password and status
// calls the windows make through it; also the main view's job-log filter and its job count.
#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "CLogManager.h"
#include "CMCostCalculateManager.h"
#include "QtText.h"

namespace {

using Manage = CCostCalculateManager::CPrinterManageData;
using Listed = CCostCalculateManager::CPrinterListData;
using Imported = CCostCalculateManager::CPrinterImportData;

// A record text for a window. Bytes that are not UTF-8 become U+FFFD, so a printer whose name
// came in another encoding still gets its entry (and the window can show and edit it).

// A text of the entry into a record field; a key the entry lacks leaves the field as it was.
void ReadText(const QVariantMap& entry, const char* key, CString* field) {
  // Looking up the key tells a missing text from an empty one: a key with an empty text clears the
  // field, while a missing key changes nothing. Numbers and flags are read with value() instead,
  // where a missing key gives 0 or false.
  const auto it = entry.constFind(key);
  if (it != entry.constEnd()) *field = ToCString(it->toString());
}

// The map's entries in ascending key order: every entry, also when removals left gaps in the keys.
template <typename Record>
std::vector<std::pair<int, Record>> InKeyOrder(const CMap<int, int&, Record, Record&>& map) {
  // The entries are copied out of the map, so the result does not depend on later changes to it.
  std::vector<std::pair<int, Record>> entries;
  entries.reserve(map.GetCount());
  int key = 0;
  Record record;
  // GetNextAssoc moves the position on and makes it null after the last entry, which ends the
  // loop.
  for (DummyPOSITION* pos = map.GetStartPosition(); pos;) {
    map.GetNextAssoc(pos, key, record);
    entries.emplace_back(key, record);
  }
  // The map is walked in its own order, not by key, so keys met as 5, 0, 3 have to be sorted to 0,
  // 3, 5. Only the keys are compared, so a record needs no ordering of its own.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return entries;
}

// The keys are the contract with convertPrinterManageData, which reads the same names back. If a
// key is renamed on one side only, its number or flag reads as 0 or false there, and its text is
// not taken over.
QVariantMap ManageEntry(const Manage& r) {
  return {{"listID", r.listID},
          {"printerName", ToQString(r.printerName)},
          {"deviceName", ToQString(r.deviceName)},
          {"connection", ToQString(r.connection)},
          {"scheduledAcquisition", r.scheduledAcquisition},
          {"memo", ToQString(r.memo)},
          {"entryCancel", r.entryCancel},
          {"printerID", ToQString(r.printerID)},
          {"serialNumber", ToQString(r.serialNumber)},
          {"password", ToQString(r.password)},
          {"passwordOK", r.passwordOK},
          {"connectIF", ToQString(r.connectIF)},
          {"driverUseFlag", r.driverUseFlag},
          {"portType", r.portType},
          {"zephCsv", ToQString(r.zephCsv)},
          {"unUseDriverFlag", r.unUseDriverFlag},
          {"locationId", r.locationId},
          {"nicIndex", r.nicIndex},
          {"state", r.state},
          {"resultMacAddr", r.resultMacAddr},
          {"resultZeph", r.resultZeph}};
}

// These keys are spelled differently from those of the management entries, for example ListId
// against listID. Map keys are case-sensitive, so an entry of one kind cannot be used as the
// other; setPrinterData reads this spelling.
QVariantMap ListedEntry(const Listed& r) {
  return {{"ListId", r.listID},
          {"Check", r.checkStatus},
          {"PrinterName", ToQString(r.printerName)},
          {"PrinterId", ToQString(r.printerID)},
          {"ConName", ToQString(r.portName)},
          {"ConType", ToQString(r.connectionType)},
          {"EntryRegist", r.entryRegister},
          {"LocationId", r.locationId},
          {"NicIndex", r.nicIndex},
          {"DefaultFieldDisclosure", r.defaultFieldDisclosure}};
}

// All values come from the record except "selected", which starts as false for each printer
// whenever the list is built.
QVariantMap ImportedEntry(const Imported& r) {
  return {{"listID", r.listID},
          {"checkBox", ToQString(r.checkBox)},
          {"printerName", ToQString(r.printerName)},
          {"serialNumber", ToQString(r.serialNumber)},
          {"connection", ToQString(r.connection)},
          {"supportON", r.supportON},
          {"deviceName", ToQString(r.deviceName)},
          {"printerID", ToQString(r.printerID)},
          {"connectIF", ToQString(r.connectIF)},
          {"ipAddr", ToQString(r.ipAddr)},
          {"selected", false},
          {"locationId", r.locationId},
          {"nicIndex", r.nicIndex},
          {"zephCsv", ToQString(r.zephCsv)}};
}

// The record type is deduced from both the map and the entry function, so a map paired with the
// wrong function does not compile.
template <typename Record>
QVariantList Entries(const CMap<int, int&, Record, Record&>& map, QVariantMap (*entry)(const Record&)) {
  QVariantList list;
  for (const auto& [key, record] : InKeyOrder(map)) list.append(entry(record));
  return list;
}

// A core export the facade calls directly; -1 when it is not bound.
template <typename Fn, typename... Args>
int CallCore(Fn fn, Args... args) {
  // A core function that itself returns -1 looks the same to the caller as one that is not bound.
  return fn ? static_cast<int>(fn(args...)) : -1;
}

}  // namespace

// ---- the main view's job-log filter ---------------------------------------------------------------

int CMCostCalculateManager::jobLogCount() const {
  // The unsigned count is capped before the cast. A count of 3000000000 gives 2147483647 here
  // instead of a negative number.
  return static_cast<int>(std::min<unsigned>(m_manager->GetJobLogCount(), INT_MAX));
}

void CMCostCalculateManager::setJobLogFilter() { m_manager->SetJobLogFilter(); }

// ---- printer-management entries ----------------------------------------------------------------

bool CMCostCalculateManager::collectPrinterManageDataList() { return m_manager->CollectPrinterManageDataList(); }

void CMCostCalculateManager::removeAllPrinterManageInfos() { m_manager->RemoveAllPrinterManageData(); }

// The list numbers come from the records themselves; the map keys decide only the order.
QVariantList CMCostCalculateManager::printerManageInfos() const {
  return Entries(m_manager->PrinterManageList(), &ManageEntry);
}

// Fills a record from a window's entry. Missing numbers and flags become 0 or false, while missing
// texts keep what the record had, so a partial entry resets the flags it leaves out. Callers that
// want to keep those have to pass the full entry.
void CMCostCalculateManager::convertPrinterManageData(const QVariantMap& entry, Manage* record) {
  if (!record) return;
  record->listID = entry.value("listID").toInt();
  record->portType = entry.value("portType").toInt();
  record->scheduledAcquisition = entry.value("scheduledAcquisition").toBool();
  record->entryCancel = entry.value("entryCancel").toBool();
  record->passwordOK = entry.value("passwordOK").toBool();
  record->driverUseFlag = entry.value("driverUseFlag").toBool();
  record->unUseDriverFlag = entry.value("unUseDriverFlag").toBool();
  ReadText(entry, "printerName", &record->printerName);
  ReadText(entry, "deviceName", &record->deviceName);
  ReadText(entry, "connection", &record->connection);
  ReadText(entry, "memo", &record->memo);
  ReadText(entry, "printerID", &record->printerID);
  ReadText(entry, "serialNumber", &record->serialNumber);
  ReadText(entry, "password", &record->password);
  ReadText(entry, "connectIF", &record->connectIF);
  ReadText(entry, "zephCsv", &record->zephCsv);
  record->locationId = entry.value("locationId").toUInt();
  record->nicIndex = entry.value("nicIndex").toInt();
  record->resultMacAddr = entry.value("resultMacAddr").toInt();
  record->resultZeph = entry.value("resultZeph").toInt();
}

// Builds the record from the entry and hands it to the manager as a new one; a null entry is
// ignored.
void CMCostCalculateManager::addPrinterManageData(const QVariantMap* entry) {
  if (!entry) return;
  Manage record;
  convertPrinterManageData(*entry, &record);
  // Replaces whatever number the entry carried. It has to follow the conversion, which would
  // otherwise write the entry's number over it.
  record.listID = -1;
  m_manager->SetPrinterManageData(record);
}

// The printer to change is named by the separate id. The entry's own printerID travels in the
// record and is not compared with it here.
void CMCostCalculateManager::modifyPrinterManageDataForPrinterID(const QString& printerID, const QVariantMap* entry) {
  if (!entry) return;
  Manage record;
  convertPrinterManageData(*entry, &record);
  m_manager->ModPrinterManageData(ToCString(printerID), record);
}

// The whole entry is converted, although it is for a removal, because the manager takes a full
// record.
void CMCostCalculateManager::removePrinterManageData(const QVariantMap* entry) {
  if (!entry) return;
  Manage record;
  convertPrinterManageData(*entry, &record);
  m_manager->DelPrinterManageData(record);
}

// ---- printer-list entries ----------------------------------------------------------------------

QVariantList CMCostCalculateManager::printerDatas() const { return Entries(m_manager->PrinterList(), &ListedEntry); }

// Updates a printer-list record from a window's entry. The index only selects the record to start
// from; the result is stored under the entry's ListId. With index 2 and ListId 5, texts missing
// from the entry come from record 2 and the call stores under 5.
void CMCostCalculateManager::setPrinterData(const QVariantMap& entry, int index) {
  Listed record;
  // Loaded first so that texts the entry lacks keep their current values. If the index is not in
  // the map, the record starts from its defaults. The numbers and flags below are overwritten in
  // either case.
  m_manager->PrinterList().Lookup(index, record);
  record.listID = entry.value("ListId").toInt();
  record.checkStatus = entry.value("Check").toBool();
  ReadText(entry, "PrinterName", &record.printerName);
  ReadText(entry, "PrinterId", &record.printerID);
  ReadText(entry, "ConName", &record.portName);
  ReadText(entry, "ConType", &record.connectionType);
  record.entryRegister = entry.value("EntryRegist").toBool();
  record.locationId = entry.value("LocationId").toUInt();
  record.nicIndex = entry.value("NicIndex").toInt();
  record.defaultFieldDisclosure = entry.value("DefaultFieldDisclosure").toInt();
  m_manager->SetPrinterListData(record.listID, record);
}

// Adds the ids to the caller's set without clearing it, so ids already there remain.
void CMCostCalculateManager::currentPrinterIdList(std::set<std::string>* ids) const {
  if (!ids) {
    CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 8, 'e', "", "", "invalid parameter.");
    return;
  }
  for (const auto& [key, record] : InKeyOrder(m_manager->PrinterList())) {
    std::string id = record.printerID.str();
    // Only the ASCII letters a to z are changed, so the result does not depend on the locale and
    // the bytes of multi-byte characters stay intact. The ids ab12 and AB12 end up as one entry in
    // the set.
    for (char& c : id)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    ids->insert(id);
  }
}

// ---- imported printers and printer files -------------------------------------------------------

int CMCostCalculateManager::importPrinterFile(const QString& path, const QString& lang) {
  // The UTF-8 buffers are temporaries that live until the end of this statement. The pointers are
  // good for the duration of the core call and must not be kept beyond it.
  return CallCore(CORE_FN(m_manager->GetLibWrapper(), PrinterImportUserIF), path.toUtf8().constData(),
                  lang.toUtf8().constData());
}

bool CMCostCalculateManager::collectPrinterImportDataList(int64_t unused) {
  // The argument is narrowed to int for the manager, so a value outside the range of int would not
  // arrive unchanged.
  return m_manager->CollectPrinterImportDataList(static_cast<int>(unused));
}

QVariantList CMCostCalculateManager::importedPrinterInfos() const {
  return Entries(m_manager->PrinterImportList(), &ImportedEntry);
}

// Works like importPrinterFile: both texts go over as UTF-8, and -1 also stands for an export that
// is not bound.
int CMCostCalculateManager::exportPrinterFile(const QString& path, const QString& lang) {
  return CallCore(CORE_FN(m_manager->GetLibWrapper(), PrinterExportIF), path.toUtf8().constData(),
                  lang.toUtf8().constData());
}

void CMCostCalculateManager::clearExportPrinterID() {
  // Called directly and not through CallCore because no result is passed on. If the function is
  // not bound, nothing happens and the caller is not told.
  if (auto clear = CORE_FN(m_manager->GetLibWrapper(), ClearExportPrinterIdIF)) clear();
}

// ---- registration, device information, password and status -------------------------------------

int CMCostCalculateManager::addPrinter(tagPRINTER_ADD_INFO_t* info) {
  // The structure belongs to the caller, and its pointer goes to the core unchanged.
  return CallCore(CORE_FN(m_manager->GetLibWrapper(), AddPrinterIF), info);
}

int CMCostCalculateManager::deletePrinter(const QString& printerID) {
  return CallCore(CORE_FN(m_manager->GetLibWrapper(), DeletePrinterIF), printerID.toUtf8().constData());
}

// Asks the manager for the MAC address and service text of a port and returns them as Qt strings.
// The two result numbers are not touched here: the caller's pointers go straight to the manager.
void CMCostCalculateManager::getDeviceInfo(int portType, const QString& portName, QString* macAddr, QString* zephCsv,
                                           unsigned locationId, int nicIndex, unsigned* resultMacAddr,
                                           unsigned* resultZeph) {
  // Zeroed so that both texts are empty when the manager writes nothing, since the conversion
  // below reads up to the first zero byte. Each buffer has room for 255 characters and that zero.
  char mac[256] = {};
  char services[256] = {};
  m_manager->GetDeviceInfo(portType, portName.toUtf8().toStdString(), mac, sizeof mac, services, sizeof services,
                           locationId, nicIndex, resultMacAddr, resultZeph);
  // Either text may be left out by passing null. One that is asked for is overwritten even when
  // the query gave nothing, so an old value does not remain.
  if (macAddr) *macAddr = ToQString(mac);
  if (zephCsv) *zephCsv = ToQString(services);
}

// The connection is passed on as the caller filled it, and only the password is converted. Callers
// have to tell -1 for an unbound function from the core's own results.
int CMCostCalculateManager::checkPasswordForPrinter(tagPRINTER_CONNECTION_INFO_t* connection,
                                                    const QString& password) {
  return CallCore(CORE_FN(m_manager->GetLibWrapper(), CheckPasswordIF), connection, password.toUtf8().constData());
}

// Asks the core without naming a printer; getPPStatusInfoWithPrinterId uses a separate core
// function for a single one.
int CMCostCalculateManager::getPPStatusInfo() {
  return CallCore(CORE_FN(m_manager->GetLibWrapper(), GetPPSStatusInfoIF));
}

int CMCostCalculateManager::getPPStatusInfoWithPrinterId(const QString& printerID) {
  return CallCore(CORE_FN(m_manager->GetLibWrapper(), GetPPSStatusInfoWithPrinterIdIF),
                  printerID.toUtf8().constData());
}

int CMCostCalculateManager::callCompPrinterDatas() { return m_manager->CallCompPrinterDatas(); }
