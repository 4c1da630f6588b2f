// The application's single object between its windows and the core plug-in: it owns the core
// loader, turns the core's C records into the rows and headers the windows show, and offers the
// services that have no list of their own (usage counters, languages, help, window preferences).
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CLockObject.h"
#include "CMap.h"
#include "CString.h"
#include "ConfigManager.h"
#include "CostCalcLibWrapper.h"
#include "JobLogDBInterface.h"
#include "zarvetCoreIF.h"

class CCostCalculateManager {
 public:
  // ---- records ----------------------------------------------------------------------------------
  struct CListHeaderData {
    int32_t listID = 0;
    int32_t width = 0;
    CString caption;
    int32_t itemID = 0;
  };
  struct CPrinterListData {
    int32_t listID = 0;
    bool checkStatus = false;
    CString printerName, printerID, portName, connectionType;
    bool entryRegister = false;
    uint32_t locationId = 0;
    int32_t nicIndex = 0;
    int32_t defaultFieldDisclosure = 0;
  };
  struct CPrinterUsedData {
    int32_t listID = 0;
    CString item, value;
  };
  struct CCostNoneConfData {
    int32_t listID = 0;
    CString printerName, type, detail;
  };
  struct CCostConfData {
    int32_t listID = 0;
    CString item, value, cost, addUp;
  };
  struct CPrinterInfoConfData {
    int32_t listID = 0;
    CString printerName, happenDateTime, detail;
  };
  struct CPrinterManageData {
    int32_t listID = 0;
    CString printerName, deviceName, connection, trackingName;
    bool scheduledAcquisition = false;
    CString memo;
    bool entryCancel = false;
    CString printerID, serialNumber, password;
    bool passwordOK = false;
    CString connectIF;
    bool driverUseFlag = false;
    int32_t portType = 0;
    CString zephCsv;
    bool unUseDriverFlag = false;
    uint32_t locationId = 0;
    int32_t nicIndex = 0;
    int32_t resultMacAddr = 1;  // non-zero: the query failed (or was not made)
    int32_t resultZeph = 1;
    bool existTrackingName = false;
    int32_t state = 0;
  };
  struct CPrinterImportData {
    int32_t listID = 0;
    CString checkBox, printerName, serialNumber, ipAddr, deviceName, printerID, connectIF, connection,
        trackingName, zephCsv;
    bool supportON = false;
    uint32_t locationId = 0;
    int32_t nicIndex = 0;
    bool existTrackingName = false;
  };
  struct CInkCostSettingData {
    int32_t listID = 0;
    CString colorID, inkKey, capacity, unitCost;
    int64_t used = 0;
    bool fix = false;
    bool reserved = false;
    bool capacityIsMultiValue = false;
    bool unitCostIsMultiValue = false;
  };
  // PAPEROTHER_EDIT_TYPE: 0 as collected, 1 read from a unit-cost file, 2 modified in the window.
  struct CPaperCostSettingData {
    int32_t listID = 0;
    int32_t editType = 0;
    CString paperName, paperSizeName, width, length, countPerUnit, price, mediaSizeId, mediaTypeId, extra;
    int64_t number = 0;
    bool widthIsMultiValue = false, lengthIsMultiValue = false, countPerUnitIsMultiValue = false,
         priceValueIsMultiValue = false;
    std::map<std::string, tagPRINTER_PAPER_t> originalItems;
  };
  struct COtherCostSettingData {
    int32_t listID = 0;
    int32_t editType = 0;
    CString blank;
    tagMEDIA_NAMES_t names{};
    CString unitCost, recordType;
    bool editedName = false, editedPrice = false, editedAddUp = false, add = false, deleteData = false;
    std::map<std::string, tagPRINTER_ETC_t> originalItems;
  };
  struct CPaperType {
    CString identifier, name;
    int64_t value = 0;
  };
  struct CJobCostListData {
    int32_t listID = 0;
    int64_t costNumber = 0;
    CString cost, printerName, printerId, accountItemId1, accountItemId2, jobName, completeState, mediaTypeName,
        dataSizeName, usedArea, usedWidth, usedHeight, inkUsedTotal, owner, processingTime, completedTime,
        impressions, printQuality, description, printPurpose, inputBinLogicalName, paperCost, inkCostTotal,
        inkCostTotalEtc;
    std::map<std::string, std::string> inkCostDetail;
    std::map<std::string, std::string> inkUsedDetail;
    bool paperCostFixed = false, inkCostFixed = false, otherCostFixed = false, paperCostOverflowed = false;
    CString outputWidth, outputHeight;
  };

  using HeaderMap = CMap<int, int&, CListHeaderData, CListHeaderData&>;

  // ---- usage counter names ----------------------------------------------------------------------
  static constexpr unsigned kCountTagCount = 46;
  static const char* const s_countTagTable[kCountTagCount];
  static const char* const s_stringTagTable[1];

  // ---- creation ---------------------------------------------------------------------------------
  // The singleton, made on first use (which loads the core); null when it cannot be allocated,
  // and then tried again on the next call.
  static CCostCalculateManager* getInstance();
  virtual ~CCostCalculateManager();
  CCostCalculateManager(const CCostCalculateManager&) = delete;
  CCostCalculateManager& operator=(const CCostCalculateManager&) = delete;

  const CCostCalcLibWrapper& GetLibWrapper() const { return m_costCalcLibWrapper; }
  const std::vector<PAPER_NAME_ID_DATA>& GetPaperNameList() const { return m_paperNames; }
  CLockObject& GetLock() { return m_lock; }

  // ---- usage counting ---------------------------------------------------------------------------
  void ALM_Initialize();
  void ALM_Terminate();
  void ALM_CountUp(const char* name);
  void ALM_SetString(const char* name, char* value);
  void ALM_SetCount(const char* name, unsigned count);
  void ALM_SetCountEx(const char* name, unsigned a, unsigned b, unsigned c) const;
  static void ALM_CountDummy(const char*) {}

  // ---- languages, help, logging and pass-throughs -----------------------------------------------
  void AdmUtil_GetSupportedLanguages(std::map<unsigned short, std::string>* codes,
                                     std::map<unsigned short, std::string>* names,
                                     std::map<unsigned short, std::string>* localizations);
  void SetCurrentLanguageID(unsigned short id);
  int ShowHelp(unsigned short languageId, void* parent);
  void WriteLogWrap(CString message, int code);
  void SetJobEventName(CString name);
  const CString& GetJobEventName() const { return m_jobEventName; }
  void CostCalcClosing();

  // ---- job-cost columns -------------------------------------------------------------------------
  bool CollectJobCostListHeader();
  void SetListHeader(int index, int width, CString caption, void* headerMap, int id);
  bool CollectJobCostListVisibleState();
  void InsertViewItemList(CString name, bool visible, int width);
  void SetJobCostList(int, std::shared_ptr<CJobCostListData>& row);
  const HeaderMap& JobCostHeaders() const { return m_jobCostHeaders; }
  const std::map<int, bool>& VisibleColumns() const { return m_visibleColumns; }

  // ---- extra job-log fields and ink field names -------------------------------------------------
  std::map<std::string, std::string> GetUnKnownDataMap(long index);
  std::map<std::string, std::string> GetUnKnownFindListWrap();
  int GetUnKnownDataCount(long index);
  std::string GetUnknownJobLogViewingWrap();
  bool GetInkUsedFieldNameList(std::vector<std::string>* names);
  bool GetInkCostFieldNameList(std::vector<std::string>* names);

  // ---- window preferences -----------------------------------------------------------------------
  void GetFirstTime(int* flag);
  void SetFirstTime(int flag);
  void GetWindowInfo(int* x, int* y, int* width, int* height, int* maxMin);
  void SetWindowInfo(int x, int y, int width, int height, int maxMin);
  void GetBarInfo(int* page, int* buttons, int* status);
  void SetBarInfo(int page, int buttons, int status);
  bool GetCommunityName(std::string* name);
  bool SetCommunityName(const std::string& name);

  // ---- job-log filters and tabulation periods ----------------------------------------------------
  void UpdatePrinterFilter(std::vector<std::string>* names);
  // Appends (key, tick) to `rebuilt`, the tick carried over from the first equal key of `saved`
  // (else true); true when `saved` held no equal key.
  static bool AddFilterData(const BasicFilterList& saved, const char* key, bool ignoreCase, BasicFilterList& rebuilt,
                            bool* tick);
  void AddPrinterList(int index, bool tick, const tagPRINTER_INFO_t& printer);
  bool FindPrinterData(CString id, CPrinterListData* row) const;
  CString GetPrinterName(CString id);
  void CollectPrinterListHeader();
  const CMap<int, int&, CPrinterListData, CPrinterListData&>& PrinterList() const { return m_printerList; }
  const HeaderMap& PrinterListHeaders() const { return m_printerListHeaders; }
  CConfigManager::SEARCH_SPAN_VALUE GetTabulationPeriod() const;
  tm GetSpanListStartTime(const tm& date, CConfigManager::SEARCH_SPAN_VALUE period, int start) const;
  tm GetTabulationPeriodEndTime(const tm& start, CConfigManager::SEARCH_SPAN_VALUE period, int startIndex,
                                tm* next) const;
  void UpdateSpanFilter();
  static bool AddSpanFilterData(const SpanFilterList& saved, const char* from, const char* to, SpanFilterList& rebuilt,
                                bool* tick);
  void UpdateSectionFilter(OTHER_FILTER_TYPE type);
  void UpdateOwnerFilter();
  void GetSavedJoblogFilter(tagJOBLOGDB_FILTER_t& filter, const BasicFilterList& printers, const SpanFilterList& spans,
                            const BasicFilterList& sections, const BasicFilterList& accountId2s,
                            const BasicFilterList& owners, OTHER_FILTER_TYPE type) const;
  time_t ChangeCStringToTimeT(CString text) const;

  // ---- job-log acquisition requests -------------------------------------------------------------
  int Initialize(int mode);
  int RequestJobLogDataForBnt(int* count, tagPRINTER_INFO_t** printers, int mode);
  bool SendRequestGetJobToBnt();
  int RequestJobLogAcquisitionByPrinterId(std::set<std::string>& printerIds);
  bool ReceiveResponseFromBnt();
  int ChangeManagePrinter(unsigned long count, tagPRINTER_INFO_t* printers);

  // ---- printer management lists, search and device queries --------------------------------------
  bool CollectPrinterManageDataList();
  void SetPrinterManageData(CPrinterManageData row);
  void ModPrinterManageData(CString printerId, CPrinterManageData row);
  void DelPrinterManageData(CPrinterManageData row);
  int GetPrinterManageDataMaxId();
  void RemoveAllPrinterManageData();
  const CMap<int, int&, CPrinterManageData, CPrinterManageData&>& PrinterManageList() const { return m_printerManage; }
  void CollectPrinterManageDataHeader();
  void CollectPrinterAddDataHeader();
  void CollectPrinterImportDataHeader();
  void CollectPrinterInfoConfDataHeader();
  const HeaderMap& PrinterManageHeaders() const { return m_printerManageHeaders; }
  const HeaderMap& PrinterAddHeaders() const { return m_printerAddHeaders; }
  const HeaderMap& PrinterImportHeaders() const { return m_printerImportHeaders; }
  const HeaderMap& PrinterInfoConfHeaders() const { return m_printerInfoConfHeaders; }
  void SetPrinterSearchInfo(int portType, const char* address, int eachNotify, int cancelInterval,
                            const char* communityName);
  bool FindPrinterSend(void (*progress)(int), void (*found)(const tagPRINTER_SEARCH_RESULT_t*));
  bool MonitoringFindPrinterSend();
  void GetDeviceInfo(int portType, std::string address, char* mac, int macSize, char* services, int servicesSize,
                     unsigned locationId, int nicIndex, unsigned* macResult, unsigned* servicesResult);
  bool IsSupportPrinter(std::string services);
  bool CollectPrinterImportDataList(int);
  void SetPrinterImportData(int listId, CString empty, CString name, CString serial, CString interfaceAndPort,
                            CString model, CString printerId, CString interface, CString port, CString services,
                            unsigned locationId, int nicIndex, CString trackingName, int trackingFlag);
  const CMap<int, int&, CPrinterImportData, CPrinterImportData&>& PrinterImportList() const { return m_printerImport; }
  bool CollectPrinterInfoConfDataList(const char*);
  void SetPrinterInfoConfData(int index, CString name, CString time, CString detail);
  const CMap<int, int&, CPrinterInfoConfData, CPrinterInfoConfData&>& PrinterInfoConfList() const {
    return m_printerInfoConf;
  }
  bool IsEntryPrinter(CString printerId);
  void SetTime(long time);
  void SetTime(const char* time);
  void UpdatePrinterListModifyTime();

  // ---- job-log files and required files ---------------------------------------------------------
  // Typed as the core's progress hooks; the results are not read.
  static int JobLogCallBackUpdate(unsigned int done, unsigned int total);
  static int JobLogCallBackCancel();
  static int JobLogCallBackCancelEnabled(int enabled);
  long ImportJobLog(CString path);
  long ExportJobLog(CString path, CString printerId, CString from, CString to);
  long DeleteJobLog(CString printerId, CString from, CString to);
  long MoveJobLog(const CString& folder);
  void GetPrinterListForManagement(std::vector<CPrinterListData>* printers) const;
  static bool AreSamePrinterLists(const std::vector<CPrinterListData>& a, const std::vector<CPrinterListData>& b);
  void CheckNecessaryFile();
  static bool CreateFolder(const CString& path);
  static CString ExtractFolderPath(CString path);
  static bool CheckFolderExists(const CString& path);
  static bool CheckFileExists(const CString& path);
  static bool CopyPGUsingFile(CString from, CString to);
  // The windows' progress callbacks; the core reaches the first two through the manager.
  void EntryProgressForward(void (*forward)(int));
  void EntryProgressMaxCount(void (*maximum)(int));
  void EntryProgressCancelEnabled(void (*cancelEnabled)(int));
  void ProgressCanceled();
  void ProgressNormaling();
  // A "YYYY/MM/DD[ rest]" text in the configured date format, joined by `separator`.
  CString GetDateCString(CString text, CString separator) const;

 private:
  CCostCalculateManager();
  void Log(unsigned line, int code, const char* message, char level = 'e') const;
  template <typename Call>
  void UsageCall(unsigned line, const char* failure, Call call) const;
  // Both filters of one kind of name rebuilt under the lock; true when they are to be stored.
  bool RebuildNameFilters(const tagJOBLOGDB_USERLIST_t& names, const char* countText, const BasicFilterList& saved0,
                          const BasicFilterList& saved1, BasicFilterList& rebuilt0, BasicFilterList& rebuilt1);
  // The records of `list` the main-list printer filter selects, in list order.
  std::vector<tagPRINTER_INFO_t> SelectPrinters(const tagPRINTER_INFO_t* list, int count) const;
  void ReloadChangedPrinterList();
  // The period of an export or delete; false (logged) when a date text is empty or unreadable.
  bool JobLogTerm(const CString& from, const CString& to, tagJOBLOGDB_TERM_t* term) const;
  static tagJOBLOGDB_CALLBACK_t JobLogCallbacks();
  static void CoreProgressForward(unsigned long position);
  static void CoreProgressMax(unsigned long maximum);
  // Columns 0, 1, ... of `map` with these widths and captions (string-table ids; null: none).
  void FillHeader(HeaderMap& map, std::initializer_list<std::pair<int, const char*>> columns);
  bool GetFieldNameList(std::vector<std::string>* names, decltype(&::GetInkUsedFieldNameListCountIF) count,
                        decltype(&::GetInkUsedFieldNameIF) name, const char* failure);

  CCostCalcLibWrapper m_costCalcLibWrapper;
  std::map<int, bool> m_visibleColumns;
  std::atomic<bool> m_cancel{false};  // set on the main thread, read by the core's worker
  void (*m_progressForward)(int) = nullptr;
  void (*m_progressStep)(int) = nullptr;
  void (*m_progressMax)(int) = nullptr;
  bool (*m_progressCancelQuery)() = nullptr;
  void (*m_progressCancelEnabled)(int) = nullptr;
  bool m_bntFailed = false;
  CMap<int, int&, std::shared_ptr<CJobCostListData>, std::shared_ptr<CJobCostListData>&> m_jobCostRows;
  HeaderMap m_jobCostHeaders;
  CMap<int, int&, CPrinterListData, CPrinterListData&> m_printerList;
  HeaderMap m_printerListHeaders;
  CMap<int, int&, CPrinterUsedData, CPrinterUsedData&> m_printerUsed;
  CMap<int, int&, CPrinterManageData, CPrinterManageData&> m_printerManage;
  HeaderMap m_printerManageHeaders;
  HeaderMap m_printerAddHeaders;
  CMap<int, int&, CPrinterImportData, CPrinterImportData&> m_printerImport;
  HeaderMap m_printerImportHeaders;
  CMap<int, int&, CPrinterInfoConfData, CPrinterInfoConfData&> m_printerInfoConf;
  HeaderMap m_printerInfoConfHeaders;
  CMap<int, int&, CCostConfData, CCostConfData&> m_costConf;
  CMap<int, int&, CCostNoneConfData, CCostNoneConfData&> m_costNoneConf;
  HeaderMap m_costConfHeaders;
  int m_tabulationPeriod = 2;  // one month
  int m_tabulationStart = 0;
  CString m_jobEventName;
  CLockObject m_lock;
  void* m_usageHandle = nullptr;
  tagJOBLOGDB_FILTER_t m_filter{};
  int m_printerCount = 0;
  tagPRINTER_INFO_t* m_printers = nullptr;
  std::vector<PAPER_NAME_ID_DATA> m_paperNames;
};
