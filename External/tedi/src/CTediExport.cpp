/*
 * Writes a job-cost CSV by driving a core library that is loaded at run time. Run binds the core's
 * functions, checks the unit-cost files, imports the printers, fetches the paper names, calculates
 * totals and exports them to a temporary file, which PublishExport then puts at the destination.
 * Small owner classes hold the library, the totals handle and the paper names and give them back
 * when Run returns. The last two call through the shared CoreFunctions table, so table and library
 * must outlive them. A failed step ends the run with a kTedi code, except the language and
 * printer-caps queries, whose failures are only logged.
 */
#include "CTediExport.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CCMLibLogger.h"
#include "CCommonUtility.h"
#include "CommonXmlPxd.h"
#include "DestinationFile.h"
#include "FileLayer.h"
#include "MacUtility.h"
#include "PrinterIdFileName.h"
#include "zarvetCoreIF.h"

namespace {

constexpr int kLanguageId = 1033;
constexpr const char* kDefaultLanguageKey = "EN";
constexpr const char* kMaskText = "***";
constexpr const char* kOverflowText = "Overflow";
constexpr const char* kMissingPaperNameFormat = "%s";
constexpr uint32_t kImportFailed = 0xFFFFFFFFu;
constexpr uint32_t kUnitCode = 1;  // cm for lengths and widths, m2 for areas

// The core's exports this program calls.
struct CoreFunctions {
  // The pointer types are taken from the declared functions, so a changed signature shows up where
  // Run makes the call. decltype does not evaluate its operand, so naming a function here needs no
  // link against the core.
  decltype(&SetNowLangIdIF) setNowLangId = nullptr;
  decltype(&AdmUtil_GetSupportedLanguagesIF) getSupportedLanguages = nullptr;
  decltype(&PrinterImportIF) printerImport = nullptr;
  decltype(&GetPrinterCapsIF) getPrinterCaps = nullptr;
  decltype(&ReleasePrinterCapsIF) releasePrinterCaps = nullptr;
  decltype(&GetCapsMediaTypePaperNameListIF) getPaperNameList = nullptr;
  decltype(&ReleaseCapsMediaTypePaperNameListIF) releasePaperNameList = nullptr;
  decltype(&TotalCostCreateIF) totalCostCreate = nullptr;
  decltype(&TotalCostDisposeIF) totalCostDispose = nullptr;
  decltype(&TotalCostCalculateIF) totalCostCalculate = nullptr;
  decltype(&ReqJobCostExportIF) export_ = nullptr;

  // Binds every function; false with the first missing name logged.
  bool Bind(HMODULE core) {
    // The && chain stops at the first failure, so later pointers stay null; nothing in the table
    // may be called unless Bind returned true.
    return Get(core, "SetNowLangIdIF", &setNowLangId) &&
           Get(core, "AdmUtil_GetSupportedLanguagesIF", &getSupportedLanguages) &&
           Get(core, "PrinterImportIF", &printerImport) && Get(core, "GetPrinterCapsIF", &getPrinterCaps) &&
           Get(core, "ReleasePrinterCapsIF", &releasePrinterCaps) &&
           Get(core, "GetCapsMediaTypePaperNameListIF", &getPaperNameList) &&
           Get(core, "ReleaseCapsMediaTypePaperNameListIF", &releasePaperNameList) &&
           Get(core, "TotalCostCreateIF", &totalCostCreate) && Get(core, "TotalCostDisposeIF", &totalCostDispose) &&
           Get(core, "TotalCostCalculateIF", &totalCostCalculate) && Get(core, "ReqJobCostExportIF", &export_);
  }

 private:
  // Fn is deduced from the member passed in, which gives the untyped GetProcAddress result that
  // member's exact type.
  template <typename Fn>
  static bool Get(HMODULE core, const char* name, Fn* fn) {
    *fn = reinterpret_cast<Fn>(GetProcAddress(core, name));
    if (!*fn) CMLOG('e', 0, "GetProcAddress() failed. %s", name);
    return *fn != nullptr;
  }
};

// The plug-in stays loaded until the object goes.
class LoadedCore {
 public:
  // A failed load leaves m_module null rather than throwing, so get() has to be tested before the
  // first lookup.
  explicit LoadedCore(const std::string& path) : m_module(LoadLibrary(path.c_str())) {}
  ~LoadedCore() { FreeLibrary(m_module); }
  LoadedCore(const LoadedCore&) = delete;
  LoadedCore& operator=(const LoadedCore&) = delete;
  HMODULE get() const { return m_module; }

 private:
  HMODULE m_module;
};

// Owns one totals object of the core. Copying is deleted because two owners would dispose of the
// same handle. Creation can fail, so the caller tests get() before use.
class TotalCostHandle {
 public:
  explicit TotalCostHandle(const CoreFunctions& core) : m_core(core), m_handle(core.totalCostCreate()) {}
  ~TotalCostHandle() {
    if (m_handle) m_core.totalCostDispose(m_handle);
  }
  TotalCostHandle(const TotalCostHandle&) = delete;
  TotalCostHandle& operator=(const TotalCostHandle&) = delete;
  TOTALCOST_HANDLE get() const { return m_handle; }

 private:
  // Held by reference: the table must still exist, and the library still be loaded, when the
  // destructor calls through it. Run declares both earlier, and C++ destroys locals in reverse
  // order.
  const CoreFunctions& m_core;
  TOTALCOST_HANDLE m_handle;
};

class PaperNameList {
 public:
  explicit PaperNameList(const CoreFunctions& core) : m_core(core) {}
  // Runs even when the fetch failed or gave no names, which is why the list starts zeroed and not
  // with stray pointers.
  ~PaperNameList() { m_core.releasePaperNameList(&list); }
  PaperNameList(const PaperNameList&) = delete;
  PaperNameList& operator=(const PaperNameList&) = delete;
  CAPS_MEDIATYPE_PAPER_NAME_LIST list{};

 private:
  const CoreFunctions& m_core;
};

// A printer without a unit-cost file has no prices; one whose file is there but cannot be read
// would have every cost masked in a file that looks complete, so the export fails instead.
bool UnitCostFilesReadable(const std::string& folder, const std::vector<std::string>& printerIds) {
  CCommonXmlPxd xml;
  std::string systemSetting, install, parser;
  CCommonUtility::GetRegistryValue(kRegistryKey, "systemsetting_path", &systemSetting);
  CCommonUtility::GetRegistryValue(kRegistryKey, "install_path", &install);
  CCommonUtility::GetRegistryValue(kRegistryKey, "xmlParser_path", &parser);
  if (!xml.InitializeXmlPxd(systemSetting, install, parser, false)) {
    CMLOG('e', 0, "InitializeXmlPxd() failed.");
    return false;
  }
  // The prefix serves only to locate the file for the check below, while GetUnitCost receives the
  // folder as it was passed. With folder "/costs/" the path is "/costs/" plus the file name; with
  // an empty folder it is the data folder base plus "/Cost/" plus the file name.
  std::string prefix = folder;
  if (prefix.empty() && CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_3, &prefix)) prefix += "/Cost/";
  for (const std::string& id : printerIds) {
    std::string fileName;
    if (!PrinterIdToFileName(id, &fileName)) continue;  // such a printer is not in the list either
    const std::string path = prefix + fileName;
    // Zeroed so that a stat failure other than ENOENT, such as a denied folder, leaves st_mode at
    // 0. S_ISREG is then false and the check fails instead of passing over the printer.
    struct stat st {};
    // Only a file that does not exist counts as a printer without prices.
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT) continue;
    std::string key = id;
    CCommonXmlPxdDataUnitCost cost;
    if (!S_ISREG(st.st_mode) || !xml.GetUnitCost(key, folder, cost)) {
      CMLOG('e', 0, "the unit-cost file cannot be read. path=%s", path.c_str());
      return false;
    }
  }
  return true;
}

// Taking the slot as a reference to a 256-byte array keeps its size in the type, so sizeof gives
// 256 and not the size of a pointer. An id longer than 255 bytes is cut and still null-terminated.
void CopyId(const std::string& id, char (&slot)[256]) {
  std::snprintf(slot, sizeof slot, "%s", id.c_str());
}

}  // namespace

int CTediExport::Run() {
  // Declared first so that it is destroyed last: the owners further down call into the library
  // from their destructors.
  LoadedCore core(m_args.costCalcPath);
  if (!core.get()) {
    CMLOG('e', 0, "LoadLibrary() failed. pCostCalcPath=%s", m_args.costCalcPath.c_str());
    return kTediCoreNotLoaded;
  }
  CoreFunctions fn;
  if (!fn.Bind(core.get())) return kTediCoreIncomplete;

  fn.setNowLangId(kLanguageId);
  {
    // Only the call's success is of interest; what it hands out goes back at once.
    tagCCMap_t codes{}, names{}, localizations{};
    const int result = fn.getSupportedLanguages(&codes, &names, &localizations);
    if (result != 0) CMLOG('e', result, "AdmUtil_GetSupportedLanguagesIF() failed.");
    // The maps start zeroed, so an entry pointer the core did not set is null, which free ignores.
    std::free(codes.entries);
    std::free(names.entries);
    std::free(localizations.entries);
  }

  const std::string languageKey = m_args.language.empty() ? kDefaultLanguageKey : m_args.language;
  // The core's reader puts the printer's file name right after the folder.
  std::string costFolder = m_args.costSettingPath;
  // "/costs" becomes "/costs/", while an empty setting stays empty, because a lone "/" would name
  // the root folder.
  if (!costFolder.empty() && costFolder.back() != '/') costFolder += '/';
  // Checked before the import, so an unreadable price file stops the run before any total is
  // calculated.
  if (!UnitCostFilesReadable(costFolder, m_args.printerIds)) return kTediUnitCostUnreadable;
  const uint32_t imported = fn.printerImport(languageKey.c_str(), costFolder.c_str());
  if (imported == kImportFailed) {
    CMLOG('e', imported, "PrinterImportIF() failed. language=%s", languageKey.c_str());
    return kTediPrinterImportFailed;
  }

  for (const std::string& id : m_args.printerIds) {
    tagPRINTER_CAPS_t caps{};
    int inks = 0, types = 0, sizes = 0;
    const int result = fn.getPrinterCaps(id.c_str(), &caps, &inks, &types, &sizes);
    if (result != 0) CMLOG('e', result, "GetPrinterCapsIF() failed. printerId=%s", id.c_str());
    // Released after a failed query too, hence the zeroed caps. The counts are not used later, and
    // a failure for one printer does not stop the others.
    fn.releasePrinterCaps(&caps);
  }
  PaperNameList paperNames(fn);
  // This call reports success as nonzero, unlike the neighbours that return 0. An empty list is
  // treated as a failure as well.
  if (!fn.getPaperNameList(&paperNames.list) || paperNames.list.count <= 0) {
    CMLOG('e', 0, "GetCapsMediaTypePaperNameListIF() gave no paper names.");
    return kTediNoPaperNames;
  }

  TotalCostHandle totals(fn);
  if (!totals.get()) {
    CMLOG('e', 0, "TotalCostCreateIF() failed.");
    return kTediTotalsFailed;
  }
  // Sized once and not resized afterwards, since the filter keeps a raw pointer to its elements.
  std::vector<tagJOBLOGDB_PRINTER_t> printers(m_args.printerIds.size());
  for (size_t i = 0; i < printers.size(); ++i) CopyId(m_args.printerIds[i], printers[i].printerId);
  tagJOBLOGDB_TERM_t term{m_args.startTime, m_args.endTime};
  // The filter only points at printers and term, so both must stay alive and in place until the
  // calculation returns.
  tagJOBLOGDB_FILTER_t filter{};
  filter.allPrinters = false;
  filter.printerCount = static_cast<uint32_t>(printers.size());
  // With no ids the filter carries count 0 and a null pointer while allPrinters stays false, so an
  // empty selection is not turned into a request for all printers.
  filter.printers = printers.empty() ? nullptr : printers.data();
  filter.allNames = true;
  filter.allTerms = false;
  filter.termCount = 1;
  filter.terms = &term;
  tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header{};
  header.lengthUnit = header.widthUnit = header.areaUnit = kUnitCode;
  const tagCCMap_t noPaperNames{};
  // Starts as a failure, so a status the core never fills in is not taken for success.
  int csvStatus = -1;
  const int calculated = fn.totalCostCalculate(
      totals.get(), static_cast<uint16_t>(kLanguageId), &filter, &header, &noPaperNames, nullptr, 0, nullptr, 0,
      nullptr, 0, &paperNames.list, kMissingPaperNameFormat, kMaskText, kOverflowText, nullptr, 0, nullptr,
      &csvStatus);
  // Both results have to be 0. The log shows the return value first and falls back to the CSV
  // status when the call itself returned 0.
  if (calculated != 0 || csvStatus != 0) {
    CMLOG('e', calculated != 0 ? calculated : csvStatus, "TotalCostCalculateIF() failed. csvStatus=%d", csvStatus);
    return kTediTotalsFailed;
  }
  // The core writes into the user's private temporary folder; only a complete file is put at
  // the destination, which may lie in a folder that others can write.
  std::string staged;
  if (!CCommonUtility::GetTempFilePath(&staged, "TEDI", "", "csv")) {
    CMLOG('e', 0, "GetTempFilePath() failed.");
    return kTediExportFailed;
  }
  const int exported = fn.export_(totals.get(), staged.c_str(), nullptr, 0);
  if (exported != 0) {
    // A failed export may have left a partial file, so it is removed before returning.
    zfile::Files().Remove(staged.c_str());
    CMLOG('e', exported, "ReqJobCostExportIF() failed. path=%s", m_args.destinationPath.c_str());
    return kTediExportFailed;
  }
  const PublishResult published = PublishExport(staged, m_args.destinationPath);
  // The staged file goes whatever the outcome, so the result is kept in a variable and judged only
  // after the removal.
  zfile::Files().Remove(staged.c_str());
  if (published == PublishResult::kRefused) return kTediDestinationRefused;
  if (published == PublishResult::kFailed) return kTediExportFailed;
  CMLOG('i', 0, "exported. path=%s", m_args.destinationPath.c_str());
  return kTediDone;
}
