// Import, export, delete and move of job logs through the core with the windows' progress and
// cancel callbacks, the printer choice of the job-log management window, and the folders and
// files the application needs before its main window opens.
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "CCommonUtility.h"
#include "CLogManager.h"
#include "CostCalculateManager.h"
#include "MacUtility.h"

// ---- callbacks ----------------------------------------------------------------------------------

// The core's progress hooks take an unsigned long; the windows' an int. The core gets these
// two, which pass the value on, rather than a function of another type.
void CCostCalculateManager::CoreProgressForward(unsigned long position) {
  // The core's hook carries no context of its own, so the manager is found through getInstance.
  // Without one the report is dropped.
  CCostCalculateManager* manager = getInstance();
  void (*forward)(int) = nullptr;
  if (manager) {
    std::lock_guard<CLockObject> lock(manager->m_lock);
    // The pointer is copied under the lock and called after its release, so others who need the
    // lock do not wait for a window to redraw.
    forward = manager->m_progressForward;
  }
  if (forward) forward(static_cast<int>(position));
}

void CCostCalculateManager::CoreProgressMax(unsigned long maximum) {
  CCostCalculateManager* manager = getInstance();
  void (*max)(int) = nullptr;
  if (manager) {
    std::lock_guard<CLockObject> lock(manager->m_lock);
    // Copied under the lock and called outside it, as in CoreProgressForward.
    max = manager->m_progressMax;
  }
  if (max) max(static_cast<int>(maximum));
}

// Null unregisters on both sides. The window's function is stored before the core is told, so the
// first report already finds it. While the core is not initialized, nothing is stored.
void CCostCalculateManager::EntryProgressForward(void (*forward)(int)) {
  if (!m_costCalcLibWrapper.IsInitialized()) return;
  {
    std::lock_guard<CLockObject> lock(m_lock);
    m_progressForward = forward;
  }
  // The lock is already released here, as CoreProgressForward takes it too and the core may report
  // at any time from now on.
  CORE_FN(m_costCalcLibWrapper, EntryProgressCallBacker)(forward ? &CoreProgressForward : nullptr);
}

// Works like EntryProgressForward, for the maximum of the progress display.
void CCostCalculateManager::EntryProgressMaxCount(void (*maximum)(int)) {
  if (!m_costCalcLibWrapper.IsInitialized()) return;
  {
    std::lock_guard<CLockObject> lock(m_lock);
    m_progressMax = maximum;
  }
  CORE_FN(m_costCalcLibWrapper, EntryProgressMaxSizeCallBacker)(maximum ? &CoreProgressMax : nullptr);
}

// Kept on this side for JobLogCallBackCancelEnabled. The core is not told, so this also works
// before it is initialized.
void CCostCalculateManager::EntryProgressCancelEnabled(void (*cancelEnabled)(int)) {
  std::lock_guard<CLockObject> lock(m_lock);
  m_progressCancelEnabled = cancelEnabled;
}

void CCostCalculateManager::EntryProgressStepCount(void (*step)(int)) {
  std::lock_guard<CLockObject> lock(m_lock);
  m_progressStep = step;
}

void CCostCalculateManager::EntryProgressCancelFlg(bool (*cancelled)()) {
  std::lock_guard<CLockObject> lock(m_lock);
  m_progressCancelQuery = cancelled;
}

void CCostCalculateManager::ProgressCanceled() {
  if (!m_costCalcLibWrapper.IsInitialized()) return;
  // Cancelling takes two ways: the job-log operations poll this flag through JobLogCallBackCancel,
  // and the core is told directly below.
  m_cancel = true;
  CORE_FN(m_costCalcLibWrapper, ProgressCancel)();
}

// The cancel flag stays set until this is called. The job-log operations do not reset it, so
// without this call the next one would be answered as cancelled at its first poll.
void CCostCalculateManager::ProgressNormaling() {
  if (!m_costCalcLibWrapper.IsInitialized()) return;
  m_cancel = false;
  CORE_FN(m_costCalcLibWrapper, ProgressNormal)();
}

int CCostCalculateManager::JobLogCallBackUpdate(unsigned int done, unsigned int total) {
  CCostCalculateManager* manager = getInstance();
  if (!manager) return 0;
  void (*forward)(int) = nullptr;
  void (*maximum)(int) = nullptr;
  {
    std::lock_guard<CLockObject> lock(manager->m_lock);
    forward = manager->m_progressForward;
    maximum = manager->m_progressMax;
  }
  // Both functions must be registered; with only one of them, neither is called. The answer to the
  // core is 0 in every case.
  if (forward && maximum) {
    forward(static_cast<int>(done));
    maximum(static_cast<int>(total));
  }
  return 0;
}

// Answers 1 from ProgressCanceled until ProgressNormaling, and 0 when there is no manager.
int CCostCalculateManager::JobLogCallBackCancel() {
  CCostCalculateManager* manager = getInstance();
  return manager && manager->m_cancel ? 1 : 0;
}

int CCostCalculateManager::JobLogCallBackCancelEnabled(int enabled) {
  CCostCalculateManager* manager = getInstance();
  if (!manager) return 0;
  void (*cancelEnabled)(int) = nullptr;
  {
    std::lock_guard<CLockObject> lock(manager->m_lock);
    cancelEnabled = manager->m_progressCancelEnabled;
  }
  // Called outside the lock, so the window's function may itself use the manager.
  if (cancelEnabled) cancelEnabled(enabled);
  return 0;
}

// The struct is filled by position, so the order here must follow its fields: update, cancel
// query, cancel enabled.
tagJOBLOGDB_CALLBACK_t CCostCalculateManager::JobLogCallbacks() {
  return {&JobLogCallBackUpdate, &JobLogCallBackCancel, &JobLogCallBackCancelEnabled};
}

// ---- job-log operations -------------------------------------------------------------------------

bool CCostCalculateManager::JobLogTerm(const CString& from, const CString& to, tagJOBLOGDB_TERM_t* term) const {
  // `term` is written even when the period turns out to be invalid, so callers must go by the
  // answer and not by its contents.
  term->start = ChangeCStringToTimeT(from);
  term->end = ChangeCStringToTimeT(to);
  // An unreadable end would reach the core as -1, which reads as "every job log up to there".
  if (from.IsEmpty() || to.IsEmpty() || term->start < 0 || term->end < 0) {
    CString message;
    message.Format("invalid job-log period. from[%s] to[%s]", from.c_str(), to.c_str());
    Log(__LINE__, 10, message);
    return false;
  }
  // 86399 seconds is one short of a day, so an end that reads as midnight takes in its whole day:
  // 86400 becomes 172799. The test keeps the sum from overflowing; an end too close to the maximum
  // stays as it is.
  if (term->end <= std::numeric_limits<int64_t>::max() - 86399) term->end += 86399;
  return true;
}

// Gives -1 when the core is not initialized or the path is empty, otherwise the core's own answer.
long CCostCalculateManager::ImportJobLog(CString path) {
  if (!m_costCalcLibWrapper.IsInitialized() || path.IsEmpty()) return -1;
  // The table is a local whose address goes to the core, so it exists only until this call
  // returns.
  const tagJOBLOGDB_CALLBACK_t callbacks = JobLogCallbacks();
  return CORE_FN(m_costCalcLibWrapper, ReqJobLogImportIF)(path, &callbacks);
}

long CCostCalculateManager::ExportJobLog(CString path, CString printerId, CString from, CString to) {
  tagJOBLOGDB_TERM_t term{};
  // Checked before the other conditions, so an unreadable period is logged even when the core is
  // not ready.
  const bool valid = JobLogTerm(from, to, &term);
  if (!m_costCalcLibWrapper.IsInitialized() || path.IsEmpty() || !valid) return -1;
  const tagJOBLOGDB_CALLBACK_t callbacks = JobLogCallbacks();
  return CORE_FN(m_costCalcLibWrapper, ReqJobLogExportIF)(path, printerId, &term, &callbacks);
}

// Follows ExportJobLog without a path: an invalid period gives -1 and never reaches the core, so
// nothing is deleted on a misread date.
long CCostCalculateManager::DeleteJobLog(CString printerId, CString from, CString to) {
  tagJOBLOGDB_TERM_t term{};
  const bool valid = JobLogTerm(from, to, &term);
  if (!m_costCalcLibWrapper.IsInitialized() || !valid) return -1;
  const tagJOBLOGDB_CALLBACK_t callbacks = JobLogCallbacks();
  return CORE_FN(m_costCalcLibWrapper, ReqJobLogDeleteIF)(printerId, &term, &callbacks);
}

long CCostCalculateManager::MoveJobLog(const CString& folder) {
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  // An empty folder has its own code, which lets the caller tell it from the -1 of an
  // uninitialized core.
  if (folder.IsEmpty()) return 5000;
  const tagJOBLOGDB_CALLBACK_t callbacks = JobLogCallbacks();
  return CORE_FN(m_costCalcLibWrapper, ReqJobLogMoveIF)(folder, &callbacks);
}

// ---- the management window's printers -----------------------------------------------------------

void CCostCalculateManager::GetPrinterListForManagement(std::vector<CPrinterListData>* printers) const {
  // Fills the list with the known printers first, then with those that appear only in the job-log
  // database. If the core is not initialized, the vector keeps its old contents.
  if (!m_costCalcLibWrapper.IsInitialized() || !printers) return;
  printers->clear();
  {
    // The method is const but locking changes the lock object, hence the cast.
    std::lock_guard<CLockObject> lock(const_cast<CLockObject&>(m_lock));
    CPrinterListData row;
    // Keys are expected to run from 0 to the count less one; a key without an entry is passed
    // over.
    for (int key = 0; key < static_cast<int>(m_printerList.GetCount()); ++key)
      if (m_printerList.Lookup(key, row)) printers->push_back(row);
  }
  // Additional printers are numbered after the keys read above: with three known printers the
  // first one gets 3.
  int next = static_cast<int>(m_printerList.GetCount());
  tagJOBLOGDB_PRINTERLIST_t list{};
  // If the database list cannot be built, the known printers collected so far remain the result.
  if (CORE_FN(m_costCalcLibWrapper, BuildJobLogDBPrinterListIF)(&list) != 0) return;
  for (int32_t i = 0; list.printers && i < list.count; ++i) {
    const tagJOBLOGDB_PRINTERLIST_DATA_t& p = list.printers[i];
    if (!p.managed || !p.hasJobLog) continue;
    // The length is bounded by the field's size, so an id that fills it without a terminating null
    // is not read past its end.
    const CString id(p.printerId, strnlen(p.printerId, sizeof p.printerId));
    bool listed = false;
    // Rows added in this loop are compared too, so an id that the core lists twice appears once.
    for (const CPrinterListData& row : *printers) listed = listed || row.printerID.str() == id.str();
    if (listed) continue;
    CPrinterListData row;
    row.listID = next++;
    row.checkStatus = false;
    // The database rows are used for their id only, so it serves as the displayed name too.
    row.printerName = id;
    row.printerID = id;
    row.entryRegister = false;
    printers->push_back(row);
  }
  // Given back after the loop, once the ids have been copied into rows.
  CORE_FN(m_costCalcLibWrapper, DestroyJobLogDBPrinterListIF)(&list);
}

bool CCostCalculateManager::AreSamePrinterLists(const std::vector<CPrinterListData>& a,
                                                const std::vector<CPrinterListData>& b) {
  // Only the ids are compared, in any order; a changed name or check mark does not count. Equal
  // sizes plus every id of `a` found in `b` mean the same set only if no id occurs twice in a
  // list. Two empty lists are the same.
  if (a.size() != b.size()) return false;
  for (const CPrinterListData& row : a) {
    bool found = false;
    for (const CPrinterListData& other : b) found = found || other.printerID.str() == row.printerID.str();
    if (!found) return false;
  }
  return true;
}

// ---- required folders and files -----------------------------------------------------------------

bool CCostCalculateManager::CreateFolder(const CString& path) {
  // An empty path is not passed on and is logged as a failure.
  const bool created = !path.IsEmpty() && CCommonUtility::CreateFolder(path);
  CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 1, created ? 'i' : 'e', "", path,
                                       created ? "CreateFolder Success." : "CreateFolder Failed.");
  return created;
}

// Keeps the closing slash: "/a/b.log" gives "/a/". A path without a slash gives an empty text.
CString CCostCalculateManager::ExtractFolderPath(CString path) {
  const size_t slash = path.str().rfind('/');
  return slash == std::string::npos ? CString() : CString(path.c_str(), slash + 1);
}

bool CCostCalculateManager::CheckFolderExists(const CString& path) { return CCommonUtility::CheckFolderExists(path); }

bool CCostCalculateManager::CheckFileExists(const CString& path) { return CCommonUtility::CheckFileExists(path); }

bool CCostCalculateManager::CopyPGUsingFile(CString from, CString to) { return CopyFile(from, to, true); }

// Runs the preparation in order: missing folders, the database setting, then the user's settings.
// A failed step is not reported to the caller and does not stop the later ones.
void CCostCalculateManager::CheckNecessaryFile() {
  CConfigManager* config = CConfigManager::getInstance();
  // The two log entries are file paths, so they are cut to their folders; the other four are used
  // as folders as they stand.
  const CString folders[] = {config->GetDataFolderBasePathWrap(MANAGEMENT_DATA_TYPE_4),
                             config->GetPrinterCapsFolderPathWrap(),
                             config->GetDataFolderBasePathWrap(MANAGEMENT_DATA_TYPE_2),
                             config->GetUnitCostFilePathWrap(),
                             ExtractFolderPath(config->GetActionLogFilePathWrap()),
                             ExtractFolderPath(config->GetStoreLogFilePathWrap())};
  const CString userSetting = config->GetUserSettingFilePathWrap();
  const CString install = config->GetInstallPathWrap();
  for (const CString& folder : folders)
    if (!CheckFolderExists(folder)) CreateFolder(folder);
  if (!CCommonUtility::CheckDBSettingFile("")) Log(__LINE__, 10, "CheckDBSettingFile() failed (ignored).");
  // Copied only when absent, so settings the user already has are not overwritten. This comes
  // after the folders have been created.
  if (!CheckFileExists(userSetting)) CopyPGUsingFile(install + "/xmls/CMUserSetting.cfg", userSetting);
}
