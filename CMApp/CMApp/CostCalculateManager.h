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
#include "CCapsPaperNameUtility.h"
#include "CMap.h"
#include "CString.h"
#include "ConfigManager.h"
#include "CostCalcLibWrapper.h"
#include "CostSettingModel.h"
#include "JobLogDBInterface.h"
#include "LengthAreaUnit.h"
#include "TypedefList.h"
#include "zarvetCoreCostCsvIF.h"
#include "zarvetCoreIF.h"

struct CCommonXmlPxdDataUnitCost;
struct CCommonXmlPxdDataUnitCostExtra;
struct CCommonXmlPxdDataPrinterCaps;
class CCostTotal;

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
  struct CNoCostPaperData {
    CString printerId, mediaTypeId, mediaSizeId;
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
  // A printer's ink and a paper size as the direct imports take them.
  struct CInkCost {
    CString colorID, capacity, unitCost;
  };
  struct CPaperSize {
    CString identifier, name;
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

  // The totals of one tabulation; the masked flags tell that some ink or paper had no price.
  struct CostTotalData {
    uint64_t count = 0, total = 0, ink = 0, paper = 0, other = 0, inkUsed = 0, usedArea = 0;
    bool paperOverflowed = false, inkOverflowed = false, anyOverflowed = false;
    bool inkMasked = false, paperMasked = false;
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
  // Printer management and printer files
  // Stores `row` in the printer list under `key` (a key already there keeps its place).
  void SetPrinterListData(int key, const CPrinterListData& row);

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
  // Kept, loaded or not; nothing reads them.
  void EntryProgressStepCount(void (*step)(int));
  void EntryProgressCancelFlg(bool (*cancelled)());
  void ProgressCanceled();
  void ProgressNormaling();
  // A "YYYY/MM/DD[ rest]" text in the configured date format, joined by `separator`.
  CString GetDateCString(CString text, CString separator) const;

  // ---- display formatting of the core's amounts -------------------------------------------------
  // The core's amounts are integer texts in base units (thousandths of the currency, micrometres,
  // square centimetres, microlitres); these scale them to the chosen unit with three decimals.
  // Texts that are not plain digits come back unchanged. removeDot leaves digits only, ready for
  // GetDelimitCString.
  CString CalcViewCost(const CString& text, bool removeDot) const;
  CString CalcViewUnitLength(const CString& text, const CLengthAreaUnit& unit, CLengthAreaUnit::USAGE_CONTEXT usage,
                             bool removeDot) const;
  CString CalcViewUnitArea(const CString& text, const CLengthAreaUnit& unit, bool removeDot) const;
  CString CalcViewInk(const CString& text, bool removeDot) const;
  // Inserts the configured decimal mark and thousands separators into a string of digits.
  CString GetDelimitCString(CString text, bool hasDecimals, bool useThousands, int decimals) const;
  // The configured decimal mark and thousands separator, as GetDelimitCString writes them: asked
  // for once where many amounts of one row are formatted.
  struct NumberMarks {
    std::string mark;
    std::string separator;
  };
  static NumberMarks CurrentNumberMarks();
  static CString Delimit(const CString& text, bool hasDecimals, bool useThousands, int decimals,
                         const NumberMarks& marks);
  bool CheckZero(CString text) const;
  int GetAppearNum(CString text, CString pattern) const;
  // 1, 0 or -1 as a is greater, equal or smaller (or unordered) after removing separators.
  int CompareFloatValue(CString a, CString b) const;
  static CString GetPaperSizeNameFromID(CString id);
  // The paper size as lists and exports show it: its name, or the identifier itself when the
  // table has no name for it, so a size is never shown blank.
  static CString GetPaperSizeShownName(const CString& id);
  static CString GetInkName(CString inkId, bool* notFound = nullptr);

  // ---- paper sizes, inks and input limits -------------------------------------------------------
  using LIMIT_INDEX = ::LIMIT_INDEX;
  int GetIconKindFromInkId(CString inkCode) const;
  const char* GetInkIconID(unsigned kind) const;
  static int GetInkCount() { return kInkNameIdCount; }
  static int GetIconListCount() { return kInkNameIdCount; }
  static CString GetPaperSizeIDFromName(const CString& name);
  bool GetPaperSizeFromID(CString id, double* width, double* height, CLengthAreaUnit::USAGE_CONTEXT usage,
                          const CLengthAreaUnit* unit) const;
  bool GetPaperSizeFromName(const CString& name, CString* width, CString* length) const;
  const PAPER_NAME_ID* GetPaperElementFromID(CString id) const;
  static bool GetPaperElement(CString id, PAPER_COST_PAPER_TYPE type);
  static bool GetPaperElementIsCut(CString id) { return GetPaperElement(id, PAPER_COST_PAPER_CUT); }
  static bool GetPaperElementIsRoll(CString id) { return GetPaperElement(id, PAPER_COST_PAPER_ROLL); }
  static bool GetPaperElementIsUser(CString id) { return GetPaperElement(id, PAPER_COST_PAPER_USER); }
  static bool GetPaperElementIsCutFromName(const CString& name) { return GetPaperElementIsCut(GetPaperSizeIDFromName(name)); }
  static bool GetPaperElementIsRollFromName(const CString& name) { return GetPaperElementIsRoll(GetPaperSizeIDFromName(name)); }
  static bool GetPaperElementIsUserFromName(CString name) { return GetPaperElementIsUser(GetPaperSizeIDFromName(name)); }
  static bool GetPaperMaxMinSizeFromNowSetting(double* maxWidth, double* minWidth, double* maxLength, double* minLength);
  static int GetMagnifyFactor(LIMIT_INDEX index);
  static CString GetMagnifyFormat(LIMIT_INDEX index);
  static CString GetStringFactoredValue(CString value, LIMIT_INDEX index);
  static CString GetStringFactoredValue(CString value, int decimals);
  static bool CheckInputPaperLimit(CString value, LIMIT_INDEX index);
  static void GetLimitedDatas(int index, CString* item, CString* minimum, CString* maximum);
  int GetInkTabIndexToLimitIndex(int column) const { return column == 3 ? LIMIT_INK_COST : LIMIT_INK_CAPACITY; }
  int GetPaperTabIndexToLimitIndex(int column) const { return column >= 2 && column <= 5 ? column : 0; }
  int GetOtherTabIndexToLimitIndex(int column) const { return column == 2 ? LIMIT_OTHER_PRICE : 0; }
  std::string MakeUnknwonCapsPaperName(std::string mediaType) const;
  std::string GetCapsPaperTypeName(const std::string& printerId, const std::string& mediaType) const;


  // ---- display texts of job-log keys ------------------------------------------------------------
  void InitializePrinterResultData();
  void InitializePrinterPurposeData();
  void InitializeLogicalNameData();
  // A completion state outside the table reads as unknown; a purpose or logical name outside its
  // table stays as it came.
  CString GetPrinterResult(CString key) const;
  CString GetPrinterPurpose(CString key) const;
  CString GetLogicalName(CString key) const;
  // Replace the key in the buffer by its display text (a bounded copy of at most `size` bytes).
  void ChangePrinterResult(char* text, unsigned long size) const;
  void ChangePrinterPurpose(char* text, unsigned long size) const;
  void ChangeLogicalName(char* text, unsigned long size) const;

  // ---- job-cost rows and sort values ------------------------------------------------------------
  // The main view's filter, rebuilt from the saved settings and handed to the core.
  void SetJobLogFilter();
  // `filter`'s three heap members are the caller's to free with free().
  void CreateJobLogDBFilter(FILTERING_TYPE type, tagJOBLOGDB_FILTER_t& filter);
  unsigned GetJobLogCount() const;
  unsigned GetJobLogCountWithFilter(const BasicFilterList& printers, const SpanFilterList& spans,
                                    const BasicFilterList& sections, const BasicFilterList& accountId2s,
                                    const BasicFilterList& owners, OTHER_FILTER_TYPE type) const;
  int CreateCacheOnFilter(int start, int pageMax, int* jobCount, const char* sortKey, JOBLOG_SORT_ORDER order);
  int createPrinterCostDataCache(int count, tagPRINTER_INFO_t* printers);
  // The sort-value callback of the core's cache build.
  static bool CreateCacheCallback(const tagCCJOBCOST_DATA_t& job, const char* pSortKey,
                                  const std::map<std::string, std::string>* unrecognisedData, char* pCriterionSort,
                                  unsigned long size, bool* pIsNumeric);
  void GetJobCostData(int index, tagCCJOBCOST_DATA_t* job, bool raw);
  void ReleaseInkDetailInfo(tagCCJOBCOST_DATA_t* job) const;
  void ConvertJobCostDataToJobCostListData(const tagCCJOBCOST_DATA_t& job, int rowIndex, CJobCostListData* row);
  bool GetJobCostListData(int index, std::shared_ptr<CJobCostListData>* row);
  bool GetJobCostListDataForJobProperty(int index, std::shared_ptr<CJobCostListData>* row);
  void GetUnknownData(int index, std::map<std::string, std::string>* out);
  bool CopyJobCostData(const tagCCJOBCOST_DATA_t* source, tagCCJOBCOST_DATA_t* target) const;
  virtual CString GetCostSortValue(const char* cost, bool isSet, bool isOverflow) const;


  // ---- tabulation and export --------------------------------------------------------------------
  std::vector<PRINTER_RESULT_STRING_DATA> GetPrinterResultDataList() const;
  std::vector<PRINTER_PURPOSE_STRING_DATA> GetPrinterPurposeDataList() const;
  std::vector<LOGICAL_NAME_STRING_DATA> GetLogicalNameDataList() const;
  static void ReleasePrinterResultDataList(std::vector<PRINTER_RESULT_STRING_DATA>& list);
  static void ReleasePrinterPurposeDataList(std::vector<PRINTER_PURPOSE_STRING_DATA>& list) { list.clear(); }
  static void ReleaseLogicalNameDataList(std::vector<LOGICAL_NAME_STRING_DATA>& list) { list.clear(); }
  // The caller frees header.elements with free().
  void InitJoblogDataHeader(tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& header);
  void SetRecord(tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& header, int columnId, int* next);
  void SetInkDetailHeaderRecord(tagJOBCOST_ELEMENT_t* element, const char* itemName, const char* inkId,
                                const char* keyName);
  // Asks for the newest job logs of the chosen printers (all registered ones for an empty list)
  // and names the printers that failed.
  void FetchDataFromPrinters(const std::vector<std::pair<std::string, bool>>& printers, std::multiset<std::string>* failedPrinters);
  bool JobCostExport(CCostTotal& total, const char* path, const tagJOBCOST_RECORD_t* records, unsigned count);
  // Totals the jobs of the lists' filter in `total` (after a fetch when asked) and, on success,
  // reads the totals into `result`; the result of the core's totalling, -1 for a null `total`.
  int CalcCostTotal(CCostTotal* total, bool fetch, std::multiset<std::string>* failedPrinters,
                    const BasicFilterList& printers, const SpanFilterList& spans, const BasicFilterList& sections,
                    const BasicFilterList& accountId2s, const BasicFilterList& owners, OTHER_FILTER_TYPE type,
                    const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t* header, CostTotalData* result);
  int CallCompPrinterDatas();


  // ---- consumption, configured-cost and unpriced-item lists -------------------------------------
  using PrinterUsedMap = CMap<int, int&, CPrinterUsedData, CPrinterUsedData&>;
  using CostConfMap = CMap<int, int&, CCostConfData, CCostConfData&>;
  using CostNoneConfMap = CMap<int, int&, CCostNoneConfData, CCostNoneConfData&>;
  int CollectPrinterUsedList(CString printerId, CString address, CString connectType, unsigned locationId,
                             int nicIndex);
  void SetPrinterUsed(int index, CString item, CString value);
  bool CollectCostConfList(CString printerId);
  void SetCostConf(int index, CString item, CString details, CString unitCost, CString allocate);
  void SetOtherCostExHideNumber(CString printerId, int number, bool force);
  int GetOtherCostExHideNumber(const CString& printerId) const;
  // The slot of tagMEDIA_NAMES_t that holds a language's name (0 for languages without one).
  static int EtcNameSlot(uint16_t languageId);
  CString ChooseEtcName(const tagMEDIA_NAMES_t& names) const;
  void InsertEtcName(tagMEDIA_NAMES_t* names, CString name) const;
  void MakeCostNoneConfList(const CCostTotal* total);
  static void GetUnsettingUnitPriceInfos(const CCostTotal* total, std::vector<tagUNIT_PRICE_INFO_t>* infos);
  static void SortUnitPriceInfos(std::vector<tagUNIT_PRICE_INFO_t>& infos);
  static bool CompareUnitPriceInfos(const tagUNIT_PRICE_INFO_t& a, const tagUNIT_PRICE_INFO_t& b);
  void DeterminMediaTypeNameAndSizeName(const tagUNIT_PRICE_INFO_t& info, std::string* mediaTypeName,
                                        std::string* sizeName) const;
  void SetCostNoneConf(int index, CString printerName, CString kind, CString details);
  void ClearNoCostPaperDataList() { m_noCostPapers.clear(); }
  int CountNoCostPaperDataList(CString printerId, CString mediaType, CString mediaSize) const;
  void DeleteNoCostPaperDataList(CString printerId, CString mediaType, CString mediaSize);
  bool IsBlank(const char* text) const { return !text || text[0] == '\0'; }
  bool CollectCostUsedResultHeader();
  bool CollectPrinterUsedListHeader();
  bool CollectCostConfHeader();
  bool CollectCostNoneConfHeader();
  const PrinterUsedMap& PrinterUsedRows() const { return m_printerUsed; }
  const CostConfMap& CostConfRows() const { return m_costConf; }
  const CostNoneConfMap& CostNoneConfRows() const { return m_costNoneConf; }
  const std::vector<CNoCostPaperData>& NoCostPapers() const { return m_noCostPapers; }
  const HeaderMap& CostUsedResultHeaders() const { return m_costUsedResultHeaders; }
  const HeaderMap& PrinterUsedHeaders() const { return m_printerUsedHeaders; }
  const HeaderMap& CostConfHeaders() const { return m_costConfHeaders; }
  const HeaderMap& CostNoneConfHeaders() const { return m_costNoneConfHeaders; }

  // Unit-cost rules and stored forms
  // The unit-cost edit model: per-printer display rows and the committed-cost working copy.
  CCostSettingModel model;
  // Whether a typed text (with "." as its mark) fits the limit row: a length in UTF-8 bytes for
  // text rows; for number rows digits and points only (or the unset text), well formed, a longer
  // fraction cut before the range test.
  static bool CheckCostDataLimit(CString text, LIMIT_INDEX index);
  // False when the fraction after the last "." is longer than the row allows; the row's digits
  // are then written to `digits` (when given).
  static bool CheckDecimalLimit(CString text, LIMIT_INDEX index, int32_t* digits);
  // A digits-and-one-point text with its fraction cut to `digits`; any other text unchanged.
  static CString GetDecimalLimitedValue(CString text, int32_t digits);
  // Typed price (the localized "IDS_CM161" mark or ".") -> thousandths, the fraction truncated.
  // A text that is not a well-formed decimal (the unset text among them) comes back unchanged.
  static CString CalcSaveCost(CString price);
  // Typed length in the field's unit -> micrometres, rounded; a text that is not a well-formed
  // decimal, or a unit that is not a length, gives the text back unchanged.
  static CString CalcSaveLength(CString length, const CLengthAreaUnit& unit);
  // True for an empty text or a negative number.
  static bool CheckMinus(CString text);
  // A stored other-cost price as shown: the unset text for a negative one, else the display price.
  CString GetDispEtcPriceString(CString price) const;
  // The configured decimal mark, "." when none is configured.
  static CString DecimalMark();
  // A shown number with the configured mark read as "." (the form the limit checks know), and back.
  static CString WithPoint(CString text);
  static CString WithMark(CString text);

  // Paper unit costs
  // Key -> (size id or size name, kind text), in the order the entries were added.
  using PaperSizeList = std::map<int, std::pair<CString, CString>>;
  using PaperCostSettingMap = CMap<int, int&, CPaperCostSettingData, CPaperCostSettingData&>;
  // The media tab's rows: the listed printers' paper prices merged by (media type, paper size).
  void CollectPaperCostSettingDataList(const std::vector<CString>& printerIds);
  void ClearPaperAllSettingData();
  void CollectPaperCostSettingDataEveryPrinter(const std::vector<CString>& printerIds);
  void CreatePaperSettingDataForDisp();
  virtual bool GetPaperCostSettingData(CString printerId, std::vector<CPaperCostSettingData>* list);
  virtual bool GetNoCostPaperDatas(CString printerId, std::vector<CPaperCostSettingData>* list);
  void CopyDispData(const tagPAPER_COSTSETTING_FOR_DISP_t& source, tagPAPER_COSTSETTING_FOR_DISP_t* target) const;
  bool GetPaperDispData(int listId, tagPAPER_COSTSETTING_FOR_DISP_t* row) const;
  bool GetPaperDispString(const tagPAPER_COSTSETTING_FOR_DISP_t& row, CString* mediaType, CString* paperSize,
                          CString* width, CString* length, CString* price) const;
  void DeletePaperDispData(int listId);
  int FindUnsettingPaperCostSettingData() const;
  // (list id, column) pairs, columns 2 width, 3 length, 4 count, 5 price. *ok false: an edited
  // cell is empty (the check stops there).
  bool AnalyzePaperErrData(const std::vector<CString>& printerIds, std::vector<std::pair<int, int>>* errors,
                           bool* ok) const;
  // Cuts over-precise values of the rows; warnings may be null.
  bool AnalyzePaperWrnData(std::vector<std::pair<int, int>>* warnings);
  void UpdatePaperSettingDataEveryPrinter();
  void CommitPaperCostSetting(const std::vector<CString>& printerIds);
  // The core's result; -1 when the core is not loaded.
  int AddPaperCost(CString printerId, CPaperCostSettingData data);
  int EditPaperCost(CString printerId, CPaperCostSettingData data);
  int DeletePaperCost(CString printerId, CPaperCostSettingData data);
  bool CollectPaperCostSettingDataHeader();
  // False only when the core is not loaded (the lists then keep what they held).
  bool CollectPaperNameDataList(const std::vector<std::pair<CString, CString>>& printers);
  void UpdatePaperTabList(const std::vector<CString>& printerIds);
  void DeleteNoCostPaperDataListByPrinterId(CString printerId);
  void DeleteNoCostPaperDataListBackupByPrinterId(CString printerId);
  void DeleteNoCostPaperDataListByPrinterIds(const std::vector<CString>& printerIds);
  std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>& PaperDispRows() { return m_paperDispRows; }
  const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>& PaperDispRows() const { return m_paperDispRows; }
  const std::map<std::string, CString>& PaperTypeNames() const { return m_paperTypeNames; }
  const PaperSizeList& RollPaperSizes() const { return m_rollSizes; }
  const PaperSizeList& RollPaperSizesOnFile() const { return m_rollSizesOnFile; }
  const PaperSizeList& CutPaperSizes() const { return m_cutSizes; }
  const PaperSizeList& CutPaperSizesOnFile() const { return m_cutSizesOnFile; }
  const HeaderMap& PaperCostHeaders() const { return m_paperHeaders; }
  // The setting-data list of paper records (under the manager's lock).
  void SetPaperCostSettingData(int id, CString paperName, CString paperSizeName, CString width, CString length,
                               CString countPerUnit, CString price, CString mediaSizeId, CString mediaTypeId,
                               CString extra, int64_t used, int editType);
  void CollectNoCostPaperDatas(const std::vector<std::pair<CString, CString>>& printers);
  void AddOriginalItemToPaperCostSettingDataList(CString printerId, const tagPRINTER_PAPER_t& paper);
  void PrinterInfoFetchedForPapers(const std::vector<std::pair<CString, CString>>& printers,
                                   const std::vector<CPaperCostSettingData>& fetched);
  void ResetPartialValuesOfPaperCostSettingDataList(const std::vector<CPaperCostSettingData>& fetched);
  static void ResetPartialValuesOfPaperCostSettingData(CPaperCostSettingData* target,
                                                       const CPaperCostSettingData& fetched);
  bool IsUnsettingPaperCost(const CPaperCostSettingData& record) const;
  int UpdatePaperCosts(const std::vector<CString>& printerIds, const std::vector<CPaperCostSettingData>& records);
  const PaperCostSettingMap& PaperCostSettingDataList() const { return m_paperSettingData; }

  // ---- Job-cost rows, export and lists ----------------------------------------------------------
  void SetUnknownDataSize(int size) { m_unknownDataSize = size; }
  int GetUnknownDataSize() const { return m_unknownDataSize; }
  // The visible state of a column; an id without entry is entered as not visible.
  bool GetJobCostListVisibleState(int id);
  // Other costs
  using EtcDispRows = std::vector<tagETC_COSTSETTING_FOR_DISP_t>;
  using OtherCostSettingMap = CMap<int, int&, COtherCostSettingData, COtherCostSettingData&>;
  // The merged rows of the other-cost tab, in order of first appearance over the printers; an
  // empty price or add-up text says that the printers differ.
  EtcDispRows& GetEtcDispData() { return m_etcDispRows; }
  const EtcDispRows& GetEtcDispData() const { return m_etcDispRows; }
  void CollectOtherCostSettingDataList(const std::vector<CString>& printerIds);
  void ClearEtcAllSettingData();
  void CollectEtcCostSettingDataEveryPrinter(const std::vector<CString>& printerIds);
  void CreateEtcSettingDataForDisp();
  // Appends the printer's items as the core has them; false (logged) without an output or a core.
  virtual bool GetOtherCostSettingData(CString printerId, std::vector<COtherCostSettingData>* items);
  // (list id, 2) for each price that fails its limit; a price edited to empty stops the check
  // and clears *ok. True when nothing was found (also for a missing output, logged).
  bool AnalyzeEtcErrData(std::vector<std::pair<int, int>>* errors, bool* ok) const;
  // (list id, 2) for each price with more fraction digits than allowed, which is then cut; true
  // when nothing was found.
  bool AnalyzeEtcWrnData(std::vector<std::pair<int, int>>* warnings);
  void UpdateEtcSettingDataEveryPrinter();
  // Each listed printer's changed rows to the core, the names it lacks numbered from the printer's
  // hidden number.
  void CommitEtcCostSetting(const std::vector<CString>& printerIds);
  // One core call each; -1 when the core is not loaded, else the core's result.
  int AddOtherCost(CString printerId, COtherCostSettingData item);
  int EditOtherCost(CString printerId, COtherCostSettingData item);
  int DeleteOtherCost(CString printerId, COtherCostSettingData item);
  // The printer's hidden number (0 when it has none); `step` is added to the one held.
  int GetOtherCostExHideNumber(CString printerId, int step);
  // The other-cost setting table (no window fills it) and the other-cost headers.
  void SetOtherCostSettingData(int id, CString blank, const tagMEDIA_NAMES_t& names, CString price, bool priceFlag,
                               CString addUp, bool addUpFlag, CString printerId, const tagPRINTER_ETC_t* original,
                               int editType);
  // Replaces the record stored under the record's list id; nothing when there is none.
  void ModOtherCostSettingData(COtherCostSettingData item);
  const OtherCostSettingMap& OtherCostSettings() const { return m_otherCostSettings; }
  void CollectOtherCostSettingDataHeader();
  const HeaderMap& OtherCostHeaders() const { return m_otherCostHeaders; }
  // The edit model's other costs; 0 when it reports success, else -1.
  int AddOtherCost(CString printerId, const tagMEDIA_NAMES_t& names, int64_t value, CString addUp);
  int DeleteOtherCost(CString printerId, CString name);
  void DeleteOtherCosts(const std::vector<CString>& printerIds);
  // The chosen kinds of the source's unit costs to every target (ids cut to 255 bytes); nothing
  // without a target or a core. A copy with paper forgets the targets' papers without a price.
  void CopyCopyCostData(CString sourceId, const std::vector<CString>& targetIds, bool ink, bool paper, bool other);
  // Ink unit costs
  // Collects the printers' ink rows into the model and merges them into the ink tab's list.
  void CollectInkCostSettingDataList(const std::vector<CString>& printerIds);
  void ClearInkAllSettingData();
  void CollectInkCostSettingDataEveryPrinter(const std::vector<CString>& printerIds);
  // Appends the printer's inks: its capability inks with their prices, then the priced inks the
  // capabilities lack. False (logged) for a null vector.
  virtual bool GetInkCostSettingData(CString printerId, std::vector<CInkCostSettingData>* out);
  // (colour id, tank size) of each capability ink, "100" for a tank size of 0.
  virtual bool GetInkCostDefaultTankSizeList(CString printerId, std::vector<std::pair<CString, CString>>* out);
  void CreateInkSettingDataForDisp();
  bool CollectInkCostSettingDataHeader();
  void ApplyAllInkCostBy(int32_t listId);
  // Re-reads the printers and keeps the colours the tab shows, with the values the user gave.
  void UpdateIncTabList(const std::vector<CString>& printerIds);
  // (list id, column) of the first empty edited cell, or of every value out of its limits.
  bool AnalyzeInkErrData(std::vector<std::pair<int32_t, int32_t>>* errors, bool* missing);
  // Cuts surplus fraction digits in place; (list id, column) of each cut cell.
  bool AnalyzeInkWrnData(std::vector<std::pair<int32_t, int32_t>>* warnings);
  int32_t FindUnsettingInkCostSettingData() const;
  void UpdateInkSettingDataEveryPrinter();
  void CommitInkCostSetting(const std::vector<CString>& printerIds);
  // One core call each; -1 while the core is not loaded.
  int32_t AddInkCost(CString printerId, CInkCostSettingData record);
  int32_t EditInkCost(CString printerId, CInkCostSettingData record);
  int32_t DeleteInkCost(CString printerId, CInkCostSettingData record);
  // The model's working copy of the committed prices; 0 done, -1 refused.
  int32_t AddInkCost(CString printerId, CString colorId, int64_t tankSize, int64_t cost);
  int32_t DeleteInkCost(CString printerId, CString colorId);
  void CommitUnitCosts();
  void CleanUpUnitCosts();
  void SetInkCostSettingData(int32_t listId, CString colorId, CString inkName, CString capacity, CString unitCost,
                             int64_t used, bool fix, bool capacityIsMultiValue, bool unitCostIsMultiValue);
  bool PrinterInfoFetchedForInks(const std::vector<std::pair<CString, CString>>& printers,
                                 const std::vector<CInkCostSettingData>& records);
  void ConvertPrinterList(const std::vector<std::pair<CString, CString>>& printers,
                          std::vector<CString>* printerIds) const;
  bool ResetPartialValuesOfInkCostSettingDataList(const std::vector<CString>& printerIds,
                                                  const std::vector<CInkCostSettingData>& records);
  std::vector<tagINK_COSTSETTING_FOR_DISP_t>& InkDispList() { return m_inkDispList; }
  const std::vector<tagINK_COSTSETTING_FOR_DISP_t>& InkDispList() const { return m_inkDispList; }
  const HeaderMap& InkHeaders() const { return m_inkHeaderList; }
  const CMap<int, int&, CInkCostSettingData, CInkCostSettingData&>& InkSettingDataTable() const {
    return m_inkSettingDataTable;
  }

  // The display row of a setting record: the texts and used amount both carry, the edit flags off.
  static tagINK_COSTSETTING_FOR_DISP_t InkDispRowOf(const CInkCostSettingData& record);
  static tagPAPER_COSTSETTING_FOR_DISP_t PaperDispRowOf(const CPaperCostSettingData& record);

  // ---- unit-cost files and capability export ---------------------------------------------------
  using PrinterPairs = std::vector<std::pair<CString, CString>>;  // (printer id, printer name)
  // With a path: the printers' unit costs as one exchange file there (the first printer's ink and
  // paper win; every other cost, numbered on); the core's result, -1 when the conversion failed.
  // With an empty path: each printer's own stored file; 0. -1 when the core is not loaded. A
  // printer whose costs cannot be read keeps its stored file.
  int UnitCostExport(const PrinterPairs& printers, CString path);
  // The exchange file's entries into the merged rows of the three tabs (nothing reaches the core);
  // 0, else the read's code with the rows unchanged.
  int UnitCostImport(const std::vector<CString>& printerIds, CString path);
  int GetUnitCostImportData(const std::vector<CString>& printerIds, CString path,
                            std::vector<CInkCostSettingData>* inks, std::vector<CPaperCostSettingData>* papers,
                            std::vector<COtherCostSettingData>* others);
  void ApplyImportedInkCostSettings(const std::vector<tagINK_COSTSETTING_FOR_DISP_t>& imported,
                                    const std::vector<CString>& printerIds);
  void ApplyImportedPaperCostSettings(const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>& imported);
  // Rows of one current-language name become one: the first of them.
  void ApplyImportedEtcCostSettings(const std::vector<tagETC_COSTSETTING_FOR_DISP_t>& imported);
  // (colour id, default tank size) over the printers, the size empty where they disagree.
  std::vector<std::pair<CString, CString>> GetDefaultInkTankSizeList(const std::vector<CString>& printerIds);
  // PAPER_COST_PAPER_TYPE of the size id, 0 when the table lacks it.
  int GetPaperElementPaperTypeFromID(CString id) const;
  static bool GetPaperElementIsAny(CString id) { return GetPaperElement(id, PAPER_COST_PAPER_GENERAL); }
  // Keeps the first name stored under the id's language code (ids without one share "").
  static void insertExtraLanguage(CCommonXmlPxdDataUnitCostExtra* entry, uint16_t languageId, const std::string& name);
  // Each printer's capabilities to its own stored file; -1 when the core is not loaded, else 0.
  int CapsExport(const PrinterPairs& printers);
  // (id, name) of every printer the core manages, in its order; none without a core.
  PrinterPairs ManagedPrinters() const;
  // An exchange file's contents straight into the setting tables (under the manager's lock): the
  // inks replace the stored prices by colour (the others unpriced), papers and other costs replace
  // the stored ones (marked deleted); new settings are keyed after the current count. 0.
  int UnitCostImportInk(const CCommonXmlPxdDataUnitCost& contents, const std::vector<CInkCost>& inks);
  int UnitCostImportPaper(const CCommonXmlPxdDataUnitCost& contents, const std::vector<CPaperType>& types,
                          const std::vector<CPaperSize>& sizes);
  int UnitCostImportOhter(const CCommonXmlPxdDataUnitCost& contents);
  // The ids of the printer's first media type and paper size of these names (outputs without a
  // match keep their value); false without a core.
  bool GetMediaData(CString printerId, CString typeName, CString sizeName, CString* typeId, CString* sizeId);

 private:
  int m_unknownDataSize = 0;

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

  // Job-log key (lower case) -> display text.
  std::map<std::string, std::string> m_printerResults, m_printerPurposes, m_logicalNames;
  // Where the value of a sort key comes from; the numbers first, as the values are made.
  enum class SortValueSource : uint8_t {
    Cost, UsedArea, UsedWidth, UsedHeight, InkUsedTotal, ProcessingTime, Duration, Impressions, PaperCost,
    InkCost, OtherCost, InkCostDetail, InkUsedDetail,
    PrinterName, AccountItemId1, AccountItemId2, JobName, CompleteState, MediaTypeName, DataSizeName, Owner,
    PrintQuality, Description, PrintPurpose, InputBinLogicalName, Unrecognised,
  };
  static SortValueSource SortValueSourceOf(const std::string& key);
  std::string SortValueOf(const tagCCJOBCOST_DATA_t& job, const std::string& key, SortValueSource source,
                          const std::map<std::string, std::string>* unrecognisedData, bool* numeric) const;
  const tagPRINTER_INFO_t* CachedPrinter(const char* printerId) const;
  void CompleteWidthAndHeight(tagCCJOBCOST_DATA_t* job) const;
  void ConvertForTable(tagCCJOBCOST_DATA_t* job) const;
  void ConvertDetails(tagCCMapPair_t* pairs, uint32_t count, bool ink, const NumberMarks& marks) const;
  // Each printer's (media type, name) pairs as the core listed them, printers in the core's order.
  using CapsNames = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;
  static CapsNames CopyCapsNames(const CAPS_MEDIATYPE_PAPER_NAME_LIST& list);
  static std::string CapsMediaTypeName(const CapsNames& names, const std::string& printerId,
                                       const std::string& mediaType);
  // The capability names of the last page build, asked for once by that build: its sort callback
  // and its rows look each job's media type up here.
  CapsNames m_pageCaps;
  bool m_havePageCaps = false;
  std::vector<CNoCostPaperData> m_noCostPapers;
  std::map<std::string, int> m_otherCostNumbers;  // printer id -> counter for naming new other costs
  HeaderMap m_costUsedResultHeaders, m_printerUsedHeaders, m_costNoneConfHeaders;
  CString Amount(CString shown) const { return GetDelimitCString(shown, true, true, 3); }
  static CString Amount(const CString& shown, const NumberMarks& marks) { return Delimit(shown, true, true, 3, marks); }

  // Paper unit costs
  // False (logged) for a missing output list, or, when the core is needed, while it is not loaded.
  bool CanCollectPapers(const CString& printerId, const void* list, bool needsCore) const;
  CString ViewPaperLength(const CString& stored, PAPER_UNIT kind) const;
  int WritePaperCost(const CString& printerId, const CPaperCostSettingData& data, bool add);
  bool FindPaperSettingData(const CString& mediaSizeId, const CString& mediaTypeId, int* key,
                            CPaperCostSettingData* record) const;
  std::vector<tagPAPER_COSTSETTING_FOR_DISP_t> m_paperDispRows;
  std::vector<CNoCostPaperData> m_noCostPapersBackup;  // no operation adds to it
  std::map<std::string, CString> m_paperTypeNames;     // media type id -> display name
  PaperSizeList m_rollSizes, m_rollSizesOnFile, m_cutSizes, m_cutSizesOnFile;
  HeaderMap m_paperHeaders;
  PaperCostSettingMap m_paperSettingData;
  // Other costs
  static void FillDefaultNames(tagMEDIA_NAMES_t* names, const std::string& name);
  static int64_t OtherCostValue(const CString& price);
  EtcDispRows m_etcDispRows;
  OtherCostSettingMap m_otherCostSettings;
  HeaderMap m_otherCostHeaders;
  // Ink unit costs
  // The price's display text for the checks, its decimal mark turned into ".".
  CString InkPriceCheckText(const CString& unitCost) const;
  std::vector<tagINK_COSTSETTING_FOR_DISP_t> m_inkDispList;
  HeaderMap m_inkHeaderList;
  CMap<int, int&, CInkCostSettingData, CInkCostSettingData&> m_inkSettingDataTable;
};

// A flat copy of the map for the core's unit-cost and capability exports (heap copies of every
// key and value, in key order); false and an empty structure when memory runs out. FreeMap
// frees it.
bool ConvertFromMapClassToStructure(const std::map<std::string, std::string>& map, tagCostCalcMap_t* out);
void FreeMap(tagCostCalcMap_t* map);

// The flat records of the core's unit-cost and capability exports, every text a heap copy; false
// (and everything built freed) when memory runs out. The Free functions are safe on a partly
// built record and leave it empty.
bool ConvertFromUnitCostClassToStructure(const CCommonXmlPxdDataUnitCost& contents, tagCostCalcUnitCost_t* record);
void FreeUnitCost(tagCostCalcUnitCost_t* record);
bool ConvertFromCapsClassToStructure(const CCommonXmlPxdDataPrinterCaps& contents, tagCostCalcPrinterCaps_t* record);
void FreePrinterCaps(tagCostCalcPrinterCaps_t* record);
