// Forwards the main window's facade calls to the shared CMCostCalculateManager, its manager, the
// configuration manager and the configuration wrapper.
#pragma once

#include "FacadeForwarding.h"
#include "IMainFacade.h"

// Binds the main window's interface to the shared core objects. The class has no data members, so
// instances are interchangeable and cheap to make; all state lives in the singletons it reaches.
// Being const here promises only that the adapter is unchanged, not that the singletons are: even
// a const query may create them on first use.
class MainFacadeAdapter final : public FacadeForwarding<IMainFacade> {
 public:
  bool collectJobCostListHeader() override;
  bool collectJobCostListVisibleState() override;
  // The row count comes back through jobCostCount, which is handed on as it is, as are the sort
  // key and order.
  int64_t createCacheOnFilterWithIndex(int start, int onePageMax, int* jobCostCount, const char* sortKey,
                                       int sortOrder) override;
  QVariantMap jobCostDataAtIndex(int position) override;
  void setJobLogFilter() override;
  int getJobCostCount() const override;
  int jobCostHeaderCount() const override;
  CMJobCostListHeaderData jobCostListHeaderDataAtIndex(int position) const override;
  int jobCostListVisibleStateCountAtIndex(int id) const override;
  bool jobCostListVisibleStateAtIndex(int id) override;
  QStringList inkCostHeader() const override;
  QStringList inkUsedHeader() const override;
  QString inkCostDetailHeaderName(const QString& name) const override;
  QString inkUsedDetailHeaderName(const QString& name) const override;
  void insertViewItemListWithJobName(const QString& name, bool visible, double width) override;
  QStringList unKnownFindList() const override;
  void updateUnknownDataSize(int size) override;
  // Takes the 64-bit key that the interface uses; the lookup itself is made with 32 bits.
  QString columnNameForItemID(int64_t itemID) const override;
  QString itemNameOfID(int id) const override;
  bool isStandardJobCostItemName(const QString& name) const override;
  QString jobCostHeaderLocalizeString(const QString& name) const override;
  QVariantList printerDatas() const override;
  void updatePrinterFilter() override;
  void updateSpanFilter() override;
  QList<CMSpanFilterEntry> jobListSpanFilter() const override;
  QString convertDateString(const QString& date, const QString& separator) const override;
  int updateWithLoadPrinterList(bool loadPrinterList, bool filterFromView, bool requestBNT, bool queryPrinter,
                                bool notifyToJobLog) override;
  int exportPath(const QString& path) override;
  void ALM_CountUp(const QString& name) override;
  int joblogErrorCheckInterval() const override;
  void ALM_Initialize() override;
  void ALM_Terminate() override;
  void ALM_SetCountEx(const QString& name, int64_t value, uint32_t mask, int flag) override;
  bool sendBnt() override;
  bool receiveBnt() override;
  void updateOtherFilters() override;
  int registeredPrinterCount() const override;
  // Expects a key of the registered-printer list; an unknown one gives an empty string.
  QString registeredPrinterIdAt(int key) const override;
  int jobLogCountOfPrinter(const QString& printerId) const override;
  void updateDefaultCostFile() override;
  void updateDefaultCapsFile() override;
  bool getJobLogErrorNotify() const override;
  // Leaves both outputs untouched when it returns false.
  bool printerRowOfListID(int listId, QString* printerId, bool* registered) const override;

  // From here to the end the interface has default bodies. Removing one of these overrides would
  // still compile, but the caller would then get the default's empty result or no action.
  QString getAggregationPeriodString() const override;
  int getAggregationStartIndex() const override;
  void updateJobLogFilter() override;
  // Not a plain read: it has the manager rebuild its filters before the lists are filled.
  CMFilterDialogLists filterDialogLists(FILTERING_TYPE type) override;
  QStringList currentPrinterIdList() const override;
  bool exportJobCostInformaion(const QString& path, const std::set<int>& selectIndexs) override;
  void showHelp() override;
};
