// Appends the outcome of export runs to the scheduled-export log, under the log's named lock.
#pragma once

#include <string>
#include <vector>

#include "CJobLogExportStatus.h"

class CCommonXmlPxd;

class CScheduledExportHistory {
 public:
  // Shared by every reader and writer of the log, in every process of the user.
  static constexpr const char* kLockName = "T5M3XW8QKR.KW.zarvet/EXPTLOG";
  // 600000 ms; the test setting ZARVET_EXPTLOG_LOCK_WAIT_MS shortens it.
  static unsigned LockTimeoutMs();

  explicit CScheduledExportHistory(const char* logPath);
  virtual ~CScheduledExportHistory() = default;

  // Creates the log (version "1.0") when there is none.
  bool Write(const std::vector<CJobLogExportStatus>& periods) const;
  // Freed with CCommonBNTUtility::DeleteXmlPxd; null on failure.
  virtual CCommonXmlPxd* generateXmlParser() const;

 private:
  std::string m_filePath;
};
