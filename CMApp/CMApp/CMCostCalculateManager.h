// The windows' single entry to the cost logic: a singleton over the manager that turns Qt values
// into the manager's texts and records and back.
#pragma once

#include <QColor>
#include <QImage>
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

#include "CMPrinter.h"
#include "CMSpanListData.h"
#include "CMUnitCostSettingInkModel.h"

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
