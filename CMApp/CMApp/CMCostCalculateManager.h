// The windows' single entry to the cost logic: a singleton over the manager that turns Qt values
// into the manager's texts and records and back.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "CMJobCostListHeaderData.h"
#include "CMSpanListData.h"
#include "CMPrinter.h"
#include "CMUnitCostSettingInkModel.h"
#include "CMUnitCostSettingOtherModel.h"
#include "CostCalculateManager.h"

class CMConfigManagerWrapper;
// Paper unit costs
class CMPaperSize;
class CMPaperType;
class CMPaperUnitPrice;
class CMPrinter;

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

  // ---- Job-cost rows, export and lists ----------------------------------------------------------
  // Columns of the main table: headers, visibility, ink detail titles and extra-field items.
  bool collectJobCostListHeader();
  bool collectJobCostListVisibleState();
  int jobCostHeaderCount() const;
  // A position without header gives an empty one (ids and width 0).
  CMJobCostListHeaderData jobCostListHeaderDataAtIndex(int position) const;
  int jobCostListVisibleStateCountAtIndex(int id) const;
  // An id without entry is entered as not visible.
  bool jobCostListVisibleStateAtIndex(int id);
  QStringList inkCostHeader() const;
  QStringList inkUsedHeader() const;
  // A null name is logged and gives an empty title.
  QString inkCostDetailHeaderName(const QString& name) const;
  QString inkUsedDetailHeaderName(const QString& name) const;
  void insertViewItemListWithJobName(const QString& name, bool visible, double width);
  // `start` is the position of the page's first job, `onePageMax` its rows.
  int64_t createCacheOnFilterWithIndex(int start, int onePageMax, int* jobCostCount, const char* sortKey,
                                       int sortOrder);
  int64_t createCacheOnFilterWithIndex(int start, int onePageMax, int* jobCostCount);
  // The row of the main table at that position of the page, keyed by column name.
  QVariantMap jobCostDataAtIndex(int position);
  // Writes the selected rows (positions of the page) as a job-cost CSV file through the core;
  // false for an empty selection (nothing is written) or when the core failed.
  bool exportJobCostInformaion(const QString& path, const std::set<int>& selectIndexs);
  // Extra job-log fields: their names (each once, in byte order) and one job's values.
  QStringList unKnownFindList() const;
  void updateUnknownDataSize(int size);
  QVariantList unknownDataAtIndex(int index) const;
  // Consumption, configured-cost and acquisition-status lists: collect, then read in key order.
  int collectPrinterUsedList(const QString& printerId, const QString& connectName, const QString& connectType,
                             uint32_t locationId, int nicIndex);
  QVariantList printerUsedInfos() const;
  bool collectCostConfList(const QString& printerId);
  QVariantList costConfList() const;
  bool collectPrinterInfoConfDataList();
  QVariantList printerInfoConfDataList() const;
  static constexpr const char* kCostConfItemKey = "item";
  static constexpr const char* kCostConfValueKey = "value";
  // Unit-cost rules and stored forms
  // Typed texts -> stored numbers: thousandths of the currency, micrometres in the current width
  // or length unit; 0 for an empty text or one that is not a number (the unset text).
  double calcInternalCost(const QString& price) const;
  double calcInternalPaperWidth(const QString& width) const;
  double calcInternalPaperHeight(const QString& length) const;
  // Stored numbers -> texts with a point and three decimals; a number that is not a whole one
  // comes back as its own text.
  QString createCostFromInternalCost(double cost) const;
  QString createPaperWidthFromInternalPaperWidth(double width) const;
  QString createPaperHeightFromInternalPaperHeight(double length) const;
  // A typed width (type 2) or length (type 3), in the configured decimal mark, with its fraction
  // cut to the allowed digits; other types unchanged.
  CString normalizeDecimalString(const CString& text, int type) const;
  // The digits of the text with a point before the last n of them (n 0: none).
  QString extractNumString(const QString& text, unsigned n) const;
  // Limit row `row` (see LIMIT_INDEX); rows outside 0 to 8 accept everything. On NO the error
  // text names the field and its limits. A null text counts as empty.
  bool checkUnitCostSetting(int row, const QString& value, QString* errorString) const;
  // 0 valid, 1 valid but with too many fraction digits (a warning text), 2 invalid (an error
  // text); the text is written only for 1 and 2.
  int checkInkTank(const QString& value, QString* errorString) const;
  int checkInkCost(const QString& value, QString* errorString) const;
  int checkMediaWidth(const QString& value, QString* errorString) const;
  int checkMediaHeight(const QString& value, QString* errorString) const;
  int checkMediaNeed(const QString& value, QString* errorString) const;
  int checkMediaCost(const QString& value, QString* errorString) const;
  int checkOtherName(const QString& value, QString* errorString) const;
  int checkOtherCost(const QString& value, QString* errorString) const;
  bool CheckDecimalLimit(const QString& value, int limitIndex, int* limitPoint) const;
  QString GetDecimalLimitedValue(const QString& value, int limitPoint) const;
  void getLimitedDatas(int row, QString* name, QString* lowLimit, QString* hiLimit) const;

  // Paper unit costs
  // The media tab's rows of these printers, merged by (media type, paper size).
  void collectPaperCostSettingDataListWithPrinters(const QList<CMPrinter>& printers);
  bool collectPaperCostSettingDataHeader();
  // The media types and the roll and cut-sheet sizes the add sheet offers; NO when the core is
  // not loaded.
  bool collectPaperNameDataListWithPrinters(const QList<CMPrinter>& printers);
  QList<CMPaperUnitPrice> fetchPaperCostSettingDataList() const;
  // Ordered by identifier; a media type without a name is left out.
  QList<CMPaperType> fetchPaperTypes() const;
  QList<CMPaperSize> fetchRollPapers() const;
  QList<CMPaperSize> fetchCutPapers() const;
  QList<CMPaperSize> fetchRollPapersOnFile() const;
  QList<CMPaperSize> fetchCutPapersOnFile() const;
  static QList<CMPaperSize> arrayFromPaperSizeList(const CCostCalculateManager::PaperSizeList& list);
  // The row's texts in their stored forms (micrometres, thousandths); NO when anything is null.
  bool getPaperSaveString(const CMPaperUnitPrice* model, CString* paperName, CString* paperSizeName, CString* width,
                          CString* height, CString* paperNeedNum, CString* price, CString* mediaTypeId,
                          CString* mediaSizeId) const;
  // A cell typed in place: column 2 width, 3 length, 4 count, 5 price (the unset text changes
  // nothing); the text has passed the input checks.
  void UpdatePaperDispDataByEdit(int listId, int type, const CString& editRslt);
  // The add sheet's row: merged into the row of the same paper, else appended as an added row.
  void UpdatePaperAddResult(const CMPaperUnitPrice* model);
  // The edit sheet's row replaces the row it came from.
  void UpdatePaperEditResult(const CMPaperUnitPrice* model);
  void UpdatePaperDispDataByChildDlg(const tagPAPER_COSTSETTING_FOR_DISP_t& row);
  // Other costs
  void collectOtherCostSettingDataListWithPrinters(const QList<CMPrinter>& printers);
  // One row object per merged row, in list order: the current-language name, the price as shown
  // and the add-up choice as a record type (0 none or differing, 1 yes, 2 no).
  QList<CMUnitCostSettingOtherModel> getOtherCostSettingDataList() const;
  // A row from a row object, the price in its stored form; a null argument is logged and leaves
  // the row as it was.
  void createEtcCostSettingDataFormOtherModel(const CMUnitCostSettingOtherModel* model,
                                              tagETC_COSTSETTING_FOR_DISP_t* row) const;
  // The add sheet's item: merged into the row of the same name (flags for what changed) or
  // appended as an added row with the next list id.
  void updateEtcDispDataByChildDlg(const CMUnitCostSettingOtherModel* model);
  // The edit sheet's item: a new name removes the old row before the item is merged or appended.
  void updateEtcEditResult(const CMUnitCostSettingOtherModel* model);
  // An in-place edit: column 2 the price, column 3 the add-up text.
  void updateEtcDispDataByEdit(int listId, int column, CString text);
  void deleteEtcDispData(int listId);
  // Whether a stored other-cost record has the item's name (its list id then set on the model).
  bool isOtherCost(CMUnitCostSettingOtherModel* model) const;
  void copyCostDataFromPrinter(const QString& source, const QStringList& targets, bool isInkCopy, bool isPaperCopy,
                               bool isOtherCopy);
  // Ink unit costs
  void collectInkCostSettingDataListWithPrinters(const QList<CMPrinter>& printers);
  bool collectInkCostSettingDataHeader();
  // One model per row of the ink tab, in list order.
  QList<CMUnitCostSettingInkModel> fetchInkCostSettingDataList();
  // Column 2 sets the capacity, column 3 the price (the unset text changes nothing); the text is
  // stored as given: the checks before a save judge it.
  void updateInkDispDataByEdit(int listId, int type, const CString& text);
  // The ink's icon from the application's resources; a null image for an unknown ink.
  QImage getIconImage(const QString& inkCode) const;
  int getIconKindFromInkId(const QString& inkCode) const;
  int inkCount() const { return CCostCalculateManager::GetInkCount(); }
  static QImage colorImage(const QColor& colour);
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

  // Unit-cost files and capability export
  // `printers` are dictionaries "PrinterId"/"PrinterName"; an empty path writes each printer's own
  // stored file. The manager's code (0 success).
  int unitCostExport(const QVariantList& printers, const QString& path);
  // Into the merged rows of the unit-cost tabs; an empty path is refused (-1, logged).
  int unitCostImport(const QList<CMPrinter>& printers, const QString& path);
  // At quit: every managed printer's stored unit-cost file, then its capability file; failures
  // are logged.
  void updateDefaultCostFile();
  void updateDefaultCapsFile();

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
