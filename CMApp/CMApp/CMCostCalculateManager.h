// The windows' single entry to the cost logic: a singleton over the manager that turns Qt values
// into the manager's texts and records and back.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "CostCalculateManager.h"

class CMCostCalculateManager {
 public:
  // Made once, from any thread; creating it creates the manager (which loads the core).
  static CMCostCalculateManager* sharedCostCalculateManager();
  CMCostCalculateManager(const CMCostCalculateManager&) = delete;
  CMCostCalculateManager& operator=(const CMCostCalculateManager&) = delete;

  // ---- job-log operations, dates and progress ---------------------------------------------------
  // The core's results; -1: the core is not loaded, the path is empty or a date does not read.
  int importJobLog(const QString& path);
  int exportJobLog(const QString& path, const QString& printerID, const QString& from, const QString& to);
  int deleteJobLogForPrinter(const QString& printerID, const QString& from, const QString& to);
  int64_t jobLogOldestTime() const;
  // Today's local midnight when the core has no latest-time export.
  int64_t jobLogLatestTime() const;
  int jobLogCountForFilter(const tagJOBLOGDB_FILTER_t* filter) const;
  void getPrinterListForManagement(std::vector<CCostCalculateManager::CPrinterListData>* printers) const;
  int64_t timeForDateString(const QString& date) const;
  QString convertDateString(const QString& date, const QString& separator) const;
  void progressNormaling();
  void progressCanceled();
  void progressDidCancel() { progressCanceled(); }
  void entryProgressForward(void (*forward)(int));
  void entryProgressMaxCount(void (*maximum)(int));
  void entryCancelButtonEnabled(void (*enabled)(int));

 private:
  CMCostCalculateManager();  // initSharedInstance
  CCostCalculateManager* m_manager;
};
