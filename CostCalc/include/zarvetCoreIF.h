// Interface of the core plug-in zarvetCore, shared by the core and the application that binds its
// exports by name. Records that cross the boundary are laid out here and checked below; beside
// every export that hands out memory stands the one that frees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "CCapsPaperNameUtility.h"
#include "JobLogDBInterface.h"
#include "PluginExport.h"

extern "C" {

// ---- records ------------------------------------------------------------------------------------

// One fetch-error record handed to the application.
struct tagLOG_INFO_t {
  char category[256];
  char time[128];
  char detail[1024];  // the error code as decimal text
};
static_assert(sizeof(tagLOG_INFO_t) == 1408);
static_assert(offsetof(tagLOG_INFO_t, time) == 256);
static_assert(offsetof(tagLOG_INFO_t, detail) == 384);

// One column of the job-cost list (caller-allocated, filled or read in place).
struct tagJOBCOST_VIEWDATA_t {
  int32_t id;
  bool visible;
  char name[256];
  int32_t width;
};
static_assert(sizeof(bool) == 1);
static_assert(sizeof(tagJOBCOST_VIEWDATA_t) == 268);
static_assert(offsetof(tagJOBCOST_VIEWDATA_t, visible) == 4);
static_assert(offsetof(tagJOBCOST_VIEWDATA_t, name) == 5);
static_assert(offsetof(tagJOBCOST_VIEWDATA_t, width) == 264);

// One entry of a printer, section, account-ID-2 or owner filter. Handed out by the filter
// getters, the texts stay the core's and are valid until that filter is next replaced or read.
struct tagBASIC_FILTER_t {
  const char* name;
  bool selected;
};
static_assert(sizeof(tagBASIC_FILTER_t) == 16);
static_assert(offsetof(tagBASIC_FILTER_t, selected) == 8);

// One entry of a period filter ("YYYY/MM/DD" texts as the application writes them).
struct tagSPAN_FILTER_t {
  const char* from;
  const char* to;
  bool selected;
};
static_assert(sizeof(tagSPAN_FILTER_t) == 24);
static_assert(offsetof(tagSPAN_FILTER_t, to) == 8);
static_assert(offsetof(tagSPAN_FILTER_t, selected) == 16);

// 1 the cost tabulation's filter set; every other value the job-cost list's.
enum FILTERING_TYPE : int32_t { FILTERING_TYPE_JOBLOG = 0, FILTERING_TYPE_COST = 1 };
// Which further list a filter set applies.
enum OTHER_FILTER_TYPE : int32_t {
  OTHER_FILTER_TYPE_SECTION = 0,
  OTHER_FILTER_TYPE_ACCOUNTID2 = 1,
  OTHER_FILTER_TYPE_OWNER = 2,
};
static_assert(sizeof(FILTERING_TYPE) == 4 && sizeof(OTHER_FILTER_TYPE) == 4);

// ---- printers, capabilities and unit costs ------------------------------------------------------
// Money in thousandths of the currency unit, lengths in micrometres, tank sizes in millilitres.
// A text that does not fit its field arrives as an empty field. Every array the core hands out is
// one zero-filled calloc block.

// One name per language, in the slot order 1041, 1033, 1036, 1031, 1040, 3082, 1046, 1049, 2052,
// 1042 (Japanese, English, French, German, Italian, Spanish, Portuguese, Russian, Chinese, Korean).
struct tagMEDIA_NAMES_t {
  char names[10][256];
};
static_assert(sizeof(tagMEDIA_NAMES_t) == 2560);

struct tagINK_UNIT_COST_DATA_t {
  int64_t tankSize;
  int64_t cost;
};
static_assert(sizeof(tagINK_UNIT_COST_DATA_t) == 16);

struct tagPAPER_UNIT_COST_DATA_t {
  int64_t width;
  int64_t length;
  int64_t needNumber;
  int64_t cost;
};
static_assert(sizeof(tagPAPER_UNIT_COST_DATA_t) == 32);

struct tagETC_UNIT_COST_DATA_t {
  int64_t cost;
  char addUp[256];  // "1": added to every job
};
static_assert(sizeof(tagETC_UNIT_COST_DATA_t) == 264);

struct tagPRINTER_INK_t {
  char color[256];
  int64_t tankSize;
  int64_t used;
  int64_t cost;
  bool fix;
  char inkName[256];
};
static_assert(offsetof(tagPRINTER_INK_t, tankSize) == 256);
static_assert(offsetof(tagPRINTER_INK_t, fix) == 280);
static_assert(offsetof(tagPRINTER_INK_t, inkName) == 281);
static_assert(sizeof(tagPRINTER_INK_t) == 544);

struct tagPRINTER_PAPER_t {
  char mediaSizeId[256];
  char mediaTypeId[256];
  char paperName[256];
  char mediaSizePaperName[256];
  int64_t width;
  int64_t length;
  int64_t used;
  int64_t cost;
  int64_t needNumber;
  int32_t paperKind;  // 2 roll paper; the unit-cost and capability lists leave 0
  bool fix;
};
static_assert(offsetof(tagPRINTER_PAPER_t, width) == 1024);
static_assert(offsetof(tagPRINTER_PAPER_t, paperKind) == 1064);
static_assert(offsetof(tagPRINTER_PAPER_t, fix) == 1068);
static_assert(sizeof(tagPRINTER_PAPER_t) == 1072);

struct tagPRINTER_ETC_t {
  tagMEDIA_NAMES_t names;
  int64_t cost;
  char addUp[256];
};
static_assert(offsetof(tagPRINTER_ETC_t, cost) == 2560);
static_assert(sizeof(tagPRINTER_ETC_t) == 2824);

// A printer's unit costs; the three counts travel beside it. An empty list is a null pointer.
struct tagUNIT_COST_t {
  tagPRINTER_PAPER_t* papers;
  tagPRINTER_INK_t* inks;
  tagPRINTER_ETC_t* etcs;
  int32_t hiddenNumber;
};
static_assert(sizeof(tagUNIT_COST_t) == 32);
static_assert(offsetof(tagUNIT_COST_t, hiddenNumber) == 24);

// A printer as the application hands it over. The password is the stored form the application
// made; the core keeps and hands it on unchanged.
struct tagPRINTER_ADD_INFO_t {
  char printerId[256];
  char serialNumber[256];
  char name[256];
  char modelName[256];
  char connectionIF[256];
  char portName[256];
  uint8_t driverPrinter;
  char password[2560];
  int32_t portType;  // the window's; the core does not read it
  uint8_t cycleAcquisition;
  uint8_t regist;
  char language[256];
  char supportCommand[256];
  uint32_t locationId;
  int32_t nicIndex;
  char trackingName[256];
  uint8_t existTrackingName;
};
static_assert(offsetof(tagPRINTER_ADD_INFO_t, driverPrinter) == 1536);
static_assert(offsetof(tagPRINTER_ADD_INFO_t, password) == 1537);
static_assert(offsetof(tagPRINTER_ADD_INFO_t, portType) == 4100);
static_assert(offsetof(tagPRINTER_ADD_INFO_t, cycleAcquisition) == 4104);
static_assert(offsetof(tagPRINTER_ADD_INFO_t, regist) == 4105);
static_assert(offsetof(tagPRINTER_ADD_INFO_t, language) == 4106);
static_assert(offsetof(tagPRINTER_ADD_INFO_t, supportCommand) == 4362);
static_assert(offsetof(tagPRINTER_ADD_INFO_t, locationId) == 4620);
static_assert(offsetof(tagPRINTER_ADD_INFO_t, nicIndex) == 4624);
static_assert(offsetof(tagPRINTER_ADD_INFO_t, trackingName) == 4628);
static_assert(offsetof(tagPRINTER_ADD_INFO_t, existTrackingName) == 4884);
static_assert(sizeof(tagPRINTER_ADD_INFO_t) == 4888);

// One registered printer as the core lists it; bytes not written are 0.
struct tagPRINTER_INFO_t {
  char printerId[256];
  char serialNumber[256];
  char name[256];
  char modelName[256];
  char connectionIF[256];
  char portName[256];
  char trackingName[256];
  uint8_t driverPrinter;
  char password[2560];
  char supportCommand[256];
  int32_t interval;
  int32_t usbRetryCount;
  int32_t netRetryCount;
  int32_t netInterval;
  int32_t usbRetryInterval;
  uint8_t regist;
  uint8_t cycleAcquisition;
  uint32_t locationId;
  int32_t nicIndex;
  uint32_t defaultFieldDisclosure;
  uint8_t existTrackingName;
};
static_assert(offsetof(tagPRINTER_INFO_t, driverPrinter) == 1792);
static_assert(offsetof(tagPRINTER_INFO_t, password) == 1793);
static_assert(offsetof(tagPRINTER_INFO_t, supportCommand) == 4353);
static_assert(offsetof(tagPRINTER_INFO_t, interval) == 4612);
static_assert(offsetof(tagPRINTER_INFO_t, regist) == 4632);
static_assert(offsetof(tagPRINTER_INFO_t, cycleAcquisition) == 4633);
static_assert(offsetof(tagPRINTER_INFO_t, locationId) == 4636);
static_assert(offsetof(tagPRINTER_INFO_t, defaultFieldDisclosure) == 4644);
static_assert(offsetof(tagPRINTER_INFO_t, existTrackingName) == 4648);
static_assert(sizeof(tagPRINTER_INFO_t) == 4652);

// A printer's capabilities: three calloc arrays; the counts travel beside it.
struct tagPRINTER_CAPS_t {
  tagPRINTER_PAPER_t* mediaTypes;
  tagPRINTER_PAPER_t* mediaSizes;
  tagPRINTER_INK_t* inks;
};
static_assert(sizeof(tagPRINTER_CAPS_t) == 24);

// One consumption or counter row.
struct tagPRINTER_USED_t {
  uint8_t kind;  // 0 ink, 1 medium
  char name[256];
  char value[256];  // decimal text
  uint32_t number;
};
static_assert(offsetof(tagPRINTER_USED_t, value) == 257);
static_assert(offsetof(tagPRINTER_USED_t, number) == 516);
static_assert(sizeof(tagPRINTER_USED_t) == 520);

// A list of fixed-size items (the size names: 256-byte slots).
struct tagCCVector_t {
  void* items;
  uint64_t count;
};
static_assert(sizeof(tagCCVector_t) == 16);

// The printer a password is tested on.
struct tagPRINTER_CONNECTION_INFO_t {
  char* address;
  char* connectionType;  // "ipv4", "ipv6", "usb", "bonjour", ...
  uint32_t locationId;
  uint32_t nicIndex;
};
static_assert(sizeof(tagPRINTER_CONNECTION_INFO_t) == 24);

// A printer the search found, handed to the application's result callback; valid during the call.
struct tagPRINTER_SEARCH_RESULT_t {
  char printerName[256];
  char serialNumber[256];
  char connection[256];  // address or port name; Bonjour: the service name
  bool driverUseFlag;
  bool unUseDriverFlag;
  uint32_t portType;
  char connectIF[256];  // "ipv4", "ipv6", "bonjour", "frnd" or "usb"
  uint32_t locationId;
  int32_t nicIndex;
};
static_assert(offsetof(tagPRINTER_SEARCH_RESULT_t, portType) == 772);
static_assert(offsetof(tagPRINTER_SEARCH_RESULT_t, locationId) == 1032);
static_assert(sizeof(tagPRINTER_SEARCH_RESULT_t) == 1040);
typedef void (*PRINTER_SEARCH_END_CALLBACK)(int result);
typedef void (*PRINTER_SEARCH_RESULT_CALLBACK)(const tagPRINTER_SEARCH_RESULT_t* printer);

// A flat text map handed out by the core; the entries are one calloc block the caller frees.
struct tagCCMapPair_t {
  char key[256];
  char value[256];
};
struct tagCCMap_t {
  tagCCMapPair_t* entries;
  int32_t count;
};
static_assert(sizeof(tagCCMapPair_t) == 512);
static_assert(sizeof(tagCCMap_t) == 16);

// ---- job costs ------------------------------------------------------------------------------------

// Per-colour ink costs ("InkCostDetail_<colour>") or amounts ("job_used_ink_<colour>"): the array
// belongs to the record's receiver, who frees it with ReleaseInkDetailInfoIF.
struct tagINK_COST_DETAILS_t {
  tagCCMapPair_t* pairs;
  uint32_t count;
};
typedef tagINK_COST_DETAILS_t tagINK_USED_DETAILS_t;
static_assert(sizeof(tagINK_COST_DETAILS_t) == 16);

// One priced job. Numbers in texts are decimal; a text that does not fit is empty. A record copied
// byte for byte shares the detail arrays: copy with CopyJobCostDataIF.
struct tagCCJOBCOST_DATA_t {
  char totalCost[256];
  char printerName[256];
  char accountItemId1[256];
  char accountItemId2[256];
  char jobName[256];
  char completeState[256];
  uint32_t reserved;
  uint32_t rollPaper;
  char mediaTypeName[256];
  char dataSizeName[256];
  char width[256];   // the used width, or the data width when the used one is negative
  char height[256];  // likewise
  char usedArea[256];
  char inkUsedTotal[256];
  char owner[256];
  char processingTimeText[256];  // local "%Y/%m/%d %H:%M:%S"
  int64_t processingTime;
  char durationText[256];  // hours (not wrapped):minutes:seconds
  int64_t duration;
  char impressions[256];
  char printQuality[256];
  char description[256];
  char printPurpose[256];
  char inputBinLogicalName[256];
  char paperCost[256];
  char inkCost[256];
  char otherCost[256];
  tagINK_COST_DETAILS_t inkCostDetails;
  char inkCostList[256];
  tagINK_USED_DETAILS_t inkUsedDetails;
  char inkUsedList[256];
  int32_t index;
  char printerId[256];
  uint8_t paperCostFixed;
  uint8_t inkCostFixed;
  uint8_t otherCostFixed;
  char dataWidth[256];
  char dataHeight[256];
  uint8_t paperCostOverflowed;
};
static_assert(offsetof(tagCCJOBCOST_DATA_t, reserved) == 1536);
static_assert(offsetof(tagCCJOBCOST_DATA_t, mediaTypeName) == 1544);
static_assert(offsetof(tagCCJOBCOST_DATA_t, processingTime) == 3592);
static_assert(offsetof(tagCCJOBCOST_DATA_t, duration) == 3856);
static_assert(offsetof(tagCCJOBCOST_DATA_t, inkCostDetails) == 5912);
static_assert(offsetof(tagCCJOBCOST_DATA_t, inkUsedDetails) == 6184);
static_assert(offsetof(tagCCJOBCOST_DATA_t, index) == 6456);
static_assert(offsetof(tagCCJOBCOST_DATA_t, paperCostFixed) == 6716);
static_assert(offsetof(tagCCJOBCOST_DATA_t, dataWidth) == 6719);
static_assert(offsetof(tagCCJOBCOST_DATA_t, paperCostOverflowed) == 7231);
static_assert(sizeof(tagCCJOBCOST_DATA_t) == 7232);

// 1 ascending, -1 descending.
typedef int32_t JOBLOG_SORT_ORDER;

// ---- unit-cost and capability files ---------------------------------------------------------------
// Records the application builds for the file exports; a null text stands for an empty one.

struct tagCostCalcMapPair_t {
  const char* key;
  const char* value;
};
struct tagCostCalcMap_t {
  tagCostCalcMapPair_t* pairs;
  uint32_t count;
};
static_assert(sizeof(tagCostCalcMap_t) == 16);

struct tagCostCalcInk_t {
  const char* InkID;
  const char* InkCost;
  const char* rsv;  // tank size
};
struct tagCostCalcMedia_t {
  const char* MediaTypeID;
  const char* MediaSizeID;
  const char* MediaSizeW;
  const char* MediaSizeL;
  const char* MediaNum;
  const char* MediaCost;
  const char* rsv;
};
struct tagCostCalcExtra_t {
  const char* ExtraID;
  tagCostCalcMap_t names;  // language code -> name
  const char* ExtraCost;
  const char* ExtraCalc;
};
static_assert(sizeof(tagCostCalcExtra_t) == 40);
struct tagCostCalcUnitCost_t {
  tagCostCalcInk_t* inks;
  uint32_t inkCount;
  tagCostCalcMedia_t* media;
  uint32_t mediaCount;
  tagCostCalcExtra_t* extras;
  uint32_t extraCount;
  int32_t hiddenNumber;
};
static_assert(offsetof(tagCostCalcUnitCost_t, media) == 16);
static_assert(offsetof(tagCostCalcUnitCost_t, extras) == 32);
static_assert(offsetof(tagCostCalcUnitCost_t, hiddenNumber) == 44);
static_assert(sizeof(tagCostCalcUnitCost_t) == 48);

// What UnitCostImportIF hands out (freed with FreeUnitCostImport): 256-byte texts.
struct tagCostCalcImportInk_t {
  char InkID[256];
  char InkCost[256];
  char rsv[256];
};
struct tagCostCalcImportMedia_t {
  char MediaTypeID[256];
  char MediaSizeID[256];
  char MediaSizeW[256];
  char MediaSizeL[256];
  char MediaNum[256];
  char MediaCost[256];
  char rsv[256];
};
struct tagCostCalcImportName_t {
  char key[256];
  char name[256];
};
struct tagCostCalcImportExtra_t {
  char ExtraID[256];
  tagCostCalcImportName_t* names;  // ascending key order
  int32_t nameCount;
  char ExtraCost[256];
  char ExtraCalc[256];
};
static_assert(offsetof(tagCostCalcImportExtra_t, names) == 256);
static_assert(offsetof(tagCostCalcImportExtra_t, nameCount) == 264);
static_assert(offsetof(tagCostCalcImportExtra_t, ExtraCost) == 268);
static_assert(sizeof(tagCostCalcImportExtra_t) == 784);
struct tagCostCalcUnitCostImport_t {
  tagCostCalcImportInk_t* inks;
  tagCostCalcImportMedia_t* media;
  tagCostCalcImportExtra_t* extras;
  int32_t hiddenNumber;
};
static_assert(sizeof(tagCostCalcUnitCostImport_t) == 32);

struct tagCostCalcCapsInk_t {
  const char* InkID;
  const char* InkColor;
  const char* InkTank;
};
struct tagCostCalcCapsMediaType_t {
  const char* MediaTypeID;
  tagCostCalcMap_t names;
};
struct tagCostCalcCapsMediaSize_t {
  const char* MediaSizeID;
  const char* MediaSizeName;
};
struct tagCostCalcPrinterCaps_t {
  tagCostCalcCapsInk_t* inks;
  uint32_t inkCount;
  tagCostCalcCapsMediaType_t* mediaTypes;
  uint32_t mediaTypeCount;
  tagCostCalcCapsMediaSize_t* mediaSizes;
  uint32_t mediaSizeCount;
  const char* DispUnknownJoblog;
};
static_assert(offsetof(tagCostCalcPrinterCaps_t, mediaTypes) == 16);
static_assert(offsetof(tagCostCalcPrinterCaps_t, DispUnknownJoblog) == 48);
static_assert(sizeof(tagCostCalcPrinterCaps_t) == 56);

typedef void (*COSTCALC_EVENT_CALLBACK)(int event, void* data, void* userData);
typedef void (*COSTCALC_PROGRESS_CALLBACK)(unsigned long position);
typedef void (*COSTCALC_PROGRESS_MAX_CALLBACK)(unsigned long maximum);

// ---- logs ---------------------------------------------------------------------------------------

// The fetch-error records after the last confirmation; *out is freed with FreeLoggerIF.
ZARVET_EXPORT int GetLoggerIF(tagLOG_INFO_t** out);
ZARVET_EXPORT void FreeLoggerIF(tagLOG_INFO_t** list);
ZARVET_EXPORT int SetTimeIntIF(unsigned long time);
ZARVET_EXPORT int SetTimeStrIF(const char* localTime);

// ---- events, progress, preferences --------------------------------------------------------------

ZARVET_EXPORT void* RegisterEventHandlerIF(COSTCALC_EVENT_CALLBACK callback, void* userData);
ZARVET_EXPORT void UnregisterEventHandlerIF(COSTCALC_EVENT_CALLBACK callback, void* userData);
ZARVET_EXPORT void ProgressCancel();
ZARVET_EXPORT void ProgressNormal();
ZARVET_EXPORT void EntryProgressCallBacker(COSTCALC_PROGRESS_CALLBACK callback);
ZARVET_EXPORT void EntryProgressMaxSizeCallBacker(COSTCALC_PROGRESS_MAX_CALLBACK callback);
ZARVET_EXPORT int CostCalculateIF();
ZARVET_EXPORT int CancelCostTotalIF();
ZARVET_EXPORT void GetWindowInfoIF(int* x, int* y, int* width, int* height, int* specialView);
ZARVET_EXPORT void SetWindowInfoIF(int x, int y, int width, int height, int specialView);
ZARVET_EXPORT void GetBarInfoIF(int* pages, int* buttons, int* status);
ZARVET_EXPORT void SetBarInfoIF(int pages, int buttons, int status);
ZARVET_EXPORT void GetFirstTimeIF(int* firstTime);
ZARVET_EXPORT void SetFirstTimeIF(int firstTime);
ZARVET_EXPORT int GetCommunityNameIF(char* buffer, unsigned long size);
ZARVET_EXPORT int SetCommunityNameIF(const char* name);
ZARVET_EXPORT bool CreateDBSettingFileIF(const char* settingFilePath, const char* databaseFolder,
                                         const char* volumeText);

// ---- settings (CC_) -----------------------------------------------------------------------------
// Copy-out getters take (destination, size) and copy the whole value or, when it does not fit
// with its terminator, the empty text.

ZARVET_EXPORT bool CC_InitInstance();
ZARVET_EXPORT bool CC_InitInstance2ndEDIF(bool base, bool system, bool db, bool user, bool language);
ZARVET_EXPORT bool CC_ExitInstance();
ZARVET_EXPORT int CC_ReadUserSettingIF();
ZARVET_EXPORT int CC_ImportFileIF(const char* path);
ZARVET_EXPORT int CC_ExportFileIF(const char* path);

ZARVET_EXPORT int CC_SetAggregationPeriodIF(int index);
ZARVET_EXPORT void CC_GetAggregationPeriodIF(char* destination, int size);
ZARVET_EXPORT void CC_GetAggregationPeriodFlgIF(char* destination, int size);
ZARVET_EXPORT int CC_SetAggregationStartIF(int start);
ZARVET_EXPORT int CC_GetAggregationStartIF();
ZARVET_EXPORT int CC_SetJobLogErrorNotifyIF(bool notify);
ZARVET_EXPORT bool CC_GetJobLogErrorNotifyIF();
ZARVET_EXPORT int CC_SetJobCostCountIF(int count);
ZARVET_EXPORT int CC_GetJobCostCountIF();
ZARVET_EXPORT int CC_SetJobCostIF(const tagJOBCOST_VIEWDATA_t* column);
ZARVET_EXPORT int CC_GetJobCostIF(int id, tagJOBCOST_VIEWDATA_t* column);
ZARVET_EXPORT int CC_GetJobCostColumnCountIF();

ZARVET_EXPORT int CC_SetLanguageIF(const char* text);
ZARVET_EXPORT void CC_GetLanguageIF(char* destination, int size);
ZARVET_EXPORT int CC_SetDateIF(const char* text);
ZARVET_EXPORT void CC_GetDateIF(char* destination, int size);
ZARVET_EXPORT int CC_SetCurrencyIF(const char* text);
ZARVET_EXPORT void CC_GetCurrencyIF(char* destination, int size);
ZARVET_EXPORT int CC_SetSeparatorIF(const char* text);
ZARVET_EXPORT void CC_GetSeparatorIF(char* destination, int size);
ZARVET_EXPORT int CC_SetDecimalpointMarkIF(const char* text);
ZARVET_EXPORT void CC_GetDecimalpointMarkIF(char* destination, int size);
ZARVET_EXPORT int CC_SetPaperWidthIF(const char* text);
ZARVET_EXPORT void CC_GetPaperWidthIF(char* destination, int size);
ZARVET_EXPORT int CC_SetPaperLengthIF(const char* text);
ZARVET_EXPORT void CC_GetPaperLengthIF(char* destination, int size);
ZARVET_EXPORT int CC_SetAreaIF(const char* text);
ZARVET_EXPORT void CC_GetAreaIF(char* destination, int size);
ZARVET_EXPORT int CC_SetInkUnitIF(const char* text);
ZARVET_EXPORT void CC_GetInkUnitIF(char* destination, int size);

// Filter getters hand out a block freed with CC_FreeBasicFilterIF or CC_FreeSpanFilterIF.
ZARVET_EXPORT void CC_SetPrinterFilterIF(FILTERING_TYPE type, const tagBASIC_FILTER_t* entries, unsigned count);
ZARVET_EXPORT void CC_GetPrinterFilterIF(FILTERING_TYPE type, tagBASIC_FILTER_t** entries, unsigned* count);
ZARVET_EXPORT void CC_SetSpanDateFilterIF(FILTERING_TYPE type, const tagSPAN_FILTER_t* entries, unsigned count);
ZARVET_EXPORT void CC_GetSpanDateFilterIF(FILTERING_TYPE type, tagSPAN_FILTER_t** entries, unsigned* count);
ZARVET_EXPORT void CC_SetOwnerFilterIF(FILTERING_TYPE type, const tagBASIC_FILTER_t* entries, unsigned count);
ZARVET_EXPORT void CC_GetOwnerFilterIF(FILTERING_TYPE type, tagBASIC_FILTER_t** entries, unsigned* count);
ZARVET_EXPORT void CC_SetSectionFilterIF(FILTERING_TYPE type, OTHER_FILTER_TYPE other,
                                         const tagBASIC_FILTER_t* entries, unsigned count);
ZARVET_EXPORT void CC_GetSectionFilterIF(FILTERING_TYPE type, OTHER_FILTER_TYPE other,
                                         tagBASIC_FILTER_t** entries, unsigned* count);
ZARVET_EXPORT OTHER_FILTER_TYPE CC_GetSelectedOtherFilterTypeIF(FILTERING_TYPE type);
ZARVET_EXPORT void CC_SetSelectedOtherFilterTypeIF(FILTERING_TYPE type, OTHER_FILTER_TYPE other);
ZARVET_EXPORT void CC_FreeBasicFilterIF(tagBASIC_FILTER_t* entries);
ZARVET_EXPORT void CC_FreeSpanFilterIF(tagSPAN_FILTER_t* entries);
// Free a block the core handed out; the caller's pointer is not cleared.
ZARVET_EXPORT void CC_ReleaseMapDataIF(void** block);
ZARVET_EXPORT void CC_ReleaseVectorDataIF(void** block);

ZARVET_EXPORT void CC_GetSystemCommonFilePathIF(char* destination, int size);
ZARVET_EXPORT void CC_SetSconpPath(const char* path);
ZARVET_EXPORT void CC_SetRizaJobLogPath(const char* path);
ZARVET_EXPORT void CC_SetRizaMediaPath(const char* path);
ZARVET_EXPORT void CC_SetXMLParserPath(const char* path);
ZARVET_EXPORT void CC_SetAdmUtilPath(const char* path);
ZARVET_EXPORT void CC_GetSconpPathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetRizaJobLogPathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetRizaMediaPathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetXMLParserPathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetAdmUtilPathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetInstallPathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetRizaDevicePathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetJobLogDBDriverPathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetAppLoggerPathIF(char* destination, int size);
ZARVET_EXPORT void CC_SetBNTPath();
ZARVET_EXPORT void CC_SetDetchPath();
ZARVET_EXPORT void CC_GetBNTPathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetDetchPathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetDataFolderBasePathIF(int kind, char* destination, int size);
ZARVET_EXPORT void CC_GetActionLogFilePathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetActionLogLevelIF(char* destination, int size);
ZARVET_EXPORT void CC_GetPrinterListFilePathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetPrinterCapsFolderPathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetDBSettingFilePathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetStoreLogFilePathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetStoreLogLevelIF(char* destination, int size);
ZARVET_EXPORT void CC_GetLastGetLogFolderPathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetUnitCostFilePathIF(char* destination, int size);
ZARVET_EXPORT void CC_GetUserSettingFilePathIF(char* destination, int size);
ZARVET_EXPORT int CC_GetJoblogErrorCheckintervalIF();
ZARVET_EXPORT void CC_GetFolderPathIF(char* destination, int size);
ZARVET_EXPORT void CC_SetFolderPathIF(const char* folder);
// The volume limit in bytes, clamped to 2147483647.
ZARVET_EXPORT int CC_GetVolumeLimitIF();

// ---- printer list ---------------------------------------------------------------------------------

// 0, or the first printer plug-in that did not load: 1 discovery, 2 device, 3 job log, 4 print,
// 5 media, 6 counter.
ZARVET_EXPORT int GetLoadErrorIndexIF();
ZARVET_EXPORT void SetNowLangIdIF(int languageId);
ZARVET_EXPORT long AddPrinterIF(tagPRINTER_ADD_INFO_t* info);
ZARVET_EXPORT long DeletePrinterIF(const char* id);
ZARVET_EXPORT long ClearPrinterIF();
// Kind 2 lists the printers read for import, any other kind the registered ones; the count, 0
// with a null array for none, -1 without memory. *out is freed with ReleasePrinterListIF.
ZARVET_EXPORT int GetPrinterListIF(int kind, tagPRINTER_INFO_t** out);
ZARVET_EXPORT void ReleasePrinterListIF(tagPRINTER_INFO_t** list);
ZARVET_EXPORT void SetFilterPrinterIdIF(const char* id);
ZARVET_EXPORT void ClearFilterPrinterIdIF();
ZARVET_EXPORT long SetDetailIF(const char* id, const char* name, int spoolGet, const char* password);
ZARVET_EXPORT long GetDetailIF(const char* id, char* name, bool* cycleAcquisition, char* password, int nameSize,
                               int passwordSize);
ZARVET_EXPORT bool CheckUnSupportIF(char* id);
ZARVET_EXPORT bool PrinterSupportCheckIF(const char* services);
ZARVET_EXPORT long UpdatePrinterListModifyTimeIF();
ZARVET_EXPORT long CheckFileIF();
ZARVET_EXPORT void GetUnknownJobLogViewingIF(void* buffer, int size);
ZARVET_EXPORT bool GetTrackingNameIF(const char* text, unsigned value, char* buffer, unsigned size);

// The printer-list file. The shared file (its path in the system settings) is read and written
// under the lock "T5M3XW8QKR.KW.zarvet/PLACCES".
// A reload of the shared file in the current language: the managed printers take its entries but
// keep their unit costs and capabilities; it adds no printer. 0, or -1 on failure.
ZARVET_EXPORT int ReLoadPrinterListIF();
// Reads the shared file with each printer's capability and unit-cost files (cost folder: prefix of
// the unit-cost file names, null or empty for the default folder); printers already managed that
// are not in the file stay. 0, or 0xFFFFFFFF on failure (also for a null or empty language key).
ZARVET_EXPORT unsigned PrinterImportIF(const char* languageKey, const char* costFolder);
// Reads the file at the path into the import list (listed by GetPrinterListIF kind 2); the number
// of printers in it (0 for a file that cannot be read), -1 on failure.
ZARVET_EXPORT int PrinterImportUserIF(const char* path, const char* languageKey);
// Writes the managed printers to the file at the path (registered ones only, without USB printers
// and passwords) or, with a null or empty path, to the shared file. 1, or -1 on failure.
ZARVET_EXPORT int PrinterExportIF(const char* path, const char* languageKey);
// 1 when the file at the path (null or empty: the shared file) and the managed printers differ,
// 0 when they agree or the file does not exist, -1 when it cannot be read.
ZARVET_EXPORT int CompPrinterDatasIF(const char* languageKey, const char* path);
// Ids that limit every PrinterExportIF until cleared.
ZARVET_EXPORT void AddExportPrinterIdIF(char* id);
ZARVET_EXPORT void ClearExportPrinterIdIF();
// Removes a printer from the import list (null: all of them): 0, or -1 when it is not there.
ZARVET_EXPORT int DeleteImportPrinterIF(const char* id);

// ---- capabilities -----------------------------------------------------------------------------------

// The three arrays of *caps are freed with ReleasePrinterCapsIF.
ZARVET_EXPORT int GetPrinterCapsIF(const char* id, tagPRINTER_CAPS_t* caps, int* inkCount, int* mediaTypeCount,
                                   int* mediaSizeCount);
ZARVET_EXPORT void ReleasePrinterCapsIF(tagPRINTER_CAPS_t* caps);
ZARVET_EXPORT void ClearCapsMediaTypePaperNameInfoIF();
// Freed with ReleaseCapsMediaTypePaperNameListIF.
ZARVET_EXPORT bool GetCapsMediaTypePaperNameListIF(CAPS_MEDIATYPE_PAPER_NAME_LIST* list);
ZARVET_EXPORT void ReleaseCapsMediaTypePaperNameListIF(CAPS_MEDIATYPE_PAPER_NAME_LIST* list);
ZARVET_EXPORT int GetPrinterDefaultFieldDisclosureIF(const char* id, unsigned* value);
ZARVET_EXPORT int GetCapsPaperTypeLangNameListIF(const char* id, const char* mediaTypeId, tagMEDIA_NAMES_t* names);
// The items (256-byte slots) are freed with the matching release export.
ZARVET_EXPORT bool GetRollPaperSizeNameListIF(const char* id, tagCCVector_t* list);
ZARVET_EXPORT bool GetNormPaperSizeNameListIF(const char* id, tagCCVector_t* list);
ZARVET_EXPORT void ReleaseRollPaperSizeNameListIF(tagCCVector_t* list);
ZARVET_EXPORT void ReleaseNormPaperSizeNameListIF(tagCCVector_t* list);
// The printer's MAC address (one slot) and services (256-byte slots); free both lists with a size
// name list release. The results are 1 until the device plug-in answers, then its result.
ZARVET_EXPORT void GetDeviceInfoIF(int connectionType, char* address, tagCCVector_t* macList,
                                   tagCCVector_t* serviceList, char* serviceText, int serviceTextSize,
                                   unsigned locationId, int nicIndex, unsigned* macResult, unsigned* serviceResult);
// Printer search. Kinds: 0 network (both), 1 IPv4, 2 IPv6, 3 USB, 4 Bonjour; others as 0. The
// community name is kept for network kinds only; the fourth argument is not used.
ZARVET_EXPORT void SetSearchInfoIF(int kind, const char* address, int notifyEach, unsigned interval,
                                   const char* communityName);
// 0 the search started, -1 not (plug-in functions missing); the callbacks run on search threads.
ZARVET_EXPORT int FindPrinterIF(PRINTER_SEARCH_END_CALLBACK end, PRINTER_SEARCH_RESULT_CALLBACK result);
// Stops every search still running; 0.
ZARVET_EXPORT long FindPrinterStopIF();
// Waits for every search to end: 0, -1 after 10 minutes.
ZARVET_EXPORT int WaitForPrinterSearchEnds();
// A printer's accumulated consumption: rows (inks first, then media with area x 100), or a negative
// result; free the rows with ReleaseAccumulatedInfoIF.
ZARVET_EXPORT int GetAccumulatedInfoIF(const char* address, const char* connectionType, tagPRINTER_USED_t** rows,
                                       uint64_t* totalSheets, uint64_t* totalInk, uint64_t* totalArea,
                                       unsigned locationId, int nicIndex);
ZARVET_EXPORT void ReleaseAccumulatedInfoIF(tagPRINTER_USED_t** rows);
// The password in its stored form: 0 accepted, 1 wrong password, 2 the printer needs an
// authentication setting, -1 no answer.
ZARVET_EXPORT int CheckPasswordIF(tagPRINTER_CONNECTION_INFO_t* connection, const char* password);
// Refresh of every registered printer's (or one printer's) inks, media types with their names,
// paper sizes and default field disclosure: 0 all answered, -2 a printer did not answer a step (a
// printer whose status was not read keeps its capabilities), -1 cancelled through ProgressCancel
// (also when still set at the start: clear it with ProgressNormal) and -99 no temporary file, both
// changing nothing; -3 the id is not registered.
ZARVET_EXPORT int GetPPSStatusInfoIF();
ZARVET_EXPORT int GetPPSStatusInfoWithPrinterIdIF(const char* id);
// The used amounts kept with a printer's capabilities (media names in the current language), as
// "%lld" texts: 0, -1 without memory. Free both arrays with free().
ZARVET_EXPORT int GetPrinterTotalUsedIF(char* id, tagPRINTER_USED_t** media, tagPRINTER_USED_t** inks,
                                        int* mediaCount, int* inkCount);

// ---- unit costs -------------------------------------------------------------------------------------
// Changes give 0 done (also when the model refused it: read the price back to know), 4 a null
// text, 6 a printer that is not registered.

// The arrays of *cost are freed with ReleasePrinterCostIF.
ZARVET_EXPORT int GetPrinterCostIF(const char* id, tagUNIT_COST_t* cost, int* inkCount, int* paperCount,
                                   int* otherCount);
ZARVET_EXPORT void ReleasePrinterCostIF(tagUNIT_COST_t* cost);
ZARVET_EXPORT int GetInkCostUnitIF(const char* id, const char* color, tagINK_UNIT_COST_DATA_t* data);
ZARVET_EXPORT int GetPaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                                     tagPAPER_UNIT_COST_DATA_t* data);
ZARVET_EXPORT int GetEtcCostUnitIF(const char* id, const char* name, tagETC_UNIT_COST_DATA_t* data,
                                   tagMEDIA_NAMES_t* names);
ZARVET_EXPORT long AddInkCostUnitIF(const char* id, int64_t used, const char* color, int64_t tankSize, int64_t cost,
                                    int fix);
ZARVET_EXPORT long EditInkCostUnitIF(const char* id, int64_t used, const char* color, int64_t tankSize,
                                     int64_t cost, int fix);
ZARVET_EXPORT long DeleteInkCostUnitIF(const char* id, const char* color);
ZARVET_EXPORT long AddPaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                                      int64_t width, int64_t length, int64_t used, int64_t needNumber, int64_t cost,
                                      int fix);
ZARVET_EXPORT long EditPaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                                       int64_t width, int64_t length, int64_t used, int64_t needNumber, int64_t cost,
                                       int fix);
ZARVET_EXPORT long DeletePaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId);
ZARVET_EXPORT long AddEtcCostUnitIF(const char* id, tagMEDIA_NAMES_t* names, int64_t cost, const char* addUp);
ZARVET_EXPORT long EditEtcCostUnitIF(const char* id, tagMEDIA_NAMES_t* names, int64_t cost, const char* addUp);
ZARVET_EXPORT long DeleteEtcCostUnitIF(const char* id, const char* name);
// The edit transaction of one printer: clear saves the prices aside, restore brings them back,
// commit drops what was saved.
ZARVET_EXPORT void ClearAllCostDatasIF(const char* id);
ZARVET_EXPORT void RestoreAllCostDatasIF(const char* id);
ZARVET_EXPORT void CommitAllCostDatasIF(const char* id);
ZARVET_EXPORT long CopyUnitCostIF(const char* sourceId, char** targetIds, int targetCount, int ink, int paper,
                                  int other);

// ---- usage information and help -----------------------------------------------------------------------

ZARVET_EXPORT long AdmUtil_InitializeIF(void** handle, const char* appName, const char* version,
                                        const char** counterNames, unsigned counterCount, const char** stringNames,
                                        unsigned stringCount);
ZARVET_EXPORT long AdmUtil_TerminateIF(void** handle);
ZARVET_EXPORT long AdmUtil_CountUpIF(void* handle, const char* name);
ZARVET_EXPORT long AdmUtil_SetStringIF(void* handle, const char* name, char* value);
ZARVET_EXPORT long AdmUtil_SetCountIF(void* handle, const char* name, unsigned value);
ZARVET_EXPORT long AdmUtil_SetCountExIF(void* handle, const char* name, unsigned value, unsigned maximum,
                                        unsigned unused);
// Each given map's entries are a calloc block the caller frees.
ZARVET_EXPORT int AdmUtil_GetSupportedLanguagesIF(tagCCMap_t* codes, tagCCMap_t* names, tagCCMap_t* localizations);
ZARVET_EXPORT int ShowHelpIF(int languageId, void* context);
ZARVET_EXPORT void GetVersionDataIF(void* buffer, int size);

// ---- job costs ------------------------------------------------------------------------------------
// Exports that reach the job-log database give -1 when it cannot be opened.

ZARVET_EXPORT void ReleaseJobLogIF(void** buffer);
ZARVET_EXPORT int ChangeManagePrinterIF(const tagJOBLOGDB_MNGPRINTER_t* list);
ZARVET_EXPORT int GetJobLogExportCountIF(const tagJOBLOGDB_FILTER_t* filter);
ZARVET_EXPORT void GetJobCostDataOnPointerIF(int index, tagCCJOBCOST_DATA_t* record);
// out->entries is freed with ReleaseUnKnownDataMapIF.
ZARVET_EXPORT void GetUnKnownDataMapIF(int index, tagCCMap_t* out);
ZARVET_EXPORT void ReleaseUnKnownDataMapIF(tagCCMap_t* map);
ZARVET_EXPORT int GetUnKnownDataCountIF(int index);
// Freed with ReleaseUnKnownFindListIF.
ZARVET_EXPORT void GetUnKnownFindListIF(tagCCMap_t* out);
ZARVET_EXPORT void ReleaseUnKnownFindListIF(void** array);
ZARVET_EXPORT int GetJobCountIF();
ZARVET_EXPORT void SetJobEventNameIF(const char* name);
ZARVET_EXPORT int64_t GetJobLogOldestTimeIF();
ZARVET_EXPORT int64_t GetJobLogLatestTimeIF();
// The lists are freed with ReleaseUserIF.
ZARVET_EXPORT int GetSectionIDIF(tagJOBLOGDB_USERLIST_t* list, int otherFilterType);
ZARVET_EXPORT int GetOwnerIDIF(tagJOBLOGDB_USERLIST_t* list);
ZARVET_EXPORT int ReleaseUserIF(tagJOBLOGDB_USERLIST_t* list);
ZARVET_EXPORT int ClosingJobCostMakerIF();
// 0 both plug-ins loaded, 1 the database driver did not load, 2 the exporter did not.
ZARVET_EXPORT int GetLoadJobCostMasterErrorIndexIF();
ZARVET_EXPORT int SetCurrentJobLogFilterIF(const tagJOBLOGDB_FILTER_t* filter);
// Gives a job its sort text (at most valueSize bytes with the terminator); a callback that cannot
// give a number clears *numeric, and the whole build then compares texts.
typedef bool (*JOBCOST_SORT_VALUE_CALLBACK)(const tagCCJOBCOST_DATA_t& job, const char* sortKey,
                                            const std::map<std::string, std::string>* unrecognisedData,
                                            char* value, unsigned long valueSize, bool* numeric);
// 0, -1, or the driver's code when counting failed before any job was found. *count is the page's
// number of jobs; not positive, the previous page stays.
ZARVET_EXPORT int CreateCacheIF(int start, int pageSize, int* count, uint16_t language, const char* sortKey,
                                JOBLOG_SORT_ORDER order, JOBCOST_SORT_VALUE_CALLBACK callback);
// The record's detail arrays then belong to the caller: ReleaseInkDetailInfoIF.
ZARVET_EXPORT void ParseCostDataIF(int index, tagCCJOBCOST_DATA_t* record);
ZARVET_EXPORT void SetPrinterCostDataIF(tagPRINTER_INFO_t* printer, tagUNIT_COST_t cost, tagPRINTER_CAPS_t caps,
                                        int inkCount, int paperCount, int otherCount, int capsInkCount,
                                        int capsPaperCount1, int capsPaperCount2, uint16_t language);
ZARVET_EXPORT void ClearPrinterCacheIF();
// Freed with DestroyJobLogDBPrinterListIF.
ZARVET_EXPORT int BuildJobLogDBPrinterListIF(tagJOBLOGDB_PRINTERLIST_t* list);
ZARVET_EXPORT int DestroyJobLogDBPrinterListIF(tagJOBLOGDB_PRINTERLIST_t* list);
ZARVET_EXPORT int GetUnknownDataFieldSizeIF();
ZARVET_EXPORT bool GetUnknownDataFieldsIF(char* buffer, int size, int index);
ZARVET_EXPORT int GetInkUsedFieldNameListCountIF();
ZARVET_EXPORT int GetInkUsedFieldNameIF(char* buffer, unsigned size, unsigned index);
ZARVET_EXPORT int GetInkCostFieldNameListCountIF();
ZARVET_EXPORT int GetInkCostFieldNameIF(char* buffer, unsigned size, unsigned index);
ZARVET_EXPORT void ReleaseInkDetailInfoIF(tagCCJOBCOST_DATA_t* record);
// The target's detail arrays are its own: ReleaseInkDetailInfoIF.
ZARVET_EXPORT int CopyJobCostDataIF(const tagCCJOBCOST_DATA_t* source, tagCCJOBCOST_DATA_t* target);

// ---- unit-cost and capability files ---------------------------------------------------------------

// An empty location writes the printer's own file Cost/<id without ':'> in the data folder; any
// other location is the exchange file's full path (followed by the name) and marks it as one.
ZARVET_EXPORT int UnitCostExportIF(const char* name, const char* location, tagCostCalcUnitCost_t* data);
// 0 read, 10 not a unit-cost exchange file, -1 otherwise. *out is freed with FreeUnitCostImport.
ZARVET_EXPORT int UnitCostImportIF(const char* name, const char* location, tagCostCalcUnitCostImport_t* out,
                                   int* inkCount, int* mediaCount, int* extraCount);
ZARVET_EXPORT void FreeUnitCostImport(tagCostCalcUnitCostImport_t* out, int extraCount);
ZARVET_EXPORT int CapsExportIF(const char* name, tagCostCalcPrinterCaps_t* caps);

// ---- job-log requests to the background task and job-log database operations ----------------------

// Asks the background task (found, or started for this one request) for the newest job logs of
// the printers: 0 every message acknowledged, -2 no settings or pipe names, other negatives a
// connection or message failure. Then RecvJobLogIF, once.
ZARVET_EXPORT int ReqJobLogIF(const tagPRINTER_INFO_t* printers, int count);
// Collects one result per printer and ends the conversation: 0 all succeeded, -2 a printer failed
// or a result was unreadable, -1 the pipe failed. *ipChanged (may be null): 1 when the last result
// said a printer's address changed.
ZARVET_EXPORT int RecvJobLogIF(int* ipChanged);
// The printers of the last request without a successful result: their count (0: none, *list
// untouched), -1 for a null pointer. *list is freed with ReleaseFailedPrintersToGetJobLogIF.
ZARVET_EXPORT int GetFailedPrintersToGetJobLogIF(char*** list);
ZARVET_EXPORT void ReleaseFailedPrintersToGetJobLogIF(char*** list, int count);
// 0, -1 when the database cannot be opened, else the driver's code (5200: cancelled).
ZARVET_EXPORT int ReqJobLogImportIF(const char* importFilePath, const tagJOBLOGDB_CALLBACK_t* callback);
ZARVET_EXPORT int ReqJobLogExportIF(const char* exportFilePath, const char* printerId, const tagJOBLOGDB_TERM_t* term,
                                    const tagJOBLOGDB_CALLBACK_t* callback);
ZARVET_EXPORT int ReqJobLogDeleteIF(const char* printerId, const tagJOBLOGDB_TERM_t* term,
                                    const tagJOBLOGDB_CALLBACK_t* callback);
// Also 5100 when another move holds the move lock, and -1 when the background task was not ended
// or the database setting file could not be rewritten (the core then uses the new folder).
ZARVET_EXPORT int ReqJobLogMoveIF(const char* newDatabaseFolder, const tagJOBLOGDB_CALLBACK_t* callback);

}  // extern "C"

// Exported under its C++ name only, so a lookup by the plain name finds nothing.
__attribute__((visibility("default"))) void CC_SetSystemCommonFilePath(const char* folder);

// The CSV exports of priced jobs and the cost totals.
#include "zarvetCoreCostCsvIF.h"
