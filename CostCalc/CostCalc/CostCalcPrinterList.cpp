// CCostCalcPrinter: the printer-list file. The shared file is read and written under its named
// lock; a user's file is read into the import list or written without it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <new>

#include "ActionLogWriter.h"
#include "CNamedLock.h"
#include "CommonPrinterInfoParser.h"
#include "CommonXmlPxd.h"
#include "CostCalcPrinter.h"
#include "PrinterListLock.h"

namespace {

// The uint32_t form of -1, that is 4294967295. PrinterImport returns 0 on success, so callers test
// for nonzero; a "less than zero" test on the unsigned result would never be true.
constexpr uint32_t kImportFailed = static_cast<uint32_t>(-1);

// The chain a printer-list read hands out, freed entry by entry.
struct PrinterInfoChain {
  PrinterInfoChain() = default;
  // Copying is barred because the destructor frees every entry: two chains sharing a head would
  // delete the same entries twice.
  PrinterInfoChain(const PrinterInfoChain&) = delete;
  PrinterInfoChain& operator=(const PrinterInfoChain&) = delete;
  ~PrinterInfoChain() {
    while (head) {
      // The link lives inside the entry, so it is read before the delete; reading it afterwards
      // would touch freed memory.
      CCommonPrinterInfo* next = head->GetNextPrinterInfo();
      delete head;
      head = next;
    }
  }
  size_t Count() const {
    size_t n = 0;
    for (const CCommonPrinterInfo* p = head; p; p = p->GetNextPrinterInfo()) ++n;
    return n;
  }
  CCommonPrinterInfo* head = nullptr;
};

// The C decimal conversion of the stored files: text that is not a number gives 0.
int64_t Number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// Stricter than Number: empty text, a sign or a blank makes it false, so "2" passes while "-1" and
// " 2" do not. ApplyCapsFile uses it to tell a stored 0 from text that would merely convert to 0.
bool DecimalDigitsOnly(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

// A fresh accessor initialised from the registry's paths, or null (logged as `failure`).
std::unique_ptr<CCommonXmlPxd> NewAccessor(CCostCalcPrinter& manager, const char* failure) {
  // The nothrow form returns null when memory runs out, which is what makes the check below
  // meaningful; plain new would throw past it.
  std::unique_ptr<CCommonXmlPxd> accessor(new (std::nothrow) CCommonXmlPxd());
  if (!accessor) {
    CORE_LOG_ERROR(0, "new CCommonXmlPxd() failed.");
    return nullptr;
  }
  if (!manager.InitXmlpxd(accessor.get())) {
    // A null failure text means the caller wants this step to fail without a log line, as
    // PrinterExport does.
    if (failure) CORE_LOG_ERROR(0, failure);
    return nullptr;
  }
  return accessor;
}

}  // namespace

// Builds the whole record locally and assigns it to out as the last step, so a rejected call
// leaves the caller's record untouched. Only the list entry is used here; capabilities and unit
// costs are added afterwards by ApplyCapsFile and ApplyUnitCostFile.
bool CCostCalcPrinter::SetPrinterDataFrom(const CCommonPrinterInfo* entry, const char* languageKey,
                                          CPrinterData* out) const {
  if (!entry || !languageKey || !out) {
    CORE_LOG_ERROR(0, "invalid parameter.");
    return false;
  }
  CCommonPrinterInfoParser flat;
  flat.SetPrinterList(*entry, languageKey);
  // The arguments are positional. The retry values come from m_retry, not from the file, and their
  // order is uneven: USB count, network count, then network interval, USB interval.
  CPrinterData record(flat.GetMacAddress(), flat.GetSerialNumber(), flat.GetPrinterName(), flat.GetModelName(),
                      flat.GetPortType(), flat.GetPortNumber(), flat.GetTrackingName(), flat.GetExistTrackingName(),
                      false, flat.GetAuthInfo(), flat.GetCycleTime(), m_retry.usbRetryCount, m_retry.netRetryCount,
                      m_retry.netRetryInterval, m_retry.usbRetryInterval, flat.GetZEPHServices(),
                      flat.GetCycleAcquisition(), flat.GetLocationId(), flat.GetNicIndex(), 2);
  record.SetPrinterSupport(PrinterSupportCheck(flat.GetZEPHServices()));
  // Only the exact text "1" counts as registered; an empty or different value gives an
  // unregistered printer.
  record.SetRegister(flat.GetRegist() == "1");
  for (int slot = 0; slot < CCommonPrinterInfo::kNameSlots; ++slot) {
    std::string language, name;
    entry->GetLanguage(slot, &language);
    // The first slot without a language ends the names, so anything stored after a gap is ignored.
    // ExportEntry stops by the same rule.
    if (language.empty()) break;
    entry->GetPrinterName(slot, &name);
    record.AddPrinterNameData(language, name);
  }
  record.SetFriendlyName(flat.GetFriendlyName());
  record.SetAdditionalInfo(flat.GetAdditionalInfo());
  *out = record;
  return true;
}

void CCostCalcPrinter::NamesInSlotOrder(const std::map<std::string, std::string>& names,
                                        tagMEDIA_NAMES_t* slots) const {
  *slots = {};
  // Each slot is found in two steps: the language number of slot k gives a language key through
  // m_languageMap, and that key gives the name. A miss skips only that slot, so positions never
  // shift: if slot 3 has no name it stays empty and slot 4 still holds its own language.
  for (size_t k = 0; k < std::size(kLangNums); ++k) {
    auto language = m_languageMap.find(kLangNums[k]);
    if (language == m_languageMap.end() || language->second.empty()) continue;
    auto name = names.find(language->second);
    // A name that does not fit its slot stays out rather than cut.
    if (name != names.end()) strcpy_s(slots->names[k], sizeof slots->names[k], name->second.c_str());
  }
}

void CCostCalcPrinter::ApplyCapsFile(CCommonXmlPxd* accessor, CPrinterData* record) const {
  std::string id = record->GetID();  // the reader turns it into the file name
  CCommonXmlPxdDataPrinterCaps caps;
  accessor->GetPrinterCaps(id, caps);  // a missing file leaves the lists empty
  for (const CCommonXmlPxdDataInk& ink : caps.inks) {
    // An absent tank value counts as 100, while text that is present but not numeric becomes 0: ""
    // gives 100, "60" gives 60, "abc" gives 0.
    record->AddInkCaps(ink.InkID, ink.InkTank.empty() ? 100 : static_cast<int>(Number(ink.InkTank)));
    record->SetInkCapsName(ink.InkID, ink.InkColor);
  }
  for (const CCommonXmlPxdDataMediaType& type : caps.mediaTypes) {
    tagMEDIA_NAMES_t names;
    NamesInSlotOrder(type.names, &names);
    record->AddPaperCapsMediaType(type.MediaTypeID, names);
  }
  // Text that is empty or not purely digits falls back to 2, the same fallback ReadDisclosure uses
  // when a printer gives no answer. "1" gives 1, "-1" gives 2.
  record->SetDefaultFieldDisclosure(
      DecimalDigitsOnly(caps.DispUnknownJoblog) ? static_cast<uint32_t>(Number(caps.DispUnknownJoblog)) : 2);
  for (const CCommonXmlPxdDataMediaSize& size : caps.mediaSizes)
    record->AddPaperCapsMediaSize(size.MediaSizeID, size.MediaSizeName.empty() ? size.MediaSizeID : size.MediaSizeName);
}

void CCostCalcPrinter::ApplyUnitCostFile(CCommonXmlPxd* accessor, const char* costFolder, CPrinterData* record) const {
  std::string id = record->GetID();
  CCommonXmlPxdDataUnitCost cost;
  // A null folder is passed on as empty text, because a string cannot be built from a null
  // pointer.
  accessor->GetUnitCost(id, costFolder ? costFolder : "", cost);  // a missing file leaves the lists empty
  for (const CCommonXmlPxdDataUnitCostInk& ink : cost.inks)
    record->AddInkCost(CInk(0, ink.InkID, Number(ink.rsv), Number(ink.InkCost), true));
  const tagMEDIA_NAMES_t noNames{};
  for (const CCommonXmlPxdDataUnitCostMedia& media : cost.medias) {
    CPaper paper;
    paper.SetPaper(media.MediaSizeID, media.MediaTypeID, noNames, Number(media.MediaSizeW), Number(media.MediaSizeL),
                   0, Number(media.MediaNum), Number(media.MediaCost), true);
    record->AddPaperCost(paper);
  }
  for (const CCommonXmlPxdDataUnitCostExtra& extra : cost.extras) {
    tagMEDIA_NAMES_t names;
    NamesInSlotOrder(extra.names, &names);
    record->AddEtcCost(CEtc(Number(extra.ExtraCost), names, extra.ExtraCalc), m_langId);
  }
  record->SetExNum(cost.hiddenNumber);
}

// Without reload, each entry gets its capability and cost files applied and then replaces or joins
// the managed list under its ID; a repeated ID keeps the last entry. Managed printers that the
// file does not name stay as they are. Entries are merged one at a time, so a failure partway
// keeps those already handled.
uint32_t CCostCalcPrinter::PrinterImport(const std::string& languageKey, const char* costFolder, bool reload) {
  if (languageKey.empty()) return kImportFailed;
  std::unique_ptr<CCommonXmlPxd> accessor = NewAccessor(*this, "InitXmlpxd() failed.");
  if (!accessor) return kImportFailed;
  std::string path;
  if (!accessor->GetPrinterListFilePath(&path)) {
    CORE_LOG_ERROR(0, "GetPrinterListFilePath() failed.");
    return kImportFailed;
  }
  PrinterInfoChain chain;
  {
    // The block limits the lock to reading the list into memory; the slower work per printer, with
    // its own files, runs after the lock is gone.
    CNamedLock lock;
    if (lock.Lock(kPrinterListLockName, PrinterListLockWaitMs()) != CNamedLock::kLocked) {
      CORE_LOG_ERROR(0, "the printer list lock was not taken.");
      return kImportFailed;
    }
    if (!accessor->GetPrinterList(path, &chain.head)) {
      // Only a file that exists but cannot be read sets the flag, which makes PrinterExport refuse
      // to write the shared list. A missing file holds no printers that could be lost, so it
      // leaves the flag alone.
      if (FileExists(path)) m_sharedListUnread = true;
      CORE_LOG_ERROR(0, "GetPrinterList() failed.");
      return kImportFailed;
    }
  }
  m_sharedListUnread = false;
  for (const CCommonPrinterInfo* entry = chain.head; entry; entry = entry->GetNextPrinterInfo()) {
    CPrinterData record;
    if (!SetPrinterDataFrom(entry, languageKey.c_str(), &record)) {
      CORE_LOG_ERROR(0, "SetPrinterDataFrom() failed.");
      return kImportFailed;
    }
    if (reload) {
      // A reload refreshes the printers that are managed; it never adds one.
      if (CPrinterData* managed = Find(record.GetID().c_str())) managed->UpdateForReloadedPrinterList(record);
      continue;
    }
    ApplyCapsFile(accessor.get(), &record);
    ApplyUnitCostFile(accessor.get(), costFolder, &record);
    m_managedList[record.GetID()] = record;
  }
  return 0;
}

// Turns the numeric m_langId into the language key that PrinterImport needs, by searching the
// supported languages for an entry whose key reads as that number. With m_langId 2, the entry
// keyed "2" supplies its value.
bool CCostCalcPrinter::ReLoadPrinterList() {
  tagCCMap_t codes{};
  if (AdmUtil_GetSupportedLanguages(&codes, nullptr, nullptr) != 0) {
    // The entries are released on the failure path too; the pointer starts as null, and free
    // accepts null.
    std::free(codes.entries);
    CORE_LOG_ERROR(0, "AdmUtil_GetSupportedLanguagesIF() failed.");
    return false;
  }
  std::string key;
  for (int32_t i = 0; codes.entries && i < codes.count; ++i) {
    if (std::strtol(codes.entries[i].key, nullptr, 10) == m_langId) {
      // The length is bounded by the array size, so a value that fills its field without a
      // terminator is not read past its end. The copy is made before the table is freed below.
      key.assign(codes.entries[i].value, strnlen(codes.entries[i].value, sizeof codes.entries[i].value));
      break;
    }
  }
  std::free(codes.entries);
  if (key.empty()) {
    CORE_LOG_ERROR(0, "langWord is empty.");
    return false;
  }
  // The cost folder can be null because a reload never reaches the unit cost files.
  if (PrinterImport(key, nullptr, true) != 0) {
    CORE_LOG_ERROR(0, "PrinterImport() falied.");
    return false;
  }
  return true;
}

// Returns true when the entry and the managed printer agree, despite the name. A null entry or a
// MAC address that is not managed counts as a difference and gives false.
bool CCostCalcPrinter::DiffPrinterDatas(const std::string& languageKey, const CCommonPrinterInfo* entry) const {
  if (!entry) return false;
  CCommonPrinterInfoParser flat;
  flat.SetPrinterList(*entry, languageKey);
  const CPrinterData* p = Find(flat.GetMacAddress().c_str());
  if (!p) return false;
  return p->GetSerialNo() == flat.GetSerialNumber() && p->GetOrgName() == flat.GetPrinterName() &&
         p->GetModelName() == flat.GetModelName() && p->GetConnectionIF() == flat.GetPortType() &&
         p->GetPortName() == flat.GetPortNumber() && p->GetOrgPassword() == flat.GetAuthInfo() &&
         p->GetPrinterSupportCmd() == flat.GetZEPHServices() &&
         p->GetCycleAcquisition() == flat.GetCycleAcquisition() && p->GetInterval() == flat.GetCycleTime() &&
         p->GetRegister() == (flat.GetRegist() == "1") && p->GetFriendlyName() == flat.GetFriendlyName() &&
         p->GetAdditionalInfo() == flat.GetAdditionalInfo() && p->GetLocationId() == flat.GetLocationId() &&
         p->GetNicIndex() == flat.GetNicIndex();
}

// Gives 0 for no difference, 1 for a difference and -1 when the comparison could not be made. An
// empty path selects the shared list, and a file that does not exist counts as no difference.
int CCostCalcPrinter::CompPrinterDatas(const std::string& languageKey, const std::string& path) {
  std::unique_ptr<CCommonXmlPxd> accessor(new (std::nothrow) CCommonXmlPxd());
  if (!accessor || !GetXmlAccessorInstance(accessor.get())) return -1;
  std::string file = path;
  if (file.empty() && !accessor->GetPrinterListFilePath(&file)) return -1;
  if (!FileExists(file)) return 0;
  PrinterInfoChain chain;
  if (!accessor->GetPrinterList(file, &chain.head)) return -1;
  for (const CCommonPrinterInfo* entry = chain.head; entry; entry = entry->GetNextPrinterInfo())
    if (!DiffPrinterDatas(languageKey, entry)) return 1;
  // The loop only proves that every entry in the file matches; the count catches managed printers
  // the file lacks. With two matching entries and three managed printers the result is 1.
  return chain.Count() != m_managedList.size() ? 1 : 0;
}

// The collected IDs narrow PrinterExport to those printers; with none collected, it applies no ID
// filter. PrinterExport does not clear them.
void CCostCalcPrinter::AddExportPrinterId(const char* id) {
  if (id) m_exportIds.emplace_back(id);
}

namespace {

// The printer-list entry of a managed printer; an unregistered one carries only what identifies it.
CCommonPrinterInfo ExportEntry(const CPrinterData& p, const std::string& languageKey, bool userFile) {
  CCommonPrinterInfo e;
  for (uint32_t i = 0; i < p.GetPrinterNameDataCount() && i < CCommonPrinterInfo::kNameSlots; ++i) {
    std::string language, name;
    p.GetPrinterNameData(i, language, name);
    if (language.empty()) break;
    e.SetLanguage(static_cast<int>(i), language);
    // Only the slot of the current language takes the printer's present name; the other languages
    // keep their stored names.
    e.SetPrinterName(static_cast<int>(i), language == languageKey ? p.GetName() : name);
  }
  e.SetMacAddress(p.GetID());
  e.SetModelName(p.GetModelName());
  e.SetPortType(p.GetConnectionIF());
  e.SetPortNumber(p.GetPortName());
  e.SetTrackingName(p.GetTrackingName());
  e.SetExistTrackingName(p.GetExistTrackingName());
  if (!p.GetRegister()) {
    e.SetPrinterCycleAcquisition("0");
    return e;
  }
  e.SetRegist("1");
  e.SetSerialNumber(p.GetSerialNo());
  // A user's file gets an empty value here, so the stored password is written to the shared list
  // only.
  e.SetAuthInfo(userFile ? "" : p.GetPassword());
  e.SetPrinterTick(p.GetInterval());
  e.SetZEPHServices(p.GetPrinterSupportCmd());
  e.SetFriendlyName(p.GetFriendlyName());
  e.SetAdditionalInfo(p.GetAdditionalInfo());
  e.SetLocationId(p.GetLocationId());
  e.SetNicIndex(p.GetNicIndex());
  e.SetPrinterCycleAcquisition(p.GetSpoolGet() ? "1" : "0");
  return e;
}

}  // namespace

// Returns 1 on success and -1 on failure. A null or empty path selects the shared list, which
// needs the lock and the readability check; a user's path skips both.
int CCostCalcPrinter::PrinterExport(const char* path, const char* languageKey) {
  std::unique_ptr<CCommonXmlPxd> accessor = NewAccessor(*this, nullptr);
  if (!accessor) return -1;
  const bool userFile = path && *path;
  std::string target = userFile ? path : "";
  CNamedLock lock;  // held until the file is written
  if (!userFile) {
    if (!accessor->GetPrinterListFilePath(&target)) return -1;
    if (lock.Lock(kPrinterListLockName, PrinterListLockWaitMs()) != CNamedLock::kLocked) {
      CORE_LOG_ERROR(0, "the printer list lock was not taken.");
      return -1;
    }
    // Registered printers live only in that file: one that cannot be read now, or could not be
    // read when the managed list was built, is never replaced by a list made without it.
    PrinterInfoChain current;
    // This runs with the lock already held, so another holder of the lock cannot change the file
    // between the check and the write. A missing file passes, which lets the first list be
    // created.
    if (m_sharedListUnread || (FileExists(target) && !accessor->GetPrinterList(target, &current.head))) {
      CORE_LOG_ERROR(0, ("the printer list cannot be read; it is not written over. path=" + target).c_str());
      return -1;
    }
  }
  std::list<CCommonPrinterInfo> entries;
  if (!m_managedList.empty()) {
    const std::string language = languageKey ? languageKey : "";
    for (const auto& [id, printer] : m_managedList) {
      if (printer.GetID().empty()) continue;
      if (!m_exportIds.empty() && std::find(m_exportIds.begin(), m_exportIds.end(), id) == m_exportIds.end())
        continue;
      // A user's file leaves out USB printers and unregistered ones; the shared list keeps both.
      if (userFile && (printer.GetConnectionIF() == "usb" || !printer.GetRegister())) continue;
      entries.push_back(ExportEntry(printer, language, userFile));
    }
    // When the filters leave nothing, the target is not touched and the call still succeeds. An
    // empty managed list is different: it skips this block and an empty list is written.
    if (entries.empty()) return 1;
  }
  // The writer gives the number of printers written, or -1.
  if (accessor->CreatePrinterListFile(target, entries) < 0) {
    CORE_LOG_ERROR(0, "CreatePrinterListFile() failed.");
    return -1;
  }
  return 1;
}

// Returns the number of distinct printers imported, or -1. The old import list is dropped once the
// path is accepted, so a later failure does not bring it back, while a null or empty path leaves
// it in place.
int CCostCalcPrinter::PrinterImportUser(const char* path, const char* languageKey) {
  if (!path || !*path) return -1;
  m_importList.clear();
  std::unique_ptr<CCommonXmlPxd> accessor = NewAccessor(*this, "InitXmlpxd() failed.");
  if (!accessor) return -1;
  PrinterInfoChain chain;
  if (!accessor->GetPrinterList(path, &chain.head)) chain.head = nullptr;  // an unreadable file imports nothing
  for (const CCommonPrinterInfo* entry = chain.head; entry; entry = entry->GetNextPrinterInfo()) {
    CPrinterData record;
    if (!SetPrinterDataFrom(entry, languageKey, &record)) {
      CORE_LOG_ERROR(0, "SetPrinterDataFrom() failed.");
      return -1;
    }
    // Entries with the same ID overwrite each other, so three entries of which two share an ID
    // give a result of 2.
    m_importList[record.GetID()] = record;
  }
  return static_cast<int>(m_importList.size());
}

// A null ID empties the import list and reports true even if it was already empty; otherwise true
// means that the ID was present and has been removed.
bool CCostCalcPrinter::DeleteImportPrinter(const char* id) {
  if (!id) {
    m_importList.clear();
    return true;
  }
  return m_importList.erase(id) != 0;
}
