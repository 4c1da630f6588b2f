// The facade calls of the job-log management window, under CMCostCalculateManager's names. The
// application passes JobLogManagementFacadeAdapter, tests a recording fake.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

#include "CMProgressWindowController.h"

struct tagJOBLOGDB_FILTER_t;

// Joins the job-log operations with the progress window's delegate, so the object that runs an
// import, export or delete also receives the cancel. The code using it registers its progress
// callbacks here and hands the same object to the progress window.
class IJobLogManagementFacade : public CMProgressWindowDelegate {
 public:
  // Plain Qt strings, so users of the list need none of the core's own string types.
  struct PrinterRow {
    QString name, id;
  };
  virtual int64_t jobLogOldestTime() const = 0;
  virtual int64_t jobLogLatestTime() const = 0;
  virtual std::vector<PrinterRow> getPrinterListForManagement() const = 0;
  // The filter type is only declared above, which is enough to pass a pointer; code that fills one
  // in needs its full definition.
  virtual int jobLogCountForFilter(const tagJOBLOGDB_FILTER_t* filter) const = 0;
  virtual int importJobLog(const QString& path) = 0;
  // The range is given as text, while jobLogOldestTime and jobLogLatestTime return integers, so a
  // caller starting from those has to format them first.
  virtual int exportJobLog(const QString& path, const QString& printerID, const QString& from, const QString& to) = 0;
  virtual int deleteJobLogForPrinter(const QString& printerID, const QString& from, const QString& to) = 0;
  virtual void progressNormaling() = 0;
  // This and the next two take bare function pointers. A lambda with captures does not convert to
  // one, so the receiving function has to reach its window through static or global state.
  virtual void entryProgressForward(void (*forward)(int)) = 0;
  virtual void entryProgressMaxCount(void (*maximum)(int)) = 0;
  virtual void entryCancelButtonEnabled(void (*enabled)(int)) = 0;
  virtual void ALM_CountUp(const QString& name) = 0;
};

// Over CMCostCalculateManager::sharedCostCalculateManager().
class JobLogManagementFacadeAdapter final : public IJobLogManagementFacade {
 public:
  int64_t jobLogOldestTime() const override;
  int64_t jobLogLatestTime() const override;
  std::vector<PrinterRow> getPrinterListForManagement() const override;
  int jobLogCountForFilter(const tagJOBLOGDB_FILTER_t* filter) const override;
  int importJobLog(const QString& path) override;
  int exportJobLog(const QString& path, const QString& printerID, const QString& from, const QString& to) override;
  int deleteJobLogForPrinter(const QString& printerID, const QString& from, const QString& to) override;
  void progressNormaling() override;
  void entryProgressForward(void (*forward)(int)) override;
  void entryProgressMaxCount(void (*maximum)(int)) override;
  void entryCancelButtonEnabled(void (*enabled)(int)) override;
  void ALM_CountUp(const QString& name) override;
  // Declared by the progress delegate, not by the interface above.
  void progressDidCancel() override;
};
