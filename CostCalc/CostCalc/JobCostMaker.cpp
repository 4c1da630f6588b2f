/*
 * Loads the job-log driver and the CSV exporter, binds their functions by name into two tables,
 * and runs short database queries through the driver's table. Apart from freeing a printer list,
 * each query here makes its driver call between StartJobLogDB and EndJobLogDB. Those two share a
 * use count, so only the outermost pair really opens and closes the database. The folder and
 * volume limit handed over at that opening come from a settings reader, which tests can replace.
 */
#include "JobCostMaker.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "ActionLogWriter.h"
#include "CBnt.h"
#include "CCommonUtility.h"
#include "CommonXmlPxd.h"
#include "CoreNumberText.h"
#include "CostCalcProgress.h"

namespace {

// Fn is deduced from the table's field, so the cast takes the field's declared signature on trust.
// A name that is not found leaves the field null.
template <typename Fn>
bool BindOne(HMODULE module, const char* name, Fn* target) {
  *target = reinterpret_cast<Fn>(GetProcAddress(module, name));
  return *target != nullptr;
}

std::string HomeFolder() {
  // A HOME that is set but empty counts as unset, and the user's passwd entry is tried next.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "";
}

bool ReadDBSettingFromFiles(std::string* folder, std::string* volumeText) {
  std::string systemSetting, install, parser;
  CCommonUtility::GetRegistryValue(kRegistryKey, "systemsetting_path", &systemSetting);
  CCommonUtility::GetRegistryValue(kRegistryKey, "install_path", &install);
  CCommonUtility::GetRegistryValue(kRegistryKey, "xmlParser_path", &parser);
  auto reader = std::make_unique<CCommonXmlPxd>();
  if (!reader->InitializeXmlPxd(systemSetting, install, parser, false)) return false;
  std::string path;
  if (!reader->GetDBSettingFilePath(&path)) return false;
  return reader->GetDBSetting(path, folder, volumeText);
}

}  // namespace

// BindOne stands before "&& ok" so that it runs even after an earlier miss. The other way round,
// the first missing name would leave all later fields null.
#define ZARVET_BIND(table, name) ok = BindOne(module, #name, &(table)->name) && ok

// The result only reports whether the table is complete. The constructor ignores it, and the
// queries test the pointer they need before calling it.
bool BindJobLogDBFunctions(HMODULE module, JobLogDBFunctions* f) {
  if (!module || !f) return false;
  bool ok = true;
  ZARVET_BIND(f, StartJobLogDB);
  ZARVET_BIND(f, EndJobLogDB);
  ZARVET_BIND(f, Commit);
  ZARVET_BIND(f, GetOldestTime);
  ZARVET_BIND(f, GetLatestTime);
  ZARVET_BIND(f, GetJobLogCount);
  ZARVET_BIND(f, GetSectionList);
  ZARVET_BIND(f, GetOwnerList);
  ZARVET_BIND(f, GetAccountId2List);
  ZARVET_BIND(f, GetJobLog);
  ZARVET_BIND(f, ImportJobLog);
  ZARVET_BIND(f, ExportJobLog);
  ZARVET_BIND(f, MoveJobLog);
  ZARVET_BIND(f, DeleteJobLog);
  ZARVET_BIND(f, GetFieldSet);
  ZARVET_BIND(f, GetMergedFieldSet);
  ZARVET_BIND(f, ReleaseJobLog);
  ZARVET_BIND(f, ReleaseFieldSet);
  ZARVET_BIND(f, ReleaseUser);
  ZARVET_BIND(f, ChangeManagePrinter);
  ZARVET_BIND(f, ReleaseSingleJobLog);
  ZARVET_BIND(f, GetCurrentJobLogFilter);
  ZARVET_BIND(f, ReleaseJobLogFilter);
  ZARVET_BIND(f, GetRange);
  ZARVET_BIND(f, ReleaseRange);
  ZARVET_BIND(f, CreateJobLogIterator);
  ZARVET_BIND(f, DisposeJobLogIterator);
  ZARVET_BIND(f, GetNextPrinterId);
  ZARVET_BIND(f, GetNextJobLogOfCurrentPrinter);
  ZARVET_BIND(f, GetCurrentJobLogData);
  ZARVET_BIND(f, GetOwnerInternalIdWithName);
  // The field's spelling is also the string looked up in the plug-in, so renaming the field
  // changes which export gets bound.
  ZARVET_BIND(f, GetAccoutId1InternalIdWithName);
  ZARVET_BIND(f, GetAccoutId2InternalIdWithName);
  ZARVET_BIND(f, BuildPrinterList);
  ZARVET_BIND(f, DestroyPrinterList);
  return ok;
}

bool BindJobCostExporterFunctions(HMODULE module, JobCostExporterFunctions* f) {
  if (!module || !f) return false;
  bool ok = true;
  ZARVET_BIND(f, DataExporterCreate);
  ZARVET_BIND(f, DataExporterDispose);
  ZARVET_BIND(f, DataExporterOpen);
  ZARVET_BIND(f, DataExporterClose);
  ZARVET_BIND(f, DataExporterWriteValues);
  ZARVET_BIND(f, DataExporterWriteBOM);
  return ok;
}

#undef ZARVET_BIND

namespace {
CJobCostMaker* g_testMaker = nullptr;
}

// The process's own maker is built on the first call made without a test maker, so a test that
// sets one beforehand never loads the plug-ins.
CJobCostMaker* CJobCostMaker::GetJobCostMaker() {
  if (g_testMaker) return g_testMaker;
  static CJobCostMaker maker;
  return &maker;
}

void CJobCostMaker::SetJobCostMakerForTesting(CJobCostMaker* maker) { g_testMaker = maker; }

// Error index 1 means no driver: construction stops there, the table stays null and the queries
// fail. Index 2 means no exporter: settings are still read and database queries work. 0 means both
// loaded.
CJobCostMaker::CJobCostMaker()
    : m_fieldSets(this),
      m_priceBooks(&m_printerInfos, this),
      m_settingsReader(ReadDBSettingFromFiles),
      m_bnt(std::make_unique<CBnt>()) {
  m_driverModule = LoadLibrary(CCommonUtility::GetLibPath(PATH_KIND_JOBLOGDRIVER).c_str());
  if (!m_driverModule) {
    m_loadErrorIndex = 1;
    CORE_LOG_ERROR(1, "LoadLibrary(joblogdriver) failed.");
    return;
  }
  BindJobLogDBFunctions(m_driverModule, &m_db);
  m_exporterModule = LoadLibrary(CCommonUtility::GetLibPath(PATH_KIND_JOBCOSTEXPORTER).c_str());
  if (m_exporterModule) {
    BindJobCostExporterFunctions(m_exporterModule, &m_exporter);
  } else {
    m_loadErrorIndex = 2;
    CORE_LOG_ERROR(2, "LoadLibrary(JobCostExporter) failed.");
  }
  SetDBSettingData();
}

// Both module handles stay null here, so the destructor unloads nothing; the modules behind these
// functions remain the caller's concern.
CJobCostMaker::CJobCostMaker(const JobLogDBFunctions& driver, const JobCostExporterFunctions* exporter,
                             SettingsReader reader)
    : m_fieldSets(this),
      m_priceBooks(&m_printerInfos, this),
      m_db(driver),
      m_settingsReader(std::move(reader)),
      m_bnt(std::make_unique<CBnt>()) {
  if (exporter)
    m_exporter = *exporter;
  else
    m_loadErrorIndex = 2;
  SetDBSettingData();
}

CJobCostMaker::~CJobCostMaker() {
  ClosePipe();
  if (m_openCount > 0) {
    // Outstanding uses are collapsed into one so that a single call reaches the driver: a count of
    // 3 becomes 1, then 0, and the database is closed.
    m_openCount = 1;
    EndJobLogDB();
  }
  clearJobCostCache();
  // This calls into the driver, so it has to come before the driver's module is unloaded below.
  if (m_db.ReleaseJobLogFilter) m_db.ReleaseJobLogFilter(&m_filter);
  m_priceBooks.Clear();
  if (m_exporterModule) FreeLibrary(m_exporterModule);
  if (m_driverModule) FreeLibrary(m_driverModule);
}

void CJobCostMaker::SetDBSettingData() {
  std::string folder, volumeText;
  // A reader that fails halfway may have filled one of the strings; both are emptied so that no
  // half-read setting is applied.
  if (!m_settingsReader || !m_settingsReader(&folder, &volumeText)) folder.clear(), volumeText.clear();
  ApplyDBSetting(folder, volumeText);
}

void CJobCostMaker::ApplyDBSetting(const std::string& folder, const std::string& volumeText) {
  m_folderPath = folder;
  // With a home of /Users/me, "~/Logs" becomes "/Users/me/Logs".
  if (!m_folderPath.empty() && m_folderPath[0] == '~') m_folderPath = HomeFolder() + m_folderPath.substr(1);
  // The whole 64-bit byte count: a limit above 4 GiB must not wrap.
  m_volumeLimit = corenumber::ParseByteCount(volumeText);
}

// Neither the database nor the plug-ins are touched here; the destructor releases those.
int CJobCostMaker::CloseJobCostMaker() {
  costcalcprogress::RunClosingProgress();
  return 0;
}

// Each true result must be paired with one EndJobLogDB, a false one with none. A query made while
// the database is open moves the count from 1 to 2 and back without reaching the driver.
bool CJobCostMaker::StartJobLogDB() {
  if (m_openCount <= 0) {
    // An empty folder means that no setting has been read yet, so reading is tried again at each
    // real opening.
    if (m_folderPath.empty()) SetDBSettingData();
    if (!m_db.StartJobLogDB) return false;
    const int result = m_db.StartJobLogDB(m_folderPath.c_str(), m_volumeLimit);
    if (result != 0) {
      CORE_LOG_ERROR(result, "StartJobLogDB() failed.");
      m_openCount = 0;
      return false;
    }
    m_openCount = 0;
  }
  ++m_openCount;
  return true;
}

// A call without a matching start succeeds and leaves the count at 0. Only the call that brings
// the count to 0 returns the driver's own outcome.
bool CJobCostMaker::EndJobLogDB() {
  if (m_openCount <= 0) {
    m_openCount = 0;
    return true;
  }
  if (--m_openCount == 0 && m_db.EndJobLogDB) return m_db.EndJobLogDB() == 0;
  return true;
}

// ---- small queries -----------------------------------------------------------------------------

namespace {
// The function is tested before the database is opened, so a missing one leaves no use to give
// back. -1 stands for a missing function, a failed opening or a failed query.
int64_t TimeQuery(CJobCostMaker* maker, JOBLOGDB_GETTIME_FN query) {
  if (!query || !maker->StartJobLogDB()) return -1;
  int64_t time = -1;
  if (query(&time) != 0) time = -1;
  maker->EndJobLogDB();
  return time;
}
}  // namespace

int64_t CJobCostMaker::GetJobLogOldestTime() { return TimeQuery(this, m_db.GetOldestTime); }
int64_t CJobCostMaker::GetJobLogLatestTime() { return TimeQuery(this, m_db.GetLatestTime); }

int CJobCostMaker::ChangeManagePrinter(const tagJOBLOGDB_MNGPRINTER_t* list) {
  if (!m_db.ChangeManagePrinter || !StartJobLogDB()) return -1;
  const int result = m_db.ChangeManagePrinter(list);
  EndJobLogDB();
  return result;
}

int CJobCostMaker::GetJobLogExportCount(const tagJOBLOGDB_FILTER_t* filter) {
  if (!m_db.GetJobLogCount || !StartJobLogDB()) return -1;
  int32_t count = 0;
  // A failed count reads as 0 jobs; -1 is kept for a missing function or a database that did not
  // open.
  if (m_db.GetJobLogCount(filter, &count) != 0) count = 0;
  EndJobLogDB();
  return count;
}

namespace {
int UserListQuery(CJobCostMaker* maker, JOBLOGDB_GETUSERLIST_FN query, tagJOBLOGDB_USERLIST_t* list) {
  if (!query || !maker->StartJobLogDB()) return -1;
  const int result = query(list);
  maker->EndJobLogDB();
  return result;
}
}  // namespace

int CJobCostMaker::GetSectionID(tagJOBLOGDB_USERLIST_t* list) { return UserListQuery(this, m_db.GetSectionList, list); }

int CJobCostMaker::GetAccountId2ID(tagJOBLOGDB_USERLIST_t* list) {
  const int result = UserListQuery(this, m_db.GetAccountId2List, list);
  if (result == -1) CORE_LOG_ERROR(-1, "StartJobLogDB() failed.");
  return result;
}

int CJobCostMaker::GetOwnerID(tagJOBLOGDB_USERLIST_t* list) { return UserListQuery(this, m_db.GetOwnerList, list); }

int CJobCostMaker::ReleaseUser(tagJOBLOGDB_USERLIST_t* list) {
  if (!m_db.ReleaseUser || !StartJobLogDB()) return -1;
  m_db.ReleaseUser(list);
  EndJobLogDB();
  return 0;
}

int CJobCostMaker::BuildJobLogDBPrinterList(tagJOBLOGDB_PRINTERLIST_t* list) {
  if (!m_db.BuildPrinterList || !StartJobLogDB()) return -1;
  const int result = m_db.BuildPrinterList(list);
  EndJobLogDB();
  // Any driver error is folded into -1, whereas ChangeManagePrinter passes the driver's code
  // through.
  return result == 0 ? 0 : -1;
}

int CJobCostMaker::DestroyJobLogDBPrinterList(tagJOBLOGDB_PRINTERLIST_t* list) {
  return m_db.DestroyPrinterList ? m_db.DestroyPrinterList(list) : -1;
}

int CJobCostMaker::SetCurrentJobLogFilter(const tagJOBLOGDB_FILTER_t* filter) {
  if (!m_db.GetCurrentJobLogFilter || !m_db.ReleaseJobLogFilter || !StartJobLogDB()) return -1;
  // The old filter is released before the driver fills the same member again. This happens only
  // once the database is open, so a failed opening keeps the previous filter.
  m_db.ReleaseJobLogFilter(&m_filter);
  const int result = m_db.GetCurrentJobLogFilter(filter, &m_filter);
  EndJobLogDB();
  return result;
}
