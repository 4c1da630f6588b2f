// The settings exports (CC_): each takes the settings manager from the core's CCostCalc and
// forwards the call.
#include <climits>
#include <cstdlib>

#include "CostCalc.h"
#include "MacUtility.h"
#include "ViewSettingManager.h"
#include "zarvetCoreIF.h"

namespace {

// Fetched through the singleton on each call and not cached here. The helpers below dereference
// the result directly, so the core must have its settings manager by then.
CViewSettingManager* Manager() { return CCostCalc::GetInstance()->GetViewSettingManager(); }
CUserSettings& User() { return Manager()->User(); }
CBaseSettings& Base() { return Manager()->Base(); }
CSystemCommonSettings& System() { return Manager()->System(); }

// The whole value, or the empty text when it does not fit.
void CopyOut(char* destination, int size, const std::string& value) {
  // The size is checked while it is still signed: a negative one would turn into a huge size_t in
  // the cast. With a null buffer or no room nothing is written, not even a terminator.
  if (destination && size > 0) strcpy_s(destination, static_cast<size_t>(size), value.c_str());
}

// Building a std::string from a null pointer is undefined, so null is turned into the empty text.
// For the setters below, null and "" therefore mean the same.
std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

ZARVET_EXPORT bool CC_InitInstance() { return Manager()->Initialize(); }
// Five flags of one type stand in a row, so a swapped pair would still compile; the order must
// stay the same in the callers and in Initialize2ndED.
ZARVET_EXPORT bool CC_InitInstance2ndEDIF(bool base, bool system, bool db, bool user, bool language) {
  return Manager()->Initialize2ndED(base, system, db, user, language);
}
ZARVET_EXPORT bool CC_ExitInstance() { return Manager()->Uninitialize(); }
ZARVET_EXPORT int CC_ReadUserSettingIF() { return User().ImportFile(); }
// The explicit std::string picks the ImportFile overload that takes a path. A null path is refused
// with -1, so it cannot pass for the call without a path that CC_ReadUserSettingIF makes.
ZARVET_EXPORT int CC_ImportFileIF(const char* path) { return path ? User().ImportFile(std::string(path)) : -1; }
// A null path is not refused here as it is on import; ExportFile receives it as an empty text.
ZARVET_EXPORT int CC_ExportFileIF(const char* path) { return User().ExportFile(Text(path)); }

// The setter takes an index but the getter below returns text, so a value read back cannot be
// handed to the setter as it is.
ZARVET_EXPORT int CC_SetAggregationPeriodIF(int index) { return User().SetAggregationPeriod(index); }
ZARVET_EXPORT void CC_GetAggregationPeriodIF(char* destination, int size) {
  CopyOut(destination, size, User().GetAggregationPeriod());
}
ZARVET_EXPORT void CC_GetAggregationPeriodFlgIF(char* destination, int size) {
  CopyOut(destination, size, User().GetAggregationPeriodFlg());
}
ZARVET_EXPORT int CC_SetAggregationStartIF(int start) { return User().SetAggregationStart(start); }
ZARVET_EXPORT int CC_GetAggregationStartIF() { return User().GetAggregationStart(); }
ZARVET_EXPORT int CC_SetJobLogErrorNotifyIF(bool notify) { return User().SetJobLogErrorNotify(notify); }
ZARVET_EXPORT bool CC_GetJobLogErrorNotifyIF() { return User().GetJobLogErrorNotify(); }
ZARVET_EXPORT int CC_SetJobCostCountIF(int count) { return User().SetJobCostCount(count); }
ZARVET_EXPORT int CC_GetJobCostCountIF() { return User().GetJobCostCount(); }
ZARVET_EXPORT int CC_SetJobCostIF(const tagJOBCOST_VIEWDATA_t* column) { return User().SetJobCost(column); }
ZARVET_EXPORT int CC_GetJobCostIF(int id, tagJOBCOST_VIEWDATA_t* column) { return User().GetJobCost(id, column); }
ZARVET_EXPORT int CC_GetJobCostColumnCountIF() { return User().GetJobCostColumnCount(); }

// Each use makes a pair of exports: Language becomes CC_SetLanguageIF and CC_GetLanguageIF, which
// call SetLanguage and GetLanguage of the user settings. The argument is thus part of the exported
// names, and changing it breaks callers that bind by name.
#define CORE_TEXT_SETTING(Name)                                                                      \
  ZARVET_EXPORT int CC_Set##Name##IF(const char* text) { return User().Set##Name(Text(text)); }      \
  ZARVET_EXPORT void CC_Get##Name##IF(char* destination, int size) {                                 \
    CopyOut(destination, size, User().Get##Name());                                                  \
  }
// The macro ends with a function body, so the uses take no semicolon.
CORE_TEXT_SETTING(Language)
CORE_TEXT_SETTING(Date)
CORE_TEXT_SETTING(Currency)
CORE_TEXT_SETTING(Separator)
CORE_TEXT_SETTING(DecimalpointMark)
CORE_TEXT_SETTING(PaperWidth)
CORE_TEXT_SETTING(PaperLength)
CORE_TEXT_SETTING(Area)
CORE_TEXT_SETTING(InkUnit)
#undef CORE_TEXT_SETTING

ZARVET_EXPORT void CC_SetPrinterFilterIF(FILTERING_TYPE type, const tagBASIC_FILTER_t* entries, unsigned count) {
  // The type picks the filter set and CopyBasicFilters turns the C array into the list that the
  // set stores. The owner filters take the same route.
  User().GetFilter(type).SetPrinterFilters(CViewSettingManager::CopyBasicFilters(entries, count));
}
ZARVET_EXPORT void CC_GetPrinterFilterIF(FILTERING_TYPE type, tagBASIC_FILTER_t** entries, unsigned* count) {
  CViewSettingManager::GetBasicFilters(User().GetFilter(type).GetPrinterFilters(), entries, count);
}
ZARVET_EXPORT void CC_SetSpanDateFilterIF(FILTERING_TYPE type, const tagSPAN_FILTER_t* entries, unsigned count) {
  // Span filters, like the section filters further down, go through the manager and not directly
  // to the filter set.
  Manager()->SetSpanFilters(type, entries, count);
}
ZARVET_EXPORT void CC_GetSpanDateFilterIF(FILTERING_TYPE type, tagSPAN_FILTER_t** entries, unsigned* count) {
  Manager()->GetSpanDateFilters(type, entries, count);
}
ZARVET_EXPORT void CC_SetOwnerFilterIF(FILTERING_TYPE type, const tagBASIC_FILTER_t* entries, unsigned count) {
  User().GetFilter(type).SetOwnerFilters(CViewSettingManager::CopyBasicFilters(entries, count));
}
ZARVET_EXPORT void CC_GetOwnerFilterIF(FILTERING_TYPE type, tagBASIC_FILTER_t** entries, unsigned* count) {
  CViewSettingManager::GetBasicFilters(User().GetFilter(type).GetOwnerFilters(), entries, count);
}
ZARVET_EXPORT void CC_SetSectionFilterIF(FILTERING_TYPE type, OTHER_FILTER_TYPE other,
                                         const tagBASIC_FILTER_t* entries, unsigned count) {
  // Two selectors are needed: the type picks the filter set and the other type picks the list
  // inside it. Which of these lists is selected is kept separately, through
  // CC_SetSelectedOtherFilterTypeIF.
  Manager()->SetOtherFilters(type, other, entries, count);
}
ZARVET_EXPORT void CC_GetSectionFilterIF(FILTERING_TYPE type, OTHER_FILTER_TYPE other, tagBASIC_FILTER_t** entries,
                                         unsigned* count) {
  Manager()->GetOtherFilters(type, other, entries, count);
}
ZARVET_EXPORT OTHER_FILTER_TYPE CC_GetSelectedOtherFilterTypeIF(FILTERING_TYPE type) {
  return User().GetFilter(type).GetOtherFilterType();
}
ZARVET_EXPORT void CC_SetSelectedOtherFilterTypeIF(FILTERING_TYPE type, OTHER_FILTER_TYPE other) {
  User().GetFilter(type).SetOtherFilterType(other);
}
// Uses free, so a block handed in must come from malloc or calloc, not from new[]. Null is
// allowed.
ZARVET_EXPORT void CC_FreeBasicFilterIF(tagBASIC_FILTER_t* entries) { std::free(entries); }
ZARVET_EXPORT void CC_FreeSpanFilterIF(tagSPAN_FILTER_t* entries) { std::free(entries); }
// Takes the address of the caller's pointer but does not clear it, so the caller must drop the
// pointer and not release it twice. Only the one block is freed, nothing that it might point to.
ZARVET_EXPORT void CC_ReleaseMapDataIF(void** block) {
  if (block && *block) std::free(*block);
}
ZARVET_EXPORT void CC_ReleaseVectorDataIF(void** block) {
  if (block && *block) std::free(*block);
}

void CC_SetSystemCommonFilePath(const char* folder) { Base().SetSystemCommonFilePath(Text(folder)); }
ZARVET_EXPORT void CC_GetSystemCommonFilePathIF(char* destination, int size) {
  CopyOut(destination, size, Base().GetSystemCommonFilePath());
}

ZARVET_EXPORT void CC_SetSconpPath(const char* path) { Base().SetSconpPath(Text(path)); }
ZARVET_EXPORT void CC_SetRizaJobLogPath(const char* path) { Base().SetRizaJobLogPath(Text(path)); }
ZARVET_EXPORT void CC_SetRizaMediaPath(const char* path) { Base().SetRizaMediaPath(Text(path)); }
ZARVET_EXPORT void CC_SetXMLParserPath(const char* path) { Base().SetXMLParserPath(Text(path)); }
ZARVET_EXPORT void CC_SetAdmUtilPath(const char* path) { Base().SetAdmUtilPath(Text(path)); }

// The value is an expression placed into the function body, so it is evaluated at each call and
// gives the current setting. It is evaluated even if the buffer turns out to be null, since
// CopyOut checks that afterwards.
#define CORE_COPY_OUT(Export, value) \
  ZARVET_EXPORT void Export(char* destination, int size) { CopyOut(destination, size, (value)); }
// The export name is written out in full because it does not show where a value lives: these come
// from the base settings, later ones from the system settings, and CC_GetFolderPathIF from the
// database settings.
CORE_COPY_OUT(CC_GetSconpPathIF, Base().GetSconpPath())
CORE_COPY_OUT(CC_GetRizaJobLogPathIF, Base().GetRizaJobLogPath())
CORE_COPY_OUT(CC_GetRizaMediaPathIF, Base().GetRizaMediaPath())
CORE_COPY_OUT(CC_GetXMLParserPathIF, Base().GetXMLParserPath())
CORE_COPY_OUT(CC_GetAdmUtilPathIF, Base().GetAdmUtilPath())
CORE_COPY_OUT(CC_GetInstallPathIF, Base().GetInstallPath())
CORE_COPY_OUT(CC_GetRizaDevicePathIF, Base().GetRizaDevicePath())
CORE_COPY_OUT(CC_GetJobLogDBDriverPathIF, Base().GetJobLogDBDriverPath())
CORE_COPY_OUT(CC_GetAppLoggerPathIF, Base().GetAppLoggerPath())
CORE_COPY_OUT(CC_GetActionLogFilePathIF, System().GetActionLogFilePath())
CORE_COPY_OUT(CC_GetActionLogLevelIF, System().GetActionLogLevel())
CORE_COPY_OUT(CC_GetPrinterListFilePathIF, System().GetPrinterListFilePath())
CORE_COPY_OUT(CC_GetPrinterCapsFolderPathIF, System().GetPrinterCapsFolderPath())
CORE_COPY_OUT(CC_GetDBSettingFilePathIF, System().GetDBSettingFilePath())
CORE_COPY_OUT(CC_GetStoreLogFilePathIF, System().GetStoreLogFilePath())
CORE_COPY_OUT(CC_GetStoreLogLevelIF, System().GetStoreLogLevel())
CORE_COPY_OUT(CC_GetLastGetLogFolderPathIF, System().GetLastGetLogFolderPath())
CORE_COPY_OUT(CC_GetUnitCostFilePathIF, System().GetUnitCostFilePath())
CORE_COPY_OUT(CC_GetUserSettingFilePathIF, System().GetUserSettingFilePath())
CORE_COPY_OUT(CC_GetFolderPathIF, Manager()->DB().GetFolderPath())
#undef CORE_COPY_OUT

// The background programs' paths come from the plug-in path table; these stay for the binding.
ZARVET_EXPORT void CC_SetBNTPath() {}
ZARVET_EXPORT void CC_SetDetchPath() {}
// The buffer is left untouched, so a caller that reads it must have put a terminator there first.
ZARVET_EXPORT void CC_GetBNTPathIF(char* /*destination*/, int /*size*/) {}
ZARVET_EXPORT void CC_GetDetchPathIF(char* /*destination*/, int /*size*/) {}

ZARVET_EXPORT void CC_GetDataFolderBasePathIF(int kind, char* destination, int size) {
  // The null check comes first so that no path is worked out for nothing. The lookup is static and
  // needs no settings manager.
  if (destination) CopyOut(destination, size, CBaseSettings::GetDataFolderBasePath(kind));
}
ZARVET_EXPORT int CC_GetJoblogErrorCheckintervalIF() { return System().GetJoblogErrorCheckinterval(); }
ZARVET_EXPORT void CC_SetFolderPathIF(const char* folder) { Manager()->DB().SetFolderPath(Text(folder)); }
ZARVET_EXPORT int CC_GetVolumeLimitIF() {
  uint64_t limit = Manager()->DB().GetVolumeLimit();
  // The limit is 64 bits wide but the export returns an int, so larger values are held at INT_MAX:
  // 3000000000 comes back as 2147483647, where a plain cast would usually give a negative number.
  return limit > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(limit);
}
