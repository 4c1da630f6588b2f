// Interface of the core plug-in zarvetCore, shared by the core and the application that binds its
// exports by name. Records that cross the boundary are laid out here and checked below; beside
// every export that hands out memory stands the one that frees it.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // extern "C"

// Exported under its C++ name only, so a lookup by the plain name finds nothing.
__attribute__((visibility("default"))) void CC_SetSystemCommonFilePath(const char* folder);
