// What the main window asks of the cost logic and the user's settings: the facade's job-cost
// page cache and columns, its printer records, the manager's filter rebuilds and the
// configuration's rows per page, column names and job-list periods. The application passes
// MainFacadeAdapter; tests a recording fake.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "CMJobCostListHeaderData.h"
#include "IFacade.h"
#include "zarvetCoreIF.h"

// What a filter dialog is filled with: the manager's printer names and the configuration's lists
// of one filter kind.
struct CMFilterDialogLists {
  std::vector<std::pair<std::string, bool>> printers;
  std::vector<std::string> printerNames;
  std::vector<std::pair<std::pair<std::string, std::string>, bool>> spans;
  int otherFilterType = 0;
  std::vector<std::pair<std::string, bool>> sections, accountId2s, owners;
};

// One period of the job list's filter as the configuration keeps it.
struct CMSpanFilterEntry {
  QString start, end;
  bool checked = false;
};

class IMainFacade : public IFacade {
 public:
  // ---- job-cost page ----------------------------------------------------------------------------
  virtual bool collectJobCostListHeader() = 0;
  virtual bool collectJobCostListVisibleState() = 0;
  virtual int64_t createCacheOnFilterWithIndex(int start, int onePageMax, int* jobCostCount, const char* sortKey,
                                               int sortOrder) = 0;
  virtual QVariantMap jobCostDataAtIndex(int position) = 0;
  // Hands the main view's filter to the core again.
  virtual void setJobLogFilter() = 0;
  // The configuration's rows per page.
  virtual int getJobCostCount() const = 0;

  // ---- job-cost columns -------------------------------------------------------------------------
  virtual int jobCostHeaderCount() const = 0;
  virtual CMJobCostListHeaderData jobCostListHeaderDataAtIndex(int position) const = 0;
  virtual int jobCostListVisibleStateCountAtIndex(int id) const = 0;
  virtual bool jobCostListVisibleStateAtIndex(int id) = 0;
  virtual QStringList inkCostHeader() const = 0;
  virtual QStringList inkUsedHeader() const = 0;
  virtual QString inkCostDetailHeaderName(const QString& name) const = 0;
  virtual QString inkUsedDetailHeaderName(const QString& name) const = 0;
  virtual void insertViewItemListWithJobName(const QString& name, bool visible, double width) = 0;
  virtual QStringList unKnownFindList() const = 0;
  virtual void updateUnknownDataSize(int size) = 0;
  // The configuration's column name of the column-list entry keyed `itemID`.
  virtual QString columnNameForItemID(int64_t itemID) const = 0;
  // The standard item name of a list-view id (0 "Cost", 22 "InkCostDetail", 23 "InkUsedDetail").
  virtual QString itemNameOfID(int id) const = 0;
  virtual bool isStandardJobCostItemName(const QString& name) const = 0;
  virtual QString jobCostHeaderLocalizeString(const QString& name) const = 0;

  // ---- printers and periods ---------------------------------------------------------------------
  virtual QVariantList printerDatas() const = 0;
  virtual void updatePrinterFilter() = 0;
  virtual void updateSpanFilter() = 0;
  // The job list's periods in their order.
  virtual QList<CMSpanFilterEntry> jobListSpanFilter() const = 0;
  virtual QString convertDateString(const QString& date, const QString& separator) const = 0;

  // ---- start-up, settings and usage counts ------------------------------------------------------
  // The facade's printer-list refresh in the mode its flags pick; 0 on success.
  virtual int updateWithLoadPrinterList(bool loadPrinterList, bool filterFromView, bool requestBNT, bool queryPrinter,
                                        bool notifyToJobLog) = 0;
  // The configuration's settings export; an empty path writes the user's settings file.
  virtual int exportPath(const QString& path) = 0;
  virtual void ALM_CountUp(const QString& name) = 0;
  // Whole seconds between the job-log error checks.
  virtual int joblogErrorCheckInterval() const = 0;
  virtual void ALM_Initialize() = 0;
  virtual void ALM_Terminate() = 0;
  virtual void ALM_SetCountEx(const QString& name, int64_t value, uint32_t mask, int flag) = 0;

  // ---- job-log refresh and quit -----------------------------------------------------------------
  // Sends the background task the request for the newest job logs (main thread).
  virtual bool sendBnt() = 0;
  // Waits for the background task's answer (a worker thread); false when receiving failed.
  virtual bool receiveBnt() = 0;
  // The manager rebuilds its section, account-ID-2 and owner filters.
  virtual void updateOtherFilters() = 0;
  // The printers of the manager's registered-printer list, by key.
  virtual int registeredPrinterCount() const = 0;
  virtual QString registeredPrinterIdAt(int key) const = 0;
  // The job logs of one printer alone (no period, owner, section or account filter, type 0).
  virtual int jobLogCountOfPrinter(const QString& printerId) const = 0;
  virtual void updateDefaultCostFile() = 0;
  virtual void updateDefaultCapsFile() = 0;

  // ---- job-log error notice ---------------------------------------------------------------------
  // The user's choice to be told of job-log acquisition errors.
  virtual bool getJobLogErrorNotify() const = 0;
  // The printer row of the manager's printer list under `listId`: its id and whether it is
  // registered; false without such a row.
  virtual bool printerRowOfListID(int listId, QString* printerId, bool* registered) const = 0;

  // ---- openers of the other windows (a stand-in that does not need one keeps the default) --------
  virtual QString getAggregationPeriodString() const { return {}; }
  virtual int getAggregationStartIndex() const { return 0; }
  // The manager hands its saved job-log filter to the core.
  virtual void updateJobLogFilter() {}
  // The manager rebuilds its printer (giving the names), period, section-ID, account-ID-2 and
  // owner filters; then the configuration's lists of `type`.
  virtual CMFilterDialogLists filterDialogLists(FILTERING_TYPE type) {
    (void)type;
    return {};
  }
  // The registered printers' identifiers, sorted, upper case.
  virtual QStringList currentPrinterIdList() const { return {}; }
  virtual bool exportJobCostInformaion(const QString& path, const std::set<int>& selectIndexs) {
    (void)path, (void)selectIndexs;
    return false;
  }
  virtual void showHelp() {}
};

