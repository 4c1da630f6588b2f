// One scheduled-export period: runs the export program once and appends the outcome to the log.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CJobLogExportStatus.h"
#include "CThreadBase.h"

// What every export run of one request shares.
struct PROCESS_START_PARAM {
  std::string programPath;
  std::string appLoggerPath;
  std::string execLogPath;
  std::string execLogLevel;
  std::string costCalcPath;
  std::string resourcePath;
  std::string language;
  std::string costSettingPath;
};

class CJobLogExportThread : public CThreadBase {
 public:
  CJobLogExportThread(const PROCESS_START_PARAM& start, const CJobLogExportStatus& period, const char* logPath);
  ~CJobLogExportThread() override;

  bool Run() override;
  static unsigned JobLogExportThreadProc(void* worker);
  CJobLogExportStatus GetStatus() const { return m_period; }
  bool CreateProcessStartCommand(std::string* out) const;
  bool CreateCommand(const std::vector<std::pair<std::string, std::string>>& items, std::string* out) const;

  // Whether a worker of this task holds the period (from its making until it is destroyed, which
  // is after its outcome is in the log).
  static bool IsPeriodInProgress(int64_t start, int64_t end);

 protected:
  unsigned ThreadProc() override;

 private:
  unsigned (*m_threadProc)(void*);
  PROCESS_START_PARAM m_start;
  CJobLogExportStatus m_period;
  std::string m_argument;
  std::string m_logPath;
};
