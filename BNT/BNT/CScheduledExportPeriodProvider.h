// Which scheduled-export periods are due: the schedule's periods from its update time up to
// yesterday, less those the export log shows as exported, each with a free CSV file name.
#pragma once

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "CJobLogExportStatus.h"
#include "COMMONXMLPXD_SCHEDULED_EXPORT_LOG.h"
#include "COMMONXMLPXD_SCHEDULE_SETTING.h"

class CScheduledExportPeriodProvider {
 public:
  enum Result : int { kDone = 0, kFailed = 1, kInvalidParameter = 2, kNotFound = 4, kUnreadable = 5 };

  CScheduledExportPeriodProvider() = default;
  virtual ~CScheduledExportPeriodProvider() = default;

  // The outputs are written only on 0.
  virtual int GetPeriodsAndCostSettingPath(const char* settingPath, const char* logPath,
                                           std::vector<CJobLogExportStatus>* periods, std::string* language,
                                           std::string* costSettingPath) const;
  virtual int ExtractTargetPeriods(const std::vector<CJobLogExportStatus>& periods, const char* logPath,
                                   bool deepRecovery, std::vector<CJobLogExportStatus>* targets) const;
  virtual int ReadScheduleSettingFile(const char* path, COMMONXMLPXD_SCHEDULE_SETTING* setting) const;
  virtual int ReadScheduledExportLogFile(const char* path, std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG>* entries) const;
  // Each pair holds a period's first and last second.
  virtual bool CreateAllPeriods(int64_t start, int64_t end, const char* cycle, int day,
                                std::vector<std::pair<int64_t, int64_t>>* periods) const;
  virtual bool GetPeriodStartDate(const tm& date, const char* cycle, int day, tm* start) const;
  virtual bool GetNextPeriodStartDate(const tm& start, const char* cycle, int day, tm* next) const;
  virtual bool CreateSaveFilePath(const char* folder, int64_t start, int64_t end, std::string* path) const;

 protected:
  // The current time; tests may fix it.
  virtual time_t Now() const { return time(nullptr); }
};
