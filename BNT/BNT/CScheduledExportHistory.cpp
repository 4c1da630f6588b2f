/*
 * Turns finished export periods into text entries and appends them to the XML log. The entries and
 * the parser are made before the named lock is taken, so other processes wait only while the file
 * itself is worked on. Creating and appending happen under one hold of that lock.
 */
#include "CScheduledExportHistory.h"

#include <ctime>
#include <filesystem>
#include <memory>

#include "CBntLog.h"
#include "CCommonBNTUtility.h"
#include "CNamedLock.h"
#include "COMMONXMLPXD_SCHEDULED_EXPORT_LOG.h"
#include "CommonXmlPxd.h"
#include "ShortenedWait.h"

unsigned CScheduledExportHistory::LockTimeoutMs() {
  return ShortenedWaitMs("ZARVET_EXPTLOG_LOCK_WAIT_MS", 600000);
}

CScheduledExportHistory::CScheduledExportHistory(const char* logPath) : m_filePath(logPath ? logPath : "") {}

CCommonXmlPxd* CScheduledExportHistory::generateXmlParser() const {
  CCommonXmlPxd* xml = nullptr;
  return CCommonBNTUtility::CreateXmlPxd(&xml) ? xml : nullptr;
}

bool CScheduledExportHistory::Write(const std::vector<CJobLogExportStatus>& periods) const {
  if (m_filePath.empty()) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "m_filePath is empty.");
    return false;
  }
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> entries;
  for (const CJobLogExportStatus& period : periods) {
    COMMONXMLPXD_SCHEDULED_EXPORT_LOG entry;
    entry.cycle = period.GetCycle();
    entry.day = period.GetDay() < 0 ? "" : std::to_string(period.GetDay());
    // A negative result code is stored as "1", so a period without a real code never reads back as
    // 0, which the period provider takes for a finished export.
    entry.err_code = period.GetResultCode() < 0 ? "1" : std::to_string(period.GetResultCode());
    entry.file_path = period.GetResultCode() == 0 ? period.GetFilePath() : "";
    entry.start_time = std::to_string(period.GetStartTime());
    entry.end_time = std::to_string(period.GetEndTime());
    entry.printer_id = period.GetPrinterId();
    entry.execution_time = std::to_string(period.GetExecutionTime());
    entries.push_back(entry);
  }
  // The custom deleter returns the parser to CCommonBNTUtility on every way out; it does not run
  // for a null pointer.
  std::unique_ptr<CCommonXmlPxd, void (*)(CCommonXmlPxd*)> xml(generateXmlParser(), &CCommonBNTUtility::DeleteXmlPxd);
  if (!xml) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "CCommonBNTUtility::CreateXmlPxd() failed.");
    return false;
  }
  CNamedLock lock;
  if (lock.Lock(kLockName, LockTimeoutMs()) != CNamedLock::kLocked) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "Lock() failed.");
    return false;
  }
  bool ok = true;
  std::error_code error;
  // Checked under the lock, so two writers that follow it cannot both find the log missing and
  // create it. symlink_status looks at a link itself, so a link without a target counts as an
  // existing log.
  if (!std::filesystem::exists(std::filesystem::symlink_status(m_filePath, error)) &&
      !xml->CreateScheduledExportLogFile(m_filePath.c_str(), "1.0")) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "CreateScheduledExportLogFile() failed. m_filePath=" + m_filePath);
    ok = false;
  }
  if (ok && !xml->AppendScheduledExportLogFile(m_filePath.c_str(), entries)) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "AppendScheduledExportLogFile() failed.");
    ok = false;
  }
  // Reached after a failed create or append too, since those only clear ok.
  lock.Unlock();
  return ok;
}
