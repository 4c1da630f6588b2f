#include "CMCostCalculateManager.h"

#include <ctime>
#include <mutex>

#include "CTimeUtility.h"

namespace {
CString Utf8(const QString& text) { return CString(text.toUtf8().constData()); }
}  // namespace

CMCostCalculateManager* CMCostCalculateManager::sharedCostCalculateManager() {
  static std::once_flag once;
  static CMCostCalculateManager* instance = nullptr;
  std::call_once(once, [] { instance = new CMCostCalculateManager(); });
  return instance;
}

CMCostCalculateManager::CMCostCalculateManager() : m_manager(CCostCalculateManager::getInstance()) {}

// ---- job-log operations, dates and progress -----------------------------------------------------

int CMCostCalculateManager::importJobLog(const QString& path) {
  return static_cast<int>(m_manager->ImportJobLog(Utf8(path)));
}

int CMCostCalculateManager::exportJobLog(const QString& path, const QString& printerID, const QString& from,
                                         const QString& to) {
  return static_cast<int>(m_manager->ExportJobLog(Utf8(path), Utf8(printerID), Utf8(from), Utf8(to)));
}

int CMCostCalculateManager::deleteJobLogForPrinter(const QString& printerID, const QString& from, const QString& to) {
  return static_cast<int>(m_manager->DeleteJobLog(Utf8(printerID), Utf8(from), Utf8(to)));
}

int64_t CMCostCalculateManager::jobLogOldestTime() const {
  auto oldest = CORE_FN(m_manager->GetLibWrapper(), GetJobLogOldestTimeIF);
  return oldest ? oldest() : -1;
}

int64_t CMCostCalculateManager::jobLogLatestTime() const {
  if (auto latest = CORE_FN(m_manager->GetLibWrapper(), GetJobLogLatestTimeIF)) return latest();
  return CTimeUtility::ConvertFromLocalDateToUTCTime(CTimeUtility::GetStartTimeOfDay(std::time(nullptr)));
}

int CMCostCalculateManager::jobLogCountForFilter(const tagJOBLOGDB_FILTER_t* filter) const {
  auto count = CORE_FN(m_manager->GetLibWrapper(), GetJobLogExportCountIF);
  return count ? count(filter) : 0;
}

void CMCostCalculateManager::getPrinterListForManagement(
    std::vector<CCostCalculateManager::CPrinterListData>* printers) const {
  m_manager->GetPrinterListForManagement(printers);
}

int64_t CMCostCalculateManager::timeForDateString(const QString& date) const {
  return m_manager->ChangeCStringToTimeT(Utf8(date));
}

QString CMCostCalculateManager::convertDateString(const QString& date, const QString& separator) const {
  return QString::fromUtf8(m_manager->GetDateCString(Utf8(date), Utf8(separator)).c_str());
}

void CMCostCalculateManager::progressNormaling() { m_manager->ProgressNormaling(); }
void CMCostCalculateManager::progressCanceled() { m_manager->ProgressCanceled(); }
void CMCostCalculateManager::entryProgressForward(void (*forward)(int)) { m_manager->EntryProgressForward(forward); }
void CMCostCalculateManager::entryProgressMaxCount(void (*maximum)(int)) { m_manager->EntryProgressMaxCount(maximum); }
void CMCostCalculateManager::entryCancelButtonEnabled(void (*enabled)(int)) {
  m_manager->EntryProgressCancelEnabled(enabled);
}
