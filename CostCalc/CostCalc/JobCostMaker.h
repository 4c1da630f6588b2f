// The core's single owner of everything that touches job logs: the database driver and the CSV
// exporter it binds by name, the database's use-counted open, the field sets, the price books and
// the one page of priced jobs the job-cost list shows. No locks: the job-cost exports run on one
// thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BntMessageTypes.h"
#include "CPipeData.h"
#include "CostSet.h"
#include "DataExporter.h"
#include "FieldSetProvider.h"
#include "JobCostData.h"
#include "JobLogDBInterface.h"
#include "JobPricingPool.h"
#include "LangNum.h"
#include "MacUtility.h"
#include "PrinterCostDataProvider.h"
#include "PrinterInfoProvider.h"
#include "UsedAmountSet.h"
#include "ICommClient.h"
#include "PipeResult.h"
#include "zarvetCoreIF.h"

class CBnt;
class CJobSortKeys;
class CPageCandidates;
class CCommonXmlPxd;

// The driver's functions in binding order; a name the plug-in does not export stays null.
struct JobLogDBFunctions {
  JOBLOGDB_START_FN StartJobLogDB = nullptr;
  JOBLOGDB_END_FN EndJobLogDB = nullptr;
  JOBLOGDB_COMMIT_FN Commit = nullptr;
  JOBLOGDB_GETTIME_FN GetOldestTime = nullptr;
  JOBLOGDB_GETTIME_FN GetLatestTime = nullptr;
  JOBLOGDB_GETCOUNT_FN GetJobLogCount = nullptr;
  JOBLOGDB_GETUSERLIST_FN GetSectionList = nullptr;
  JOBLOGDB_GETUSERLIST_FN GetOwnerList = nullptr;
  JOBLOGDB_GETUSERLIST_FN GetAccountId2List = nullptr;
  JOBLOGDB_GETJOBLOG_FN GetJobLog = nullptr;
  JOBLOGDB_IMPORT_FN ImportJobLog = nullptr;
  JOBLOGDB_EXPORT_FN ExportJobLog = nullptr;
  JOBLOGDB_MOVE_FN MoveJobLog = nullptr;
  JOBLOGDB_DELETE_FN DeleteJobLog = nullptr;
  JOBLOGDB_GETFIELDSET_FN GetFieldSet = nullptr;
  JOBLOGDB_GETMERGEDFIELDSET_FN GetMergedFieldSet = nullptr;
  JOBLOGDB_RELEASEJOBLOG_FN ReleaseJobLog = nullptr;
  JOBLOGDB_RELEASEFIELDSET_FN ReleaseFieldSet = nullptr;
  JOBLOGDB_RELEASEUSER_FN ReleaseUser = nullptr;
  JOBLOGDB_CHANGEMANAGEPRINTER_FN ChangeManagePrinter = nullptr;
  JOBLOGDB_RELEASESINGLEJOBLOG_FN ReleaseSingleJobLog = nullptr;
  JOBLOGDB_GETFILTER_FN GetCurrentJobLogFilter = nullptr;
  JOBLOGDB_RELEASEFILTER_FN ReleaseJobLogFilter = nullptr;
  JOBLOGDB_GETRANGE_FN GetRange = nullptr;
  JOBLOGDB_RELEASERANGE_FN ReleaseRange = nullptr;
  JOBLOGDB_CREATEITERATOR_FN CreateJobLogIterator = nullptr;
  JOBLOGDB_DISPOSEITERATOR_FN DisposeJobLogIterator = nullptr;
  JOBLOGDB_NEXTPRINTERID_FN GetNextPrinterId = nullptr;
  JOBLOGDB_NEXTJOBLOG_FN GetNextJobLogOfCurrentPrinter = nullptr;
  JOBLOGDB_CURRENTJOBLOGDATA_FN GetCurrentJobLogData = nullptr;
  JOBLOGDB_OWNERID_FN GetOwnerInternalIdWithName = nullptr;
  JOBLOGDB_ACCOUNTID_FN GetAccoutId1InternalIdWithName = nullptr;
  JOBLOGDB_ACCOUNTID_FN GetAccoutId2InternalIdWithName = nullptr;
  JOBLOGDB_BUILDPRINTERLIST_FN BuildPrinterList = nullptr;
  JOBLOGDB_DESTROYPRINTERLIST_FN DestroyPrinterList = nullptr;
};

struct JobCostExporterFunctions {
  DATAEXPORTER_CREATE_FN DataExporterCreate = nullptr;
  DATAEXPORTER_DISPOSE_FN DataExporterDispose = nullptr;
  DATAEXPORTER_OPEN_FN DataExporterOpen = nullptr;
  DATAEXPORTER_CLOSE_FN DataExporterClose = nullptr;
  DATAEXPORTER_WRITEVALUES_FN DataExporterWriteValues = nullptr;
  DATAEXPORTER_WRITEBOM_FN DataExporterWriteBOM = nullptr;
};

// Binds every name of the table from a loaded module; false when a name is missing.
bool BindJobLogDBFunctions(HMODULE module, JobLogDBFunctions* functions);
bool BindJobCostExporterFunctions(HMODULE module, JobCostExporterFunctions* functions);

// The application's tables and texts one CSV export writes its job rows with.
struct JobCostCsvContext {
  using TextMap = std::unordered_map<std::string, std::string>;
  const std::map<std::string, std::string>* paperNameMap = nullptr;  // paper-size key -> name
  TextMap resultMap;
  TextMap purposeMap;
  TextMap logicalNameMap;
  CapsPaperNameMap capsMap;  // printer id -> (media type id -> paper name)
  const char* missingPaperNameFormat = nullptr;
  const char* maskText = nullptr;
  const char* overflowText = nullptr;
  std::unordered_map<std::string, PAPER_NAME_ID_DATA> paperIdMap;
  unsigned lengthUnit = 0;
  unsigned widthUnit = 0;
  unsigned areaUnit = 0;
};

class CJobCostMaker {
 public:
  // Reads the database folder and the volume-limit text; false when they cannot be read.
  using SettingsReader = std::function<bool(std::string* folder, std::string* volumeText)>;

  static CJobCostMaker* GetJobCostMaker();
  // Tests hand the exports a maker of their own; null restores the process's one.
  static void SetJobCostMakerForTesting(CJobCostMaker* maker);

  // Loads and binds zarvetDbdrv and zarvetExporter from the suite's plug-in paths.
  CJobCostMaker();
  // With functions bound elsewhere (a null exporter: it did not load) and a settings reader.
  CJobCostMaker(const JobLogDBFunctions& driver, const JobCostExporterFunctions* exporter, SettingsReader reader);
  virtual ~CJobCostMaker();
  CJobCostMaker(const CJobCostMaker&) = delete;
  CJobCostMaker& operator=(const CJobCostMaker&) = delete;

  // ---- plug-ins, settings and the use-counted open ----
  int GetLoadJobCostMasterErrorIndex() const { return m_loadErrorIndex; }
  const JobLogDBFunctions& Driver() const { return m_db; }
  const JobCostExporterFunctions& Exporter() const { return m_exporter; }
  bool StartJobLogDB();
  bool EndJobLogDB();
  void SetDBSettingData();
  // The closing progress run the application shows while the core shuts down; 0.
  int CloseJobCostMaker();
  const std::string& GetDBFolderPath() const { return m_folderPath; }
  uint64_t GetVolumeLimit() const { return m_volumeLimit; }

  // ---- small queries ----
  int64_t GetJobLogOldestTime();
  int64_t GetJobLogLatestTime();
  int ChangeManagePrinter(const tagJOBLOGDB_MNGPRINTER_t* list);
  int GetJobLogExportCount(const tagJOBLOGDB_FILTER_t* filter);
  int GetSectionID(tagJOBLOGDB_USERLIST_t* list);
  int GetAccountId2ID(tagJOBLOGDB_USERLIST_t* list);
  int GetOwnerID(tagJOBLOGDB_USERLIST_t* list);
  int ReleaseUser(tagJOBLOGDB_USERLIST_t* list);
  int BuildJobLogDBPrinterList(tagJOBLOGDB_PRINTERLIST_t* list);
  int DestroyJobLogDBPrinterList(tagJOBLOGDB_PRINTERLIST_t* list);
  void SetJobEventName(const char* name) { m_jobEventName = name ? name : ""; }
  const std::string& GetJobEventName() const { return m_jobEventName; }

  // ---- field sets, price books, filter ----
  CFieldSetProvider& FieldSets() { return m_fieldSets; }
  CPrinterCostDataProvider& PriceBooks() { return m_priceBooks; }
  void ClearPrinterCache() { m_priceBooks.Clear(); }
  int SetCurrentJobLogFilter(const tagJOBLOGDB_FILTER_t* filter);
  const tagFILTER_JOBLOG_t& CurrentJobLogFilter() const { return m_filter; }

  // ---- the page cache ----
  using SortValueCallback = JOBCOST_SORT_VALUE_CALLBACK;
  int CreateCache(int start, int pageSize, int* count, LANG_NUM language, const char* sortKey,
                  JOBLOG_SORT_ORDER order, SortValueCallback callback);
  void createRangedJobCostDataCache(tagJOBLOGDB_VIEWDATA_t* views, int count, LANG_NUM language);
  void CreateInkDetailFieldList(const std::vector<unsigned>& fieldSetIds);
  void clearJobCostCache();
  int GetCachedCount() const { return m_cachedCount; }
  void ParseCostData(int index, tagCCJOBCOST_DATA_t* record);
  CJobCostData* GetJobCostDataAt(int index);
  std::map<std::string, std::string> GetUnKnownDataMap(int index);
  int GetUnKnownDataCount(int index);
  virtual int GetCostSetAt(int index, CCostSet* out) const;
  virtual int GetUsedAmountSetAt(int index, CUsedAmountSet* out);
  virtual bool CopyJobCostData(const tagCCJOBCOST_DATA_t& source, tagCCJOBCOST_DATA_t* target) const;
  bool CopyInkDetail(unsigned count, const tagCCMapPair_t* pairs, tagCCMapPair_t** copy) const;
  void PrinterCostDataChanged(const std::string& printerId, std::shared_ptr<CPrinterCostData> book);
  std::vector<std::string> GetUnknownVec() const { return m_unknownNames; }
  const std::vector<std::string>& GetInkUsedVec() const { return m_inkUsedNames; }
  const std::vector<std::string>& GetInkCostVec() const { return m_inkCostNames; }
  static int Compare(const char* a, const char* b, bool numeric);
  // Whether the application's sort value for the key is read from the job's costs: the cost
  // columns and the ink cost details. The value of any other key comes from what the line holds
  // (the fields, what is derived from them, the printer), so a build sorted by it parses every job
  // and prices only the page's.
  static bool SortValueNeedsCosts(const char* sortKey);
  // Where in the record the application's value for the key lies (the members it reads first),
  // for the build to fetch them ahead of the callback; none known: empty. Only a hint: a member
  // missed costs time, not a result.
  static std::vector<size_t> SortValueMembers(const char* sortKey);
  // A page build over more passing jobs than this reads them this many at a time (at most
  // kManyJobsReadBlock: two blocks of views are held at once, 272 bytes each), keeping the jobs
  // that can still land on a page ending within kMostPageCandidates jobs while the values are read,
  // and reading the page's jobs again otherwise; tests make both small.
  static constexpr int kPageReadBlock = 100000;
  static constexpr int kManyJobsReadBlock = 8192;
  static constexpr size_t kMostPageCandidates = 100000;
  void SetPageReadBlockForTesting(int views, size_t mostCandidates = kMostPageCandidates) {
    m_pageReadBlock = views > 0 ? views : kPageReadBlock;
    m_mostPageCandidates = mostCandidates;
  }
  // A sorted build of at least kSpreadPricingFrom jobs prices on this many worker threads,
  // kPricingChunk jobs at a time; over more jobs than one read, it also reads ahead on a thread of
  // its own. Tests set all three.
  static constexpr int kMostPricingThreads = 8;
  static constexpr int kSpreadPricingFrom = 4096;
  static constexpr size_t kPricingChunk = 32;
  static int DefaultPricingThreads();
  void SetPricingThreadsForTesting(int threads, int from, size_t chunk) {
    m_pricingThreads = threads;
    m_spreadPricingFrom = from;
    m_pricingChunk = chunk;
  }

  // ---- job-log requests to the background task (one conversation at a time) ----
  using PipeClient = ICommClient<void*, PIPE_RESULT>;
  // Makes the application's pipe client to the task: read and write FIFO paths.
  using PipeClientFactory = std::function<std::unique_ptr<PipeClient>(const std::string& readPipe,
                                                                      const std::string& writePipe)>;
  // Tests put a client of their own in the pipe's place; an empty factory restores the pipe.
  void SetPipeClientFactoryForTesting(PipeClientFactory factory) { m_pipeFactory = std::move(factory); }
  int ReqJobLog(const tagPRINTER_INFO_t* printers, int count);
  int RecvJobLog(bool* ipChanged);
  int GetFailedPrintersToGetJobLog(char**& list);
  void ReleaseFailedPrintersToGetJobLog(char**& list, int count);
  // Ends a running task (one started here, or one found running) and waits until it is gone;
  // timeoutMs -1: no limit. False on time-out and when the user cancels.
  bool WaitForEndOfBnt(CCommonXmlPxd* xml, unsigned timeoutMs);

  // ---- job-log database operations ----
  int ReqJobLogImport(const char* path, const tagJOBLOGDB_CALLBACK_t* callback);
  int ReqJobLogExport(const char* path, const char* printerId, const tagJOBLOGDB_TERM_t* term,
                      const tagJOBLOGDB_CALLBACK_t* callback);
  int ReqJobLogDelete(const char* printerId, const tagJOBLOGDB_TERM_t* term, const tagJOBLOGDB_CALLBACK_t* callback);
  int ReqJobLogMove(const char* newFolder, const tagJOBLOGDB_CALLBACK_t* callback);
  // ---- CSV rows of priced jobs ----
  using FieldIndexMap = std::map<unsigned, unsigned>;  // key position -> header column
  // The selected rows of the page, header first; a header of no columns or a job whose columns
  // cannot be found fails the whole export (-1, no file).
  int ReqJobCostExportOnMainWindow(const char* path, const std::vector<int>& indexes,
                                   const std::vector<const char*>& sizeTexts, const JobCostCsvContext& context,
                                   const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& header);
  // The header row of every column the stored field sets give; no columns when the database
  // cannot be read.
  void createCsvHeader(const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& localized, tagJOBCOST_RECORD_t& row);
  bool createFieldIndexMap(const tagJOBCOST_RECORD_t& header, unsigned fieldSetId, FieldIndexMap* map,
                           std::vector<std::string>* keys);
  // The merged columns whose key begins with `prefix` (any case), keys as titles.
  int GetMergedInkFields(const char* prefix, tagJOBCOST_RECORD_t* out);
  static void createCsvFieldKeyList(const tagJOBLOGDB_FIELDSET_t& fieldSet, std::vector<std::string>* keys);
  static void CreateCsvHeaderField(const char* key, const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& localized,
                                   tagJOBCOST_ELEMENT_t* element);
  static void AddInkCostKeyListDependOn(const char* fieldName, std::vector<std::string>& keys);
  static void buildJobCostRecord(const tagJOBCOST_RECORD_t* header, tagJOBCOST_RECORD_t* row, CJobCostData* job,
                                 const char* sizeText, const JobCostCsvContext& context,
                                 const std::vector<std::string>& keys, const FieldIndexMap& columns);
  static std::string GetFieldValueFromJobCostData(const char* key, CJobCostData* job, const char* sizeText,
                                                  const JobCostCsvContext& context);
  static std::string GetFieldValueType(const char* key);
  static std::string GetCostCsvStringFrom(const CCost& cost, const char* maskText, const char* overflowText);
  static std::string GetInkDetailCostCsvStringFrom(const std::string& color, const CCostSet& costs,
                                                   const char* maskText, const char* overflowText);
  static std::string convertCostUnit(const std::string& thousandths);
  static std::string convertLengthUnit(const std::string& micrometres, unsigned unit);
  static std::string convertAreaUnit(const std::string& squareCentimetres, unsigned unit);
  static std::string convertInkUnit(const std::string& microlitres);
  static void destroyJobCostRecord(tagJOBCOST_RECORD_t& record);
  static void ConvertToPrinterResultStringMap(JobCostCsvContext::TextMap* map, const PRINTER_RESULT_STRING_DATA* data,
                                              int count);
  static void ConvertToPrinterPurposeStringMap(JobCostCsvContext::TextMap* map,
                                               const PRINTER_PURPOSE_STRING_DATA* data, int count);
  static void ConvertToLogicalNameStringMap(JobCostCsvContext::TextMap* map, const LOGICAL_NAME_STRING_DATA* data,
                                            int count);
  static void ConvertToPaperNameIdDataMap(std::unordered_map<std::string, PAPER_NAME_ID_DATA>* map,
                                          const PAPER_NAME_ID_DATA* data, int count);

 private:
  bool ValidIndex(int index) const { return index >= 0 && index < m_cachedCount; }
  std::string IllegalIndexTail(int index) const;
  void ApplyDBSetting(const std::string& folder, const std::string& volumeText);

  std::string m_folderPath;
  uint64_t m_volumeLimit = 0;
  HMODULE m_driverModule = nullptr;
  HMODULE m_exporterModule = nullptr;
  CFieldSetProvider m_fieldSets;
  CPrinterInfoProvider m_printerInfos;
  CPrinterCostDataProvider m_priceBooks;
  JobLogDBFunctions m_db;
  JobCostExporterFunctions m_exporter;
  SettingsReader m_settingsReader;
  int32_t m_openCount = 0;
  int32_t m_loadErrorIndex = 0;
  std::string m_jobEventName;
  tagFILTER_JOBLOG_t m_filter{};
  std::vector<CJobCostData> m_cache;
  int32_t m_cachedCount = 0;
  std::vector<std::string> m_unknownNames;
  std::vector<std::string> m_inkUsedNames;
  std::vector<std::string> m_inkCostNames;
  int m_pageReadBlock = kPageReadBlock;
  size_t m_mostPageCandidates = kMostPageCandidates;
  int m_pricingThreads = DefaultPricingThreads();
  int m_spreadPricingFrom = kSpreadPricingFrom;
  size_t m_pricingChunk = kPricingChunk;
  bool ReadSortValues(int n, int block, LANG_NUM language, const char* sortKey, SortValueCallback callback,
                      std::vector<tagJOBLOGDB_VIEWDATA_t>* views, CJobSortKeys* keys, bool* numeric, int* read,
                      CPageCandidates* candidates);
  bool ReadPageViews(const std::vector<uint32_t>& positions, int block, std::vector<tagJOBLOGDB_VIEWDATA_t>* views,
                     std::vector<tagJOBLOGDB_VIEWDATA_t>* page);
  using TakeValue = std::function<void(int position, const tagJOBLOGDB_VIEWDATA_t& view,
                                       const tagCCJOBCOST_DATA_t& record,
                                       const CJobPricingPool::Unrecognised* unrecognised)>;
  // ReadSortValues with reading ahead and pricing on worker threads; *started false: nothing was
  // read, the caller reads the jobs itself. `block` jobs are read at a time; `whole`: into their
  // places in `views`, all kept for the page, else into two views arrays taken in turn.
  bool ReadSortValuesSpread(int n, int block, bool whole, LANG_NUM language, const char* sortKey, bool costs,
                            std::vector<tagJOBLOGDB_VIEWDATA_t>* views, const TakeValue& take, int* read,
                            bool* started);
  // The parts last found: jobs come a printer and field set at a time, and a found field set or
  // book is found again, unchanged and unlogged, for the next job that has it.
  struct FoundParts {
    unsigned fieldSetId = 0;
    std::shared_ptr<CFieldSet> fieldSet;  // none: found again for the next job
    std::string printerId;
    std::shared_ptr<CPrinterCostData> book;  // none: found again for the next job
  };
  // A view's job as the page build prices it: its field set and book found.
  void FindJobParts(int position, const tagJOBLOGDB_VIEWDATA_t& view, LANG_NUM language, FoundParts* found,
                    CJobPricingPool::Job* job);

  // The conversation with the background task.
  bool ReadBntPipeNames(CCommonXmlPxd* xml);
  int ConnectBntModule();
  bool JobLogRequest(BNTCOMMAND_TYPE kind, const char* unused, CCommonXmlPxd* xml);
  int SendBntCommand(const tagPRINTER_INFO_t* printers, CCommonXmlPxd* xml);
  int SendBntCommandAndReceiveReply(const std::string& text, BNT_MESSAGE_RETURN* replyResult,
                                    std::string* replyParam, CCommonXmlPxd* xml);
  int RecvBntCommand(bool* ipChanged, CCommonXmlPxd* xml);
  bool DisconnectBntModule(CCommonXmlPxd* xml, unsigned unused);
  int SendStopBntCommand(CCommonXmlPxd* xml);
  bool CreatePipe();
  bool ConnectPipe();
  void ClosePipe();
  bool IsPipeConnected() const;
  bool EnsurePipeConnected();
  bool SendText(const std::string& text);
  bool ReceiveText(std::string* text);
  // False (logged) when the database setting file cannot be written with the current folder.
  bool RewriteDBSettingFile();
  // After a move whose setting file could not be rewritten: the job logs go back to the old
  // folder, or the setting file is made to name the folder that holds them.
  void UndoJobLogMove(const std::string& oldFolder);

  std::unique_ptr<CBnt> m_bnt;
  bool m_startedBnt = false;
  std::unique_ptr<PipeClient> m_pipe;
  PipeClientFactory m_pipeFactory;
  std::string m_readPipeName, m_writePipeName;
  CPipeData m_receiveData, m_sendData;
  int m_requestedCount = 0;
  std::map<std::string, BNT_MESSAGE_RESULT> m_requestResults;
};
