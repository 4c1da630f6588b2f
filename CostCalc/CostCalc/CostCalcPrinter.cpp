// CCostCalcPrinter: construction, plug-in loading and the managed printer list.
#include "CostCalcPrinter.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "ActionLogWriter.h"
#include "CCommonUtility.h"
#include "CStringUtils.h"
#include "CommonXmlPxd.h"
#include "CoreNumberText.h"
#include "CostCalcPrinterSearch.h"

namespace {

// The printer plug-ins in load order; a failure names the plug-in by its place (1 to 6).
constexpr int kPrinterPlugInPaths[] = {PATH_KIND_PDISCOVERY, PATH_KIND_PIPSDEVICE, PATH_KIND_RIZAJOBLOG,
                                       PATH_KIND_RIZAPRINT,  PATH_KIND_RIZAMEDIA,  PATH_KIND_RIZACOUNTER};

// Begins with a slash because PrinterListModifyTime appends it straight to the folder name.
constexpr const char* kPrinterListFileName = "/mng_printer.list";

// The text of an input field; one that lacks its terminator ends at the field's end.
template <size_t N>
std::string Field(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// A bounded copy into an output field: a text that does not fit leaves it empty.
template <size_t N>
errno_t Put(char (&field)[N], const std::string& text) {
  return strcpy_s(field, N, text.c_str());
}

// Flattens a printer record into the fixed-size fields of the exported structure. A text too long
// for its field comes out empty; of these copies, only the tracking name's failure is logged.
void FillInfo(const CPrinterData& p, tagPRINTER_INFO_t* info) {
  Put(info->printerId, p.GetID());
  Put(info->serialNumber, p.GetSerialNo());
  Put(info->name, p.GetName());
  Put(info->modelName, p.GetModelName());
  Put(info->connectionIF, p.GetConnectionIF());
  Put(info->portName, p.GetPortName());
  if (errno_t rc = Put(info->trackingName, p.GetTrackingName()); rc != 0)
    CORE_LOG_ERROR(rc, "U_STRCPY_S2() failed.");
  info->driverPrinter = p.GetDriverPriter();
  Put(info->password, p.GetPassword());
  Put(info->supportCommand, p.GetPrinterSupportCmd());
  info->interval = p.GetInterval();
  info->usbRetryCount = p.GetUSBretryCount();
  info->netRetryCount = p.GetNetRetryCount();
  info->netInterval = p.GetNetInterval();
  info->usbRetryInterval = p.GetUSBretryInterval();
  info->regist = p.GetRegister();
  // The record keeps this flag as text, where "1" means on; AddPrinter writes it in the same form.
  info->cycleAcquisition = p.GetCycleAcquisition() == "1";
  info->locationId = p.GetLocationId();
  info->nicIndex = p.GetNicIndex();
  info->defaultFieldDisclosure = p.GetDefaultFieldDisclosure();
  info->existTrackingName = p.GetExistTrackingName();
}

}  // namespace

CCostCalcPrinter::CCostCalcPrinter() {
  CActionLogWriter::getInstance();  // constructed first so that it outlives the manager, whose end logs
  for (int i = 0; i < static_cast<int>(std::size(kPrinterPlugInPaths)); ++i) {
    // The slot number is the position in kPrinterPlugInPaths, and BindPlugInFunctions reads the
    // slots by named constants. The two orders have to agree, or functions would be looked up in
    // the wrong library.
    m_plugIns[i] = LoadLibrary(CCommonUtility::GetLibPath(kPrinterPlugInPaths[i]).c_str());
    if (!m_plugIns[i]) {
      // If the third plug-in fails, i is 2 and the index becomes 3. The first two stay loaded and
      // the later ones are not tried.
      m_loadErrorIndex = i + 1;
      return;  // nothing is bound and no setting read
    }
  }
  // Runs only once the six plug-ins are loaded, since each of them is searched for functions.
  BindPlugInFunctions();
  GetRetryData();
  IpTracker_Initialize();
}

CCostCalcPrinter::~CCostCalcPrinter() {
  // A search that outlives the wait keeps its state: its thread may still call into it.
  if (MonitoringFindPrinter() != 0)
    for (auto& search : m_searches) {
      // Releasing the pointer gives up ownership, so the end of m_searches does not destroy the
      // state that the thread still uses.
      search->thread.detach();
      (void)search.release();
    }
  // Must come before the libraries are freed, because a bound terminate function would lie inside
  // one of them.
  IpTracker_Terminate();
  for (HMODULE& module : m_plugIns) {
    FreeLibrary(module);
    module = nullptr;
  }
}

namespace {

// Looks up an exported function and casts its address to the type of the field it is stored in.
// Nothing checks that the signatures match, so a field's type must follow the plug-in's function.
// A name that is not found leaves null, which callers have to test for.
template <typename Fn>
void Bind(HMODULE module, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(GetProcAddress(module, name));
}

}  // namespace

// Fills m_fn from the loaded plug-ins. The names must match the exports letter for letter, and the
// pointers hold only while the libraries stay loaded.
void CCostCalcPrinter::BindPlugInFunctions() {
  PrinterPlugInFunctions& f = m_fn;
  Bind(m_plugIns[kJobLog], "rizaJoblogTestAuthentication", f.testAuthentication);
  Bind(m_plugIns[kJobLog], "rizaJoblogGetDefaultFieldDisclosure", f.getDefaultFieldDisclosure);
  Bind(m_plugIns[kDiscovery], "PDSearchPrinter", f.searchPrinter);
  Bind(m_plugIns[kDevice], "PDGetMacAddress", f.getMacAddress);
  Bind(m_plugIns[kDevice], "PDReleaseMacAddress", f.releaseMacAddress);
  Bind(m_plugIns[kDevice], "PDQuerySupportService", f.querySupportService);
  Bind(m_plugIns[kDevice], "PDReleaseSupportService", f.releaseSupportService);
  Bind(m_plugIns[kDevice], "PDGetDeviceId", f.getDeviceId);
  Bind(m_plugIns[kPrint], "PPGetStatusInfo", f.getStatusInfo);
  Bind(m_plugIns[kPrint], "PPReleaseStatusInfo", f.releaseStatusInfo);
  Bind(m_plugIns[kPrint], "PPGetCapabilityInfo", f.getCapabilityInfo);
  Bind(m_plugIns[kPrint], "PPReleaseCapabilityInfo", f.releaseCapabilityInfo);
  Bind(m_plugIns[kMedia], "ReceivePopHeader", f.receivePopHeader);
  Bind(m_plugIns[kMedia], "ReadPopHeaderFile", f.readPopHeaderFile);
  Bind(m_plugIns[kMedia], "ReceiveHMNFile", f.receiveHmnFile);
  Bind(m_plugIns[kMedia], "ReadHmnFile", f.readHmnFile);
  Bind(m_plugIns[kMedia], "ReleaseHmnData", f.releaseHmnData);
  Bind(m_plugIns[kMedia], "ReleasePopHeaderData", f.releasePopHeaderData);
  Bind(m_plugIns[kCounter], "PCGetStatusInfo", f.pcGetStatusInfo);
  Bind(m_plugIns[kCounter], "PCReleaseStatusInfo", f.pcReleaseStatusInfo);
  if (HMODULE tracker = m_plugIns[kIpTracker]) {  // never loaded; its place is kept
    Bind(tracker, "IptGetTrackingName", f.iptGetTrackingName);
    Bind(tracker, "IptInitialize", f.iptInitialize);
    Bind(tracker, "IptTerminate", f.iptTerminate);
    Bind(tracker, "IptTrack", f.iptTrack);
  }
}

// Covers the discovery and device handles and seven functions. The search, print, media and
// counter functions are not among them, so a true result says nothing about those pointers.
bool CCostCalcPrinter::CheckDllMethodPointer() const {
  const PrinterPlugInFunctions& f = m_fn;
  return m_plugIns[kDiscovery] && m_plugIns[kDevice] && f.getMacAddress && f.releaseMacAddress &&
         f.querySupportService && f.releaseSupportService && f.testAuthentication &&
         f.getDefaultFieldDisclosure && f.getDeviceId;
}

// The tracking plug-in is never loaded, so these only note that and keep the handle empty.
bool CCostCalcPrinter::IpTracker_Initialize() {
  if (!m_fn.iptInitialize) CORE_LOG_INFO(0, "ipTracker_IptInitializeIF is NULL");
  return false;
}

void CCostCalcPrinter::IpTracker_Terminate() {
  if (m_fn.iptTerminate)
    m_fn.iptTerminate(m_tracker);
  else
    CORE_LOG_INFO(0, "ipTracker_IptTerminateIF is NULL");
  m_tracker = nullptr;
}

// The static is built on the first call, so that call also loads the plug-ins and reads the retry
// settings. Later calls return the same object, which is destroyed at program end.
CCostCalcPrinter* GetCostCalcPrinterInstance() {
  static CCostCalcPrinter instance;
  return &instance;
}

// AddPrinter copies these settings into each record it builds, so they have to be read before
// printers are added. A change here does not reach records that already exist.
void CCostCalcPrinter::GetRetryData() {
  // Reset first, so that a failed accessor leaves the initial values and not those of an earlier
  // read.
  m_retry = {};
  auto accessor = std::make_unique<CCommonXmlPxd>();
  if (!InitXmlpxd(accessor.get())) return;
  // Only fills a place in the argument list; the value is dropped when the method ends.
  int checkJobLogErrInterval = 0;
  accessor->GetRetryData(&m_retry.usbRetryCount, &m_retry.usbRetryInterval, &m_retry.netRetryCount,
                         &m_retry.netRetryInterval, &m_retry.checkInterval, &checkJobLogErrInterval,
                         &m_retry.cancelInterval, &m_retry.searchTimeOut, &m_retry.searchTtl);
}

bool CCostCalcPrinter::InitXmlpxd(CCommonXmlPxd* accessor) {
  if (!accessor) {
    CORE_LOG_ERROR(0, "pXmlpxd is NULL.");
    return false;
  }
  return GetXmlAccessorInstance(accessor);
}

// Collects three paths from the registry and opens the accessor with them. The results of the
// lookups are not examined here, so whether the paths will do is decided by InitializeXmlPxd,
// whose answer is returned.
bool CCostCalcPrinter::GetXmlAccessorInstance(CCommonXmlPxd* accessor) {
  if (!accessor) return false;
  std::string systemSetting, install, parser;
  CCommonUtility::GetRegistryValue(kRegistryKey, "systemsetting_path", &systemSetting);
  CCommonUtility::GetRegistryValue(kRegistryKey, "install_path", &install);
  CCommonUtility::GetRegistryValue(kRegistryKey, "xmlParser_path", &parser);
  return accessor->InitializeXmlPxd(systemSetting, install, parser, false);
}

// ---- managed list ---------------------------------------------------------------------------------

const CPrinterData* CCostCalcPrinter::Find(const char* id) const {
  // A null id counts as not found, which lets the methods below pass their id on untested. The
  // pointer returned leads into the map and holds until that entry is erased or the list cleared.
  if (!id) return nullptr;
  auto it = m_managedList.find(id);
  return it == m_managedList.end() ? nullptr : &it->second;
}

CPrinterData* CCostCalcPrinter::Find(const char* id) {
  // Reuses the const lookup. Casting the const away is allowed because this overload runs on an
  // object that is not const.
  return const_cast<CPrinterData*>(static_cast<const CCostCalcPrinter*>(this)->Find(id));
}

CPrinterData* CCostCalcPrinter::ManagedPrinter(const std::string& id) { return Find(id.c_str()); }
const CPrinterData* CCostCalcPrinter::ManagedPrinter(const std::string& id) const { return Find(id.c_str()); }

// Builds a fresh record, carries over what an existing entry must not lose, stores it, and then
// lets a matching import entry take its place. The result is 0 for a null info as well as after an
// addition.
long CCostCalcPrinter::AddPrinter(const tagPRINTER_ADD_INFO_t* info) {
  if (!info) return 0;
  // An unregistered printer is stored without serial number, password and supported commands, and
  // with a check interval, location and NIC index of 0. Its retry settings are filled in either
  // way.
  const bool r = info->regist != 0;
  const std::string id = Field(info->printerId);
  CPrinterData record(id, r ? Field(info->serialNumber) : "", Field(info->name), Field(info->modelName),
                      Field(info->connectionIF), Field(info->portName), Field(info->trackingName),
                      info->existTrackingName != 0, info->driverPrinter != 0, r ? Field(info->password) : "",
                      r ? m_retry.checkInterval : 0, m_retry.usbRetryCount, m_retry.netRetryCount,
                      m_retry.netRetryInterval, m_retry.usbRetryInterval, r ? Field(info->supportCommand) : "",
                      r && info->cycleAcquisition ? "1" : "0", r ? info->locationId : 0, r ? info->nicIndex : 0, 2);

  // A re-added printer keeps its prices, capabilities and disclosure, and its names in the other
  // languages; the name in this language moves to the end.
  const std::string language = Field(info->language);
  // Say the entry has names for en, fr and de and is added again in fr. The loop copies en and de,
  // and the call after it appends the new fr name, giving en, de, fr.
  if (const CPrinterData* existing = Find(id.c_str())) {
    record.SetUnitCost(existing->GetUnitCost());
    record.SetCaps(existing->Caps());
    record.SetDefaultFieldDisclosure(existing->GetDefaultFieldDisclosure());
    for (uint32_t i = 0; i < existing->GetPrinterNameDataCount(); ++i) {
      std::string lang, name;
      existing->GetPrinterNameData(i, lang, name);
      if (!lang.empty() && lang != language) record.AddPrinterNameData(lang, name);
    }
  }
  record.AddPrinterNameData(language, Field(info->name));
  // For a known id this overwrites the very entry that existing points to, so what is to be kept
  // has to be copied into the record before this line.
  CPrinterData& managed = m_managedList[id] = record;

  // An import entry counts as the same printer only if both its id and its port name match, the
  // latter without regard to case. It then replaces the stored record, apart from the values put
  // back below.
  auto imported = m_importList.find(id);
  if (imported != m_importList.end() &&
      CStringUtils::IsEqualNoCase(imported->second.GetPortName(), managed.GetPortName())) {
    // A real copy is needed, because managed refers to the map entry that the next line
    // overwrites.
    const CPrinterData kept = managed;
    managed = imported->second;
    managed.SetPassword(kept.GetPassword().c_str());
    managed.SetName(kept.GetName().c_str());
    managed.SetSpoolGet(kept.GetSpoolGet());
    managed.SetUnitCost(kept.GetUnitCost());
    managed.SetCaps(kept.Caps());
    managed.SetDefaultFieldDisclosure(kept.GetDefaultFieldDisclosure());
    managed.SetTrackingName(kept.GetTrackingName().c_str());
    managed.SetExistTrackingName(kept.GetExistTrackingName());
  }
  // Set last because an import entry may have brought its own registration state with it.
  managed.SetRegister(r);
  return 0;
}

// A null or unknown id changes nothing and still gives 0. The import list is not touched, so a
// later AddPrinter can still pick up an entry from there.
long CCostCalcPrinter::DelPrinter(const char* id) {
  if (id) m_managedList.erase(id);
  return 0;
}

long CCostCalcPrinter::ClearPrinter() {
  m_managedList.clear();
  return 0;
}

// Both words must occur somewhere in the text, in any order. "media,joblog" passes and "joblog"
// alone does not; as a plain substring search it also accepts longer words that contain them.
bool CCostCalcPrinter::PrinterSupportCheck(const std::string& services) {
  return services.find("joblog") != std::string::npos && services.find("media") != std::string::npos;
}

// Kind 2 selects the import list and any other kind the managed one. The array comes from calloc,
// so it has to be released with free. A null out or a failed allocation gives -1; an empty list
// gives 0 and a null array.
int CCostCalcPrinter::GetPrinterList(int kind, tagPRINTER_INFO_t** out) const {
  if (!out) return -1;
  *out = nullptr;
  const PrinterMap list = kind == 2 ? m_importList : m_managedList;
  if (list.empty()) return 0;
  const size_t count = m_filterIds.empty() ? list.size() : m_filterIds.size();
  auto* infos = static_cast<tagPRINTER_INFO_t*>(std::calloc(count, sizeof(tagPRINTER_INFO_t)));
  if (!infos) return -1;
  size_t i = 0;
  // The bound on i keeps FillInfo inside the array, whose size was fixed before the loop.
  for (auto it = list.begin(); it != list.end() && i < count; ++it) {
    bool passes = m_filterIds.empty();
    // One matching id is enough, and an empty filter lets each printer through.
    for (const std::string& wanted : m_filterIds) passes = passes || wanted == it->first;
    if (passes) FillInfo(it->second, &infos[i++]);
  }
  *out = infos;
  return static_cast<int>(count);
}

// Each call adds one more id to the filter that GetPrinterList applies; a null id is ignored.
void CCostCalcPrinter::SetFilterPrinterId(const char* id) {
  if (id) m_filterIds.emplace_back(id);
}

// Gives 0 for an unknown id too, so the result does not tell whether anything was changed.
long CCostCalcPrinter::SetDetail(const char* id, const char* name, bool spoolGet, const char* password) {
  if (CPrinterData* p = Find(id)) {
    p->SetName(name);
    p->SetSpoolGet(spoolGet);
    p->SetPassword(password);
  }
  return 0;
}

// Each output is optional. For an unknown id the texts come back empty and the flag false, with
// the same result of 0 as for a known one.
long CCostCalcPrinter::GetDetail(const char* id, char* name, bool* cycleAcquisition, char* password, int nameSize,
                                 int passwordSize) const {
  const CPrinterData* p = Find(id);
  // The size is tested before the cast, since a negative int would turn into a huge size_t and
  // lift the bound on the copy.
  if (name && nameSize > 0) strcpy_s(name, static_cast<size_t>(nameSize), p ? p->GetName().c_str() : "");
  if (password && passwordSize > 0)
    strcpy_s(password, static_cast<size_t>(passwordSize), p ? p->GetPassword().c_str() : "");
  if (cycleAcquisition) *cycleAcquisition = p && p->GetCycleAcquisition() == "1";
  return 0;
}

void CCostCalcPrinter::SetRegister(const char* id, bool on) {
  if (CPrinterData* p = Find(id)) p->SetRegister(on);
}

bool CCostCalcPrinter::GetRegister(const char* id) const {
  const CPrinterData* p = Find(id);
  return p && p->GetRegister();
}

bool CCostCalcPrinter::CheckUnSpport(const char* id) const {
  const CPrinterData* p = Find(id);
  return p && p->GetPrinterSupport();
}

namespace {
// Gives 0 when the folder cannot be determined or the file cannot be read by stat, so a missing
// list has a value that can be compared like any other.
time_t PrinterListModifyTime() {
  std::string folder;
  if (!CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_4, &folder)) return 0;
  struct stat st{};
  if (stat((folder + kPrinterListFileName).c_str(), &st) != 0) return 0;
  return st.st_mtime;
}
}  // namespace

// Notes the list file's present time as the one CheckFile compares against. It has to run after
// each accepted change of the file, or CheckFile goes on answering false.
long CCostCalcPrinter::UpdatePrinterListModifyTime() {
  m_listModifyTime = PrinterListModifyTime();
  return static_cast<long>(m_listModifyTime);
}

// True while the file time equals the one last noted. A file that was missing then and is missing
// now also counts as unchanged, as both times are 0.
bool CCostCalcPrinter::CheckFile() const { return PrinterListModifyTime() == m_listModifyTime; }

bool CCostCalcPrinter::GetTrackingName(const char* text, uint32_t value, char* buffer, uint32_t bufferSize) const {
  if (!buffer || bufferSize == 0) {
    CORE_LOG_ERROR(0, "pTrackingName is NULL or lenTrackingName == 0");
    return false;
  }
  // With the tracking plug-in not loaded the function stays unbound, so the call ends here with
  // false and the buffer as the caller left it.
  if (!m_fn.iptGetTrackingName) {
    CORE_LOG_INFO(0, "ipTracker_GetTrackingNameIF is NULL");
    return false;
  }
  int rc = m_fn.iptGetTrackingName(text, value, buffer, bufferSize);
  // The plug-in signals success with 1000 and not with 0, so any other code, 0 included, is logged
  // and gives false.
  if (rc != 1000) {
    CORE_LOG_INFO(rc, "ipTracker_GetTrackingNameIF() failed.");
    return false;
  }
  return true;
}
