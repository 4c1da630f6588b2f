// The windows' single entry to the cost logic: a singleton over the manager that turns Qt values
// into the manager's texts and records and back.
#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "CMSpanListData.h"

#include "CostCalculateManager.h"

class CMConfigManagerWrapper;

// The receiver of a printer search's results, called on the core's search thread. Both calls
// are optional: a delegate is asked only for those it says it implements.
class PrinterSearchDelegate {
 public:
  virtual ~PrinterSearchDelegate() = default;
  virtual bool implementsReceiveData() const { return false; }
  virtual bool implementsFinish() const { return false; }
  virtual void searchPrinterDidReceiveData(const QVariantMap&) {}
  virtual void searchPrinterDidFinish() {}
};

class CMCostCalculateManager {
 public:
  // Made once, from any thread; creating it creates the manager (which loads the core).
  static CMCostCalculateManager* sharedCostCalculateManager();
  CMCostCalculateManager(const CMCostCalculateManager&) = delete;
  CMCostCalculateManager& operator=(const CMCostCalculateManager&) = delete;

  ~CMCostCalculateManager();

  // ---- state ------------------------------------------------------------------------------------
  // True when the core is not loaded: the application then quits.
  bool isCriticalError() const { return m_isCriticalError; }
  // Set one turn of the Qt event loop after creation (at once when there is no application).
  CMConfigManagerWrapper* configuration() const { return m_configuration.load(); }
  QVariantList jobCostList, userFilesPrinterList, userFilesSpanList, userFilesOwnerList, userFilesSectionList,
      printerList;
  QString beforeSpanDate;
  int64_t beforeOldestDateTime = 0;
  int32_t beforeStartDate = 0;
  QList<CMSpanListData> spanList() const;
  // The facade owns the printer, name and period lists of a record it holds.
  void setJobLogFilter(tagJOBLOGDB_FILTER_t* filter);
  tagJOBLOGDB_FILTER_t* jobLogFilter() const { return m_jobLogFilter; }

  // ---- start-up and shutdown services -----------------------------------------------------------
  // -2 without a manager call for a combination of flags no mode has.
  int updateWithLoadPrinterList(bool loadPrinterList, bool filterFromView, bool requestBNT, bool queryPrinter,
                                bool notifyToJobLog);
  void createJoblogFolderIfNotExists();
  bool checkNecessaryFile();
  int64_t changeManagePrinterWithPrinterCount(int64_t count, tagPRINTER_INFO_t* info);
  bool sendBnt();
  bool receiveBnt();
  void supportedLanguagesWithCodeList(QMap<int, QString>& codes, QMap<int, QString>& names);
  void setCurrentLanguageID(int id);
  void showHelpWithLanguageID(int id);
  void ALM_Initialize();
  void ALM_Terminate();
  void ALM_CountUp(const QString& name);
  void ALM_CountDummy(const QString&) {}

  // ---- date utilities ---------------------------------------------------------------------------
  void addSpanListWithFromDate(const QString& from, const QString& to, bool checkStatus);
  int64_t rewindDateTime(tm* date) const;
  // Months counted 1 to 12 here.
  void forwardDateTime(tm* date, int monthLimit) const;
  // 0, or 22 (errno 22) for a null pointer or a time that does not convert.
  int convertLocalTime(tm* out, const time_t* source) const;

  // ---- printer search ---------------------------------------------------------------------------
  void setPrinterSearchPortType(int64_t portType, const QString& ipAddr, int64_t eachNotify, int64_t cancelInterval,
                                const std::string& communityName);
  // False for a null delegate (nothing starts) or when the core did not start the search. The
  // delegate is held weakly: one released mid-search is not called.
  bool searchPrinter(const std::shared_ptr<PrinterSearchDelegate>& delegate);
  void cancelSearchPrinter();
  std::shared_ptr<PrinterSearchDelegate> printerSearchDelegate() const;
  static void PrinterSearchCallbackResult(int result);
  static void PrinterSearchCallbackData(const tagPRINTER_SEARCH_RESULT_t* found);
  // The dictionary of one found printer; a text that is not UTF-8 leaves its key out.
  static QVariantMap SearchResultDictionary(const tagPRINTER_SEARCH_RESULT_t& found);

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

  // Printer management and printer files
  // The jobs that pass the main view's filter as the core holds it (0 without a core).
  int jobLogCount() const;
  // Rebuilds the main view's filter from the saved settings and hands it to the core.
  void setJobLogFilter();
  // The management, printer-list and imported entries are built in ascending key order; a record
  // text that is not UTF-8 arrives with U+FFFD in place of the bytes that do not read.
  bool collectPrinterManageDataList();
  void removeAllPrinterManageInfos();
  QVariantList printerManageInfos() const;
  // Keys the entry lacks leave their fields as they were; "state" is never written back.
  static void convertPrinterManageData(const QVariantMap& entry, CCostCalculateManager::CPrinterManageData* record);
  // A null entry does nothing.
  void addPrinterManageData(const QVariantMap* entry);
  void modifyPrinterManageDataForPrinterID(const QString& printerID, const QVariantMap* entry);
  void removePrinterManageData(const QVariantMap* entry);
  QVariantList printerDatas() const;
  void setPrinterData(const QVariantMap& entry, int index);
  // Adds every listed printer's id in upper case; a null set is logged and changes nothing.
  void currentPrinterIdList(std::set<std::string>* ids) const;
  int importPrinterFile(const QString& path, const QString& lang);
  bool collectPrinterImportDataList(int64_t unused);
  QVariantList importedPrinterInfos() const;
  int exportPrinterFile(const QString& path, const QString& lang);
  void clearExportPrinterID();
  // The core's results; -1 when the core is not loaded.
  int addPrinter(tagPRINTER_ADD_INFO_t* info);
  int deletePrinter(const QString& printerID);
  void getDeviceInfo(int portType, const QString& portName, QString* macAddr, QString* zephCsv, unsigned locationId,
                     int nicIndex, unsigned* resultMacAddr, unsigned* resultZeph);
  int checkPasswordForPrinter(tagPRINTER_CONNECTION_INFO_t* connection, const QString& password);
  int getPPStatusInfo();
  int getPPStatusInfoWithPrinterId(const QString& printerID);
  int callCompPrinterDatas();

 private:
  CMCostCalculateManager();  // initSharedInstance
  CCostCalculateManager* m_manager;
  bool m_isCriticalError = false;
  std::atomic<CMConfigManagerWrapper*> m_configuration{nullptr};
  mutable QMutex m_spanListLock;
  QList<CMSpanListData> m_spanList;
  tagJOBLOGDB_FILTER_t* m_jobLogFilter = nullptr;
  mutable QMutex m_delegateLock;
  std::weak_ptr<PrinterSearchDelegate> m_printerSearchDelegate;
};
