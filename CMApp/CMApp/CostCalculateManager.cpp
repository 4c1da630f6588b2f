/*
 * Creates the one shared manager and passes usage counting, language, help and closing requests on
 * to the core library. The constructor tries to load the core, but the manager exists even when
 * that fails, so the methods here test IsInitialized before they use a function fetched with
 * CORE_FN, which would otherwise be null. Usage counting also needs the handle that ALM_Initialize
 * obtains; while it is null, counting calls are skipped. ALM_Terminate has to run before the
 * destructor, which unloads the core without ending the counting.
 */
#include "CostCalculateManager.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "CLogManager.h"
#include "ConfigManager.h"
#include "TypedefList.h"

// "OpenExportJobCost" is counted by the windows without a blank, and the usage plug-in keeps
// only XML-name keys: registering it with a trailing blank would never count it.
const char* const CCostCalculateManager::s_countTagTable[kCountTagCount] = {
    "OpenPG", "OpenPrinterManage", "OpenConsumed", "OpenCostAccumulation", "OpenExportJobCost",
    "OpenUnitCosts", "OpenSpecifiedUnitCost", "OpenManageJobLogs", "OpenJobProperties", "OpenFilterJobLogs",
    "ExecRefresh", "OpenResidentService", "OpenJobLogStatus", "OpenPreferences", "OpenWebManual",
    "OpenDisclaimer", "OpenAbout", "unregisteredPrinter", "ImportPrinters", "ExportPrinters",
    "ExportCostAccumulation", "UnspecifiedUnitCost", "ImportUnitCosts", "ExportUnitCosts", "CopyUnitCosts",
    "AcquirePrinterInfo", "ImportJobLogs", "ExportJobLogs", "MoveJobLogs", "DeleteJobLogs",
    "FilterJobLogs", "FilterAllPrinters", "FilterAllPeriod", "FilterAllOwner", "ImportPreferences",
    "ExportPreferences", "SchedExportCostOk", "SchedExportCostNone", "SchedExportCostDaily",
    "SchedExportCostWeekly", "SchedExportCostMonthly", "SchedExportSetDefault", "SearchOptionsSnmpDefault",
    "SearchOptionsSnmpSpecified", "MoveJobLogsSetDefault", "NumJoblogsOfPrinter",
};
const char* const CCostCalculateManager::s_stringTagTable[1] = {""};

namespace {
std::mutex g_instanceMutex;
CCostCalculateManager* g_instance = nullptr;
}  // namespace

CCostCalculateManager* CCostCalculateManager::getInstance() {
  // Held while the constructor runs, and std::mutex is not recursive, so nothing the constructor
  // calls may call getInstance.
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  if (!g_instance) g_instance = new (std::nothrow) CCostCalculateManager();
  return g_instance;
}

CCostCalculateManager::CCostCalculateManager() {
  m_costCalcLibWrapper.Initialize();
  if (m_paperNames.empty()) {
    // The names are allocated copies owned by this object; the destructor frees each one.
    for (const PAPER_NAME_ID& row : PaperNameIdList)
      m_paperNames.push_back({SysAllocString(row.mediaName), row.widthMetric, row.heightMetric, row.widthImperial,
                              row.heightImperial});
  }
}

CCostCalculateManager::~CCostCalculateManager() {
  for (PAPER_NAME_ID_DATA& row : m_paperNames) SysFreeString(row.name);
  // The printer list goes back through the core's own release function, so this has to come before
  // Finalize unloads the core.
  if (m_costCalcLibWrapper.IsInitialized() && m_printers) {
    if (auto release = CORE_FN(m_costCalcLibWrapper, ReleasePrinterListIF)) release(&m_printers);
  }
  std::free(m_filter.printers);
  std::free(m_filter.names);
  std::free(m_filter.terms);
  m_costCalcLibWrapper.Finalize();
}

// Callers pass their own __LINE__, so the entry points to where the problem arose and not to this
// helper.
void CCostCalculateManager::Log(unsigned line, int code, const char* message, char level) const {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, level, "", "", message);
}

// ---- usage counting -----------------------------------------------------------------------------

void CCostCalculateManager::ALM_Initialize() {
  // Reset first, so that a core that is not loaded leaves counting switched off.
  m_usageHandle = nullptr;
  const CString name = CConfigManager::GetResourceString("IDS_APP_NAME");
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 1, "Load molvinadmutil Lib Error.Initialize Load Failed.");
    return;
  }
  char version[256] = {};
  CORE_FN(m_costCalcLibWrapper, GetVersionDataIF)(version, sizeof version);
  // Ends the text even if the core filled all 256 bytes.
  version[sizeof version - 1] = '\0';
  // Registers the counter names and receives the handle that the other usage calls pass back.
  CORE_FN(m_costCalcLibWrapper, AdmUtil_InitializeIF)(&m_usageHandle, name, version,
                                                       const_cast<const char**>(s_countTagTable), kCountTagCount,
                                                       const_cast<const char**>(s_stringTagTable), 1);
}

void CCostCalculateManager::ALM_Terminate() {
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 1, "Load molvinadmutil Lib Error.Terminate Load Failed.");
    return;
  }
  if (m_usageHandle) CORE_FN(m_costCalcLibWrapper, AdmUtil_TerminateIF)(&m_usageHandle);
}

// A usage call through the core when counting runs; a core that is not loaded, and a call that
// fails, log `failure`.
template <typename Call>
void CCostCalculateManager::UsageCall(unsigned line, const char* failure, Call call) const {
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(line, 1, failure);
    return;
  }
  // With a null handle the call is not made and nothing is logged; otherwise a non-zero result
  // counts as failure.
  if (m_usageHandle && call() != 0) Log(line, 1, failure);
}

void CCostCalculateManager::ALM_CountUp(const char* name) {
  // The lambda puts off fetching the export until UsageCall has found the core loaded.
  UsageCall(__LINE__, "Load molvinadmutil Lib Error.CountUp Load Failed.",
            [&] { return CORE_FN(m_costCalcLibWrapper, AdmUtil_CountUpIF)(m_usageHandle, name); });
}

void CCostCalculateManager::ALM_SetString(const char* name, char* value) {
  UsageCall(__LINE__, "Load molvinadmutil Lib Error.SetString Load Failed.",
            [&] { return CORE_FN(m_costCalcLibWrapper, AdmUtil_SetStringIF)(m_usageHandle, name, value); });
}

void CCostCalculateManager::ALM_SetCount(const char* name, unsigned count) {
  UsageCall(__LINE__, "Load molvinadmutil Lib Error.SetCount Load Failed.",
            [&] { return CORE_FN(m_costCalcLibWrapper, AdmUtil_SetCountIF)(m_usageHandle, name, count); });
}

// Unlike UsageCall, logs one message for a core that is not loaded and another for a call that
// fails.
void CCostCalculateManager::ALM_SetCountEx(const char* name, unsigned a, unsigned b, unsigned c) const {
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 1, "m_costCalcLibWrapper is not initialized.");
    return;
  }
  if (!m_usageHandle) return;
  if (CORE_FN(m_costCalcLibWrapper, AdmUtil_SetCountExIF)(m_usageHandle, name, a, b, c) != 0)
    Log(__LINE__, 1, "m_costCalcLibWrapper AdmUtil_SetCountExIF() Failed.");
}

// ---- languages, help, logging and pass-throughs -------------------------------------------------

void CCostCalculateManager::AdmUtil_GetSupportedLanguages(std::map<unsigned short, std::string>* codes,
                                                          std::map<unsigned short, std::string>* names,
                                                          std::map<unsigned short, std::string>* localizations) {
  // Asking for the localizations alone is not enough: without codes or names the call is refused.
  if (!codes && !names) {
    Log(__LINE__, 8, "Parameter Error.");
    return;
  }
  if (!m_costCalcLibWrapper.IsInitialized()) return;
  // Zeroed so that a record the core leaves untouched has no entries and is skipped below.
  tagCCMap_t records[3] = {};
  // A negative result is logged but does not stop the work: whatever the records hold is still
  // copied and released.
  if (CORE_FN(m_costCalcLibWrapper, AdmUtil_GetSupportedLanguagesIF)(&records[0], &records[1], &records[2]) < 0)
    Log(__LINE__, 10, "Support Language Get Error.");
  std::map<unsigned short, std::string>* targets[3] = {codes, names, localizations};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; targets[r] && records[r].entries && i < records[r].count; ++i) {
      // A copy, so the terminators are written here and not into the core's memory.
      tagCCMapPair_t pair = records[r].entries[i];
      pair.key[sizeof pair.key - 1] = pair.value[sizeof pair.value - 1] = '\0';
      // The key text "1033" becomes 1033, and a text with no leading number becomes 0. For a
      // repeated key emplace keeps the entry already there, including one the caller's map held
      // before.
      targets[r]->emplace(static_cast<unsigned short>(std::strtoul(pair.key, nullptr, 10)), pair.value);
    }
    // Done for each record, also when the caller passed no map for it.
    CORE_FN(m_costCalcLibWrapper, ReleaseUnKnownDataMapIF)(&records[r]);
  }
}

void CCostCalculateManager::SetCurrentLanguageID(unsigned short id) {
  if (m_costCalcLibWrapper.IsInitialized()) CORE_FN(m_costCalcLibWrapper, SetNowLangIdIF)(id);
}

int CCostCalculateManager::ShowHelp(unsigned short languageId, void* parent) {
  // Runs before the check, so without a core the failed count is logged and then -1 is returned.
  ALM_CountUp("OpenWebManual");
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  return CORE_FN(m_costCalcLibWrapper, ShowHelpIF)(languageId, parent);
}

// The log gets this line's number, not the caller's.
void CCostCalculateManager::WriteLogWrap(CString message, int code) { Log(__LINE__, code, message); }

void CCostCalculateManager::SetJobEventName(CString name) {
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 1, "EventNameNotifyMethod[SetJobEventNameIF] Load Error.");
    return;
  }
  // The core is given the member's text and not the parameter's, which would be gone after the
  // return.
  m_jobEventName = name;
  CORE_FN(m_costCalcLibWrapper, SetJobEventNameIF)(m_jobEventName);
}

void CCostCalculateManager::CostCalcClosing() {
  if (m_costCalcLibWrapper.IsInitialized()) CORE_FN(m_costCalcLibWrapper, ClosingJobCostMakerIF)();
}
