/*
 * Passes the windows' requests for start-up, dates, job logs and progress on to
 * CCostCalculateManager. Qt texts become CString or UTF-8 on the way in, and results return as
 * plain integers or QString. Some job-log queries skip the manager and call a function looked up
 * in the core library, with a fallback value when the lookup finds none. The constructor settles
 * isCriticalError, which has to be consulted first because the forwarding methods use the manager
 * pointer directly. The object itself holds the configuration pointer, a mutex-guarded list of
 * date spans and the current job-log filter.
 */
#include "CMCostCalculateManager.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <mutex>

#include "CCommonUtility.h"
#include "CMConfigManagerWrapper.h"
#include "CTimeUtility.h"
#include "ConfigManager.h"
#include "QtText.h"

// Concurrent first callers wait in call_once until the constructor has finished. If it throws, the
// flag stays unset and the next call tries again.
CMCostCalculateManager* CMCostCalculateManager::sharedCostCalculateManager() {
  static std::once_flag once;
  static CMCostCalculateManager* instance = nullptr;
  std::call_once(once, [] { instance = new CMCostCalculateManager(); });
  return instance;
}

// With an application present, the configuration wrapper is fetched by a queued call on the
// application's thread, whichever thread runs this constructor. Until that call has run,
// configuration() returns null, so it must not be used straight after creation.
CMCostCalculateManager::CMCostCalculateManager() : m_manager(CCostCalculateManager::getInstance()) {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(
        app, [this] { m_configuration = CMConfigManagerWrapper::sharedConfigManagerWrap(); }, Qt::QueuedConnection);
  } else {
    m_configuration = CMConfigManagerWrapper::sharedConfigManagerWrap();
  }
  // The display texts of completion states, purposes and input bins, for rows and exports.
  if (m_manager) {
    m_manager->InitializePrinterResultData();
    m_manager->InitializePrinterPurposeData();
    m_manager->InitializeLogicalNameData();
  }
  // The null test comes first because the library check goes through the manager.
  m_isCriticalError = !m_manager || !m_manager->GetLibWrapper().IsInitialized();
}

// Passing null releases the lists of the filter still held.
CMCostCalculateManager::~CMCostCalculateManager() { setJobLogFilter(nullptr); }

// ---- state --------------------------------------------------------------------------------------

QList<CMSpanListData> CMCostCalculateManager::spanList() const {
  QMutexLocker lock(&m_spanListLock);
  return m_spanList;
}

// Frees the three lists of the previous record but not the record itself, which must therefore
// still be valid at this point. The lists have to come from malloc. Setting the same record again
// frees nothing, since its lists are still in use.
void CMCostCalculateManager::setJobLogFilter(tagJOBLOGDB_FILTER_t* filter) {
  if (m_jobLogFilter && m_jobLogFilter != filter) {
    std::free(m_jobLogFilter->printers);
    std::free(m_jobLogFilter->names);
    std::free(m_jobLogFilter->terms);
  }
  m_jobLogFilter = filter;
}

// ---- start-up and shutdown services -------------------------------------------------------------

int CMCostCalculateManager::updateWithLoadPrinterList(bool loadPrinterList, bool filterFromView, bool requestBNT,
                                                      bool queryPrinter, bool notifyToJobLog) {
  struct Row {
    bool load, filter, request, query, notify;
  };
  // A row's position is the mode number handed to Initialize, so the order must not change. For
  // example, only filter and query set matches the last row and starts mode 6.
  static constexpr Row kModes[] = {{true, false, true, true, false},  {false, true, true, false, true},
                                   {false, true, false, false, false}, {true, false, false, false, false},
                                   {false, true, true, true, false},   {false, true, false, true, true},
                                   {false, true, false, true, false}};
  for (int mode = 0; mode < static_cast<int>(std::size(kModes)); ++mode) {
    const Row& r = kModes[mode];
    if (r.load == loadPrinterList && r.filter == filterFromView && r.request == requestBNT && r.query == queryPrinter &&
        r.notify == notifyToJobLog)
      return m_manager->Initialize(mode);
  }
  return -2;
}

// Without a configured folder nothing is created.
void CMCostCalculateManager::createJoblogFolderIfNotExists() {
  std::string folder = CConfigManager::getInstance()->GetFolderPathWrap().str();
  if (folder.empty()) return;
  // Expands a leading "~" only when it stands alone or before a slash: with HOME=/home/u, "~/logs"
  // becomes "/home/u/logs", while "~abc/logs" stays as it is.
  if (folder[0] == '~' && (folder.size() == 1 || folder[1] == '/')) {
    const char* home = std::getenv("HOME");
    folder = std::string(home ? home : "") + folder.substr(1);
  }
  // Resolves "." and ".." in the text alone, without touching the disk, so it also works for a
  // folder that does not exist yet.
  const std::string normal = std::filesystem::path(folder).lexically_normal().string();
  CCommonUtility::CreateIfFolderIsNotExists(normal.c_str(), nullptr);
}

bool CMCostCalculateManager::checkNecessaryFile() {
  m_manager->CheckNecessaryFile();
  return true;
}

int64_t CMCostCalculateManager::changeManagePrinterWithPrinterCount(int64_t count, tagPRINTER_INFO_t* info) {
  // A negative count is refused before the cast, which would turn -1 into a huge unsigned count.
  return count < 0 ? -2 : m_manager->ChangeManagePrinter(static_cast<unsigned long>(count), info);
}

bool CMCostCalculateManager::sendBnt() { return m_manager->SendRequestGetJobToBnt(); }
bool CMCostCalculateManager::receiveBnt() { return m_manager->ReceiveResponseFromBnt(); }

// Adds to the caller's maps: an existing id is overwritten and other entries stay, so pass empty
// maps for a fresh list.
void CMCostCalculateManager::supportedLanguagesWithCodeList(QMap<int, QString>& codes, QMap<int, QString>& names) {
  std::map<unsigned short, std::string> codeMap, nameMap;
  m_manager->AdmUtil_GetSupportedLanguages(&codeMap, &nameMap, nullptr);
  for (const auto& [id, text] : codeMap) codes.insert(id, QString::fromUtf8(text.c_str()));
  for (const auto& [id, text] : nameMap) names.insert(id, QString::fromUtf8(text.c_str()));
}

void CMCostCalculateManager::setCurrentLanguageID(int id) {
  m_manager->SetCurrentLanguageID(static_cast<unsigned short>(id));
}
void CMCostCalculateManager::showHelpWithLanguageID(int id) {
  m_manager->ShowHelp(static_cast<unsigned short>(id), nullptr);
}
void CMCostCalculateManager::ALM_Initialize() { m_manager->ALM_Initialize(); }
void CMCostCalculateManager::ALM_Terminate() { m_manager->ALM_Terminate(); }
void CMCostCalculateManager::ALM_CountUp(const QString& name) {
  // The UTF-8 bytes are a temporary that lives until this call returns.
  m_manager->ALM_CountUp(name.toUtf8().constData());
}

// ---- date utilities -----------------------------------------------------------------------------

void CMCostCalculateManager::addSpanListWithFromDate(const QString& from, const QString& to, bool checkStatus) {
  CMSpanListData span;
  span.setCheckStatus(checkStatus);
  span.setFromDate(from);
  span.setToDate(to);
  // The span is filled before the lock is taken, so the lock covers nothing but the append.
  QMutexLocker lock(&m_spanListLock);
  m_spanList.append(span);
}

// Steps back exactly 86400 seconds, not one calendar day, so the local hour can shift across a
// clock change. mktime also normalises the caller's date in place.
int64_t CMCostCalculateManager::rewindDateTime(tm* date) const {
  return static_cast<int64_t>(std::mktime(date)) - 86400;
}

// Steps one month at a time. From month 12 with a limit of 2, the first step gives month 1 of the
// next year and the second month 2. The day is left alone, even if the new month is shorter. A
// null date or a limit of 0 or less changes nothing.
void CMCostCalculateManager::forwardDateTime(tm* date, int monthLimit) const {
  for (int i = 0; date && i < monthLimit; ++i) {
    if (date->tm_mon > 11) {
      date->tm_year += 1;
      date->tm_mon = 1;
    } else {
      date->tm_mon += 1;
    }
  }
}

int CMCostCalculateManager::convertLocalTime(tm* out, const time_t* source) const {
  // Converted into a local first, so the caller's structure keeps its old content when the
  // conversion fails.
  tm local{};
  if (!out || !source || !localtime_r(source, &local)) {
    errno = EINVAL;
    return EINVAL;
  }
  *out = local;
  // Success also clears errno, so a caller may judge by either the return value or errno.
  errno = 0;
  return 0;
}

// ---- job-log operations, dates and progress -----------------------------------------------------

int CMCostCalculateManager::importJobLog(const QString& path) {
  return static_cast<int>(m_manager->ImportJobLog(ToCString(path)));
}

int CMCostCalculateManager::exportJobLog(const QString& path, const QString& printerID, const QString& from,
                                         const QString& to) {
  return static_cast<int>(m_manager->ExportJobLog(ToCString(path), ToCString(printerID),
                                                  ToCString(from), ToCString(to)));
}

int CMCostCalculateManager::deleteJobLogForPrinter(const QString& printerID, const QString& from, const QString& to) {
  return static_cast<int>(m_manager->DeleteJobLog(ToCString(printerID), ToCString(from), ToCString(to)));
}

int64_t CMCostCalculateManager::jobLogOldestTime() const {
  // The lookup can come back null; -1 then stands for no known time.
  auto oldest = CORE_FN(m_manager->GetLibWrapper(), GetJobLogOldestTimeIF);
  return oldest ? oldest() : -1;
}

int64_t CMCostCalculateManager::jobLogLatestTime() const {
  // Unlike the oldest time, a missing function gives a usable date here: the start of the current
  // day, converted from local time to UTC.
  if (auto latest = CORE_FN(m_manager->GetLibWrapper(), GetJobLogLatestTimeIF)) return latest();
  return CTimeUtility::ConvertFromLocalDateToUTCTime(CTimeUtility::GetStartTimeOfDay(std::time(nullptr)));
}

int CMCostCalculateManager::jobLogCountForFilter(const tagJOBLOGDB_FILTER_t* filter) const {
  // Without the function the count is 0, which a caller cannot tell from a filter that matches no
  // job.
  auto count = CORE_FN(m_manager->GetLibWrapper(), GetJobLogExportCountIF);
  return count ? count(filter) : 0;
}

void CMCostCalculateManager::getPrinterListForManagement(
    std::vector<CCostCalculateManager::CPrinterListData>* printers) const {
  m_manager->GetPrinterListForManagement(printers);
}

int64_t CMCostCalculateManager::timeForDateString(const QString& date) const {
  return m_manager->ChangeCStringToTimeT(ToCString(date));
}

QString CMCostCalculateManager::convertDateString(const QString& date, const QString& separator) const {
  // fromUtf8 copies the text before the manager's temporary string goes away.
  return QString::fromUtf8(m_manager->GetDateCString(ToCString(date), ToCString(separator)).c_str());
}

void CMCostCalculateManager::progressNormaling() { m_manager->ProgressNormaling(); }
void CMCostCalculateManager::progressCanceled() { m_manager->ProgressCanceled(); }
// The progress hooks are plain function pointers without a context argument, so a lambda that
// captures cannot be passed; the receiver must reach its window some other way.
void CMCostCalculateManager::entryProgressForward(void (*forward)(int)) { m_manager->EntryProgressForward(forward); }
void CMCostCalculateManager::entryProgressMaxCount(void (*maximum)(int)) { m_manager->EntryProgressMaxCount(maximum); }
void CMCostCalculateManager::entryCancelButtonEnabled(void (*enabled)(int)) {
  m_manager->EntryProgressCancelEnabled(enabled);
}
