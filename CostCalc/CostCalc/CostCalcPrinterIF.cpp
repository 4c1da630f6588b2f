// Exports of the printer manager: printer list, capabilities, unit costs, usage and help. Each
// is a shell over one operation of the manager; the release functions do not build it.
#include <cstdlib>

#include "CostCalcPrinter.h"
#include "zarvetCoreIF.h"

namespace {
// Every export that needs the manager fetches it here. The pointer is not checked, so the instance
// must exist or be creatable whenever an export is called.
CCostCalcPrinter& Manager() { return *GetCostCalcPrinterInstance(); }
// A bool that crossed as an int: its low byte.
bool LowByte(int value) { return (value & 0xFF) != 0; }
}  // namespace

// ---- printer list ---------------------------------------------------------------------------------

ZARVET_EXPORT int GetLoadErrorIndexIF() { return Manager().GetLoadErrorIndex(); }
// Only the low 16 bits are kept: 66569 (0x10409) becomes 1033 (0x0409). Set the language before
// GetPrinterCapsIF, which reads its media lists in the current one.
ZARVET_EXPORT void SetNowLangIdIF(int languageId) { Manager().SetNowLangId(static_cast<uint16_t>(languageId)); }
ZARVET_EXPORT long AddPrinterIF(tagPRINTER_ADD_INFO_t* info) { return Manager().AddPrinter(info); }
ZARVET_EXPORT long DeletePrinterIF(const char* id) { return Manager().DelPrinter(id); }
ZARVET_EXPORT long ClearPrinterIF() { return Manager().ClearPrinter(); }
// The list in out belongs to the caller and goes back through ReleasePrinterListIF.
ZARVET_EXPORT int GetPrinterListIF(int kind, tagPRINTER_INFO_t** out) { return Manager().GetPrinterList(kind, out); }

// Takes the address of the caller's pointer so that it can be set to null, which makes a second
// call harmless. One free releases the whole list.
ZARVET_EXPORT void ReleasePrinterListIF(tagPRINTER_INFO_t** list) {
  if (!list) return;
  std::free(*list);
  *list = nullptr;
}

ZARVET_EXPORT void SetFilterPrinterIdIF(const char* id) { Manager().SetFilterPrinterId(id); }
// Empties only the filter ids; the managed list itself is untouched.
ZARVET_EXPORT void ClearFilterPrinterIdIF() { Manager().ClearFilterPrinterId(); }

// Only the low byte of spoolGet counts: 1 is true, but 256 (0x100) is false.
ZARVET_EXPORT long SetDetailIF(const char* id, const char* name, int spoolGet, const char* password) {
  return Manager().SetDetail(id, name, LowByte(spoolGet), password);
}

// The flag comes back through a bool pointer, so the caller must not expect a whole int to be
// written, although SetDetailIF takes its flag as an int. Each text buffer has its own size.
ZARVET_EXPORT long GetDetailIF(const char* id, char* name, bool* cycleAcquisition, char* password, int nameSize,
                               int passwordSize) {
  return Manager().GetDetail(id, name, cycleAcquisition, password, nameSize, passwordSize);
}

// The answer is a plain bool, not the 0 or -1 used by several neighbours.
ZARVET_EXPORT bool CheckUnSupportIF(char* id) { return Manager().CheckUnSpport(id); }
// A null text is no services.
ZARVET_EXPORT bool PrinterSupportCheckIF(const char* services) {
  // The check is static and needs no instance; this call only makes sure that the manager is
  // built, with its plug-in loading, as for the other exports that are not releases.
  Manager();
  return CCostCalcPrinter::PrinterSupportCheck(services ? services : "");
}
ZARVET_EXPORT long UpdatePrinterListModifyTimeIF() { return Manager().UpdatePrinterListModifyTime(); }
// Here 1 is the positive answer, whereas ReLoadPrinterListIF reports success as 0.
ZARVET_EXPORT long CheckFileIF() { return Manager().CheckFile() ? 1 : 0; }

ZARVET_EXPORT void GetUnknownJobLogViewingIF(void* buffer, int size) {
  // A negative size must stop here, because the cast below would turn it into a huge one. This
  // return comes before the manager is fetched.
  if (!buffer || size <= 0) return;
  strcpy_s(static_cast<char*>(buffer), static_cast<size_t>(size), Manager().GetUnknownJobLogViewing().c_str());
}

ZARVET_EXPORT bool GetTrackingNameIF(const char* text, unsigned value, char* buffer, unsigned size) {
  return Manager().GetTrackingName(text, value, buffer, size);
}

// A null text is an empty one.
ZARVET_EXPORT int ReLoadPrinterListIF() { return Manager().ReLoadPrinterList() ? 0 : -1; }
// The final false asks for a full import; ReLoadPrinterListIF is the way to a reload. The cost
// folder may be null, which selects the default one.
ZARVET_EXPORT unsigned PrinterImportIF(const char* languageKey, const char* costFolder) {
  return Manager().PrinterImport(languageKey ? languageKey : "", costFolder, false);
}
// Fills the import list, not the managed one. DeleteImportPrinterIF then removes single printers
// from it.
ZARVET_EXPORT int PrinterImportUserIF(const char* path, const char* languageKey) {
  return Manager().PrinterImportUser(path, languageKey);
}
// The path chooses the kind of export: a null one writes the shared file, any other the user's
// file, which leaves out USB printers and passwords.
ZARVET_EXPORT int PrinterExportIF(const char* path, const char* languageKey) {
  return Manager().PrinterExport(path, languageKey);
}
// The manager takes string references, and a std::string must not be built from null, so null
// becomes empty. An empty path compares with the shared file.
ZARVET_EXPORT int CompPrinterDatasIF(const char* languageKey, const char* path) {
  return Manager().CompPrinterDatas(languageKey ? languageKey : "", path ? path : "");
}
// The ids pile up and limit every later export, so call ClearExportPrinterIdIF before an export
// that should cover all printers.
ZARVET_EXPORT void AddExportPrinterIdIF(char* id) { Manager().AddExportPrinterId(id); }
ZARVET_EXPORT void ClearExportPrinterIdIF() { Manager().ClearExportPrinterId(); }
// A null id is a command of its own: it empties the import list.
ZARVET_EXPORT int DeleteImportPrinterIF(const char* id) { return Manager().DeleteImportPrinter(id) ? 0 : -1; }

// ---- capabilities -----------------------------------------------------------------------------------

ZARVET_EXPORT int GetPrinterCapsIF(const char* id, tagPRINTER_CAPS_t* caps, int* inkCount, int* mediaTypeCount,
                                   int* mediaSizeCount) {
  // Besides filling caps, this stores the media type names that GetCapsMediaTypePaperNameListIF
  // hands out. Give the arrays back through ReleasePrinterCapsIF, also when the result is -1.
  return Manager().GetPrinterCaps(id, caps, inkCount, mediaTypeCount, mediaSizeCount);
}
ZARVET_EXPORT void ReleasePrinterCapsIF(tagPRINTER_CAPS_t* caps) { CCostCalcPrinter::ReleasePrinterCaps(caps); }
// Call this before reading the capabilities of a new set of printers; otherwise the name list
// still holds printers read earlier.
ZARVET_EXPORT void ClearCapsMediaTypePaperNameInfoIF() { Manager().ClearCapsMediaTypePaperNameInfo(); }
// Covers the printers whose names were stored since the last clear, so read their capabilities
// first. The list goes back through ReleaseCapsMediaTypePaperNameListIF.
ZARVET_EXPORT bool GetCapsMediaTypePaperNameListIF(CAPS_MEDIATYPE_PAPER_NAME_LIST* list) {
  return Manager().GetCapsMediaTypePaperNameList(list);
}
ZARVET_EXPORT void ReleaseCapsMediaTypePaperNameListIF(CAPS_MEDIATYPE_PAPER_NAME_LIST* list) {
  CCostCalcPrinter::ReleaseCapsMediaTypePaperNameList(list);
}
// On -1 the value is left unwritten, so the caller must check the result before using it.
ZARVET_EXPORT int GetPrinterDefaultFieldDisclosureIF(const char* id, unsigned* value) {
  return Manager().GetPrinterDefaultFieldDisclosure(id, value);
}
// -1 for an unregistered printer, a null media type id or a null names pointer.
ZARVET_EXPORT int GetCapsPaperTypeLangNameListIF(const char* id, const char* mediaTypeId, tagMEDIA_NAMES_t* names) {
  return Manager().GetCapsPaperTypeLangNameList(id, mediaTypeId, names);
}
// True does not promise names: an unregistered printer gives true with count 0. Each name fills a
// 256-byte slot.
ZARVET_EXPORT bool GetRollPaperSizeNameListIF(const char* id, tagCCVector_t* list) {
  return Manager().GetRollPaperSizeNameList(id, list);
}
ZARVET_EXPORT bool GetNormPaperSizeNameListIF(const char* id, tagCCVector_t* list) {
  return Manager().GetNormPaperSizeNameList(id, list);
}
// Roll and normal lists have the same layout, so this and the next export do the same work.
ZARVET_EXPORT void ReleaseRollPaperSizeNameListIF(tagCCVector_t* list) { CCostCalcPrinter::ReleaseSizeNameList(list); }
ZARVET_EXPORT void ReleaseNormPaperSizeNameListIF(tagCCVector_t* list) { CCostCalcPrinter::ReleaseSizeNameList(list); }

// ---- device information ---------------------------------------------------------------------------

ZARVET_EXPORT void GetDeviceInfoIF(int connectionType, char* address, tagCCVector_t* macList,
                                   tagCCVector_t* serviceList, char* serviceText, int serviceTextSize,
                                   unsigned locationId, int nicIndex, unsigned* macResult, unsigned* serviceResult) {
  // nicIndex is signed here and unsigned in the manager, so -1 arrives as 4294967295. The blocks
  // in macList and serviceList belong to the caller afterwards.
  Manager().GetDeviceInfo(connectionType, address, macList, serviceList, serviceText, serviceTextSize, locationId,
                          static_cast<uint32_t>(nicIndex), macResult, serviceResult);
}
// Comes before FindPrinterIF, which takes its parameters from here. A search that is already
// running keeps its own copy and is not affected.
ZARVET_EXPORT void SetSearchInfoIF(int kind, const char* address, int notifyEach, unsigned interval,
                                   const char* communityName) {
  Manager().SetSearchInfo(kind, address, notifyEach, interval, communityName);
}
// The callbacks belong to this one search, so a later call with others does not redirect its
// reports.
ZARVET_EXPORT int FindPrinterIF(PRINTER_SEARCH_END_CALLBACK end, PRINTER_SEARCH_RESULT_CALLBACK result) {
  return Manager().FindPrinter(end, result);
}
ZARVET_EXPORT long FindPrinterStopIF() { return Manager().FindPrinterStop(); }
// Blocks the calling thread for up to kSearchWaitMs, 600000 ms or ten minutes. -1 means that a
// search was still running after that time.
ZARVET_EXPORT int WaitForPrinterSearchEnds() { return Manager().MonitoringFindPrinter(); }
// A result of 0 or more is a row count and a negative one an error, so test the sign before using
// it as a loop limit. The rows go back through ReleaseAccumulatedInfoIF.
ZARVET_EXPORT int GetAccumulatedInfoIF(const char* address, const char* connectionType, tagPRINTER_USED_t** rows,
                                       uint64_t* totalSheets, uint64_t* totalInk, uint64_t* totalArea,
                                       unsigned locationId, int nicIndex) {
  return Manager().GetAccumulatedInfo(address, connectionType, rows, totalSheets, totalInk, totalArea, locationId,
                                      static_cast<uint32_t>(nicIndex));
}
ZARVET_EXPORT void ReleaseAccumulatedInfoIF(tagPRINTER_USED_t** rows) {
  if (!rows) return;
  std::free(*rows);
  *rows = nullptr;
}
// 0 is not a general success code here: everything except -1 is the plug-in's verdict.
ZARVET_EXPORT int CheckPasswordIF(tagPRINTER_CONNECTION_INFO_t* connection, const char* password) {
  return Manager().CheckPassword(connection, password);
}

// ---- status refresh and used amounts ----------------------------------------------------------------

ZARVET_EXPORT int GetPPSStatusInfoIF() { return Manager().GetPPSStatusInfo(); }
// A null id names no registered printer.
ZARVET_EXPORT int GetPPSStatusInfoWithPrinterIdIF(const char* id) {
  // Fetched before the id is tested, so even a call with a null id builds the manager.
  CCostCalcPrinter& manager = Manager();
  // A std::string must not be built from null; -3 is the code for a printer that is not
  // registered.
  return id ? manager.GetPPSStatusInfoWithPrinterId(id) : -3;
}
// media and inks are two separate arrays and each needs its own release. Their row type is that of
// ReleaseAccumulatedInfoIF, which frees either one.
ZARVET_EXPORT int GetPrinterTotalUsedIF(char* id, tagPRINTER_USED_t** media, tagPRINTER_USED_t** inks,
                                        int* mediaCount, int* inkCount) {
  return Manager().GetPrinterTotalUsed(id, media, inks, mediaCount, inkCount);
}

// ---- unit costs -------------------------------------------------------------------------------------

ZARVET_EXPORT int GetPrinterCostIF(const char* id, tagUNIT_COST_t* cost, int* inkCount, int* paperCount,
                                   int* otherCount) {
  // The arrays inside cost go back through ReleasePrinterCostIF, not through the release for
  // capabilities.
  return Manager().GetPrinterUnitCost(id, cost, inkCount, paperCount, otherCount);
}
ZARVET_EXPORT void ReleasePrinterCostIF(tagUNIT_COST_t* cost) { CCostCalcPrinter::ReleasePrinterCost(cost); }
ZARVET_EXPORT int GetInkCostUnitIF(const char* id, const char* color, tagINK_UNIT_COST_DATA_t* data) {
  return Manager().GetInkCostUnit(id, color, data);
}
ZARVET_EXPORT int GetPaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                                     tagPAPER_UNIT_COST_DATA_t* data) {
  return Manager().GetPaperCostUnit(id, mediaSizeId, mediaTypeId, data);
}
ZARVET_EXPORT int GetEtcCostUnitIF(const char* id, const char* name, tagETC_UNIT_COST_DATA_t* data,
                                   tagMEDIA_NAMES_t* names) {
  return Manager().GetEtcCostUnit(id, name, data, names);
}
ZARVET_EXPORT long AddInkCostUnitIF(const char* id, int64_t used, const char* color, int64_t tankSize, int64_t cost,
                                    int fix) {
  // 0 is also returned when the model refused the change, so read the price back with
  // GetInkCostUnitIF if the outcome matters.
  return Manager().AddInkCostUnit(id, used, color, tankSize, cost, LowByte(fix));
}
ZARVET_EXPORT long EditInkCostUnitIF(const char* id, int64_t used, const char* color, int64_t tankSize,
                                     int64_t cost, int fix) {
  return Manager().EditInkCostUnit(id, used, color, tankSize, cost, LowByte(fix));
}
ZARVET_EXPORT long DeleteInkCostUnitIF(const char* id, const char* color) {
  return Manager().DeleteInkCostUnit(id, color);
}

// Papers added through the interface carry no media names.
ZARVET_EXPORT long AddPaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                                      int64_t width, int64_t length, int64_t used, int64_t needNumber, int64_t cost,
                                      int fix) {
  // Value-initialised, so all name slots are empty. It lives on the stack and is valid only during
  // the call.
  const tagMEDIA_NAMES_t noNames{};
  return Manager().AddPaperCostUnit(id, mediaSizeId, mediaTypeId, &noNames, width, length, used, needNumber, cost,
                                    LowByte(fix));
}
ZARVET_EXPORT long EditPaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                                       int64_t width, int64_t length, int64_t used, int64_t needNumber, int64_t cost,
                                       int fix) {
  // An edit has no names parameter either and passes the same empty slots as an add.
  const tagMEDIA_NAMES_t noNames{};
  return Manager().EditPaperCostUnit(id, mediaSizeId, mediaTypeId, &noNames, width, length, used, needNumber, cost,
                                     LowByte(fix));
}
// A paper price is identified by size and type together, so both ids are needed.
ZARVET_EXPORT long DeletePaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId) {
  return Manager().DeletePaperCostUnit(id, mediaSizeId, mediaTypeId);
}
// Unlike papers, these costs take their names from the caller.
ZARVET_EXPORT long AddEtcCostUnitIF(const char* id, tagMEDIA_NAMES_t* names, int64_t cost, const char* addUp) {
  return Manager().AddEtcCostUnit(id, names, cost, addUp);
}
ZARVET_EXPORT long EditEtcCostUnitIF(const char* id, tagMEDIA_NAMES_t* names, int64_t cost, const char* addUp) {
  return Manager().EditEtcCostUnit(id, names, cost, addUp);
}
// One name is enough here, whereas adding and editing take the whole set of language names.
ZARVET_EXPORT long DeleteEtcCostUnitIF(const char* id, const char* name) {
  return Manager().DeleteEtcCostUnit(id, name);
}
// This and the two exports below return nothing, so the caller does not learn that an id was not
// registered.
ZARVET_EXPORT void ClearAllCostDatasIF(const char* id) { Manager().ClearAllCostDatas(id); }
ZARVET_EXPORT void RestoreAllCostDatasIF(const char* id) { Manager().RestoreAllCostDatas(id); }
ZARVET_EXPORT void CommitAllCostDatasIF(const char* id) { Manager().CommitAllCostDatas(id); }
ZARVET_EXPORT long CopyUnitCostIF(const char* sourceId, char** targetIds, int targetCount, int ink, int paper,
                                  int other) {
  // Each of the three flags is cut to its low byte on its own, so 256 switches that part off.
  return Manager().CopyUnitCost(sourceId, targetIds, targetCount, LowByte(ink), LowByte(paper), LowByte(other));
}

// ---- usage information and help -----------------------------------------------------------------------

ZARVET_EXPORT long AdmUtil_InitializeIF(void** handle, const char* appName, const char* version,
                                        const char** counterNames, unsigned counterCount, const char** stringNames,
                                        unsigned stringCount) {
  // The handle written here is passed by value to the counting and text exports, and by address to
  // AdmUtil_TerminateIF. Each count must match the length of the name array before it.
  return Manager().AdmUtil_Initialize(handle, appName, version, counterNames, counterCount, stringNames, stringCount);
}
ZARVET_EXPORT long AdmUtil_TerminateIF(void** handle) { return Manager().AdmUtil_Terminate(handle); }
ZARVET_EXPORT long AdmUtil_CountUpIF(void* handle, const char* name) { return Manager().AdmUtil_CountUp(handle, name); }
ZARVET_EXPORT long AdmUtil_SetStringIF(void* handle, const char* name, char* value) {
  return Manager().AdmUtil_SetString(handle, name, value);
}
ZARVET_EXPORT long AdmUtil_SetCountIF(void* handle, const char* name, unsigned value) {
  return Manager().AdmUtil_SetCount(handle, name, value);
}
// Does not load the plug-in itself, so another usage call has to have done so first;
// AdmUtil_SetCountIF has no such condition.
ZARVET_EXPORT long AdmUtil_SetCountExIF(void* handle, const char* name, unsigned value, unsigned maximum,
                                        unsigned unused) {
  return Manager().AdmUtil_SetCountEx(handle, name, value, maximum, unused);
}

// Besides answering the caller, this refreshes the manager's own map from language id to short
// code, which puts printer names into their language slots. With a null codes pointer that map
// stays as it was, even if the query succeeds.
ZARVET_EXPORT int AdmUtil_GetSupportedLanguagesIF(tagCCMap_t* codes, tagCCMap_t* names, tagCCMap_t* localizations) {
  CCostCalcPrinter& manager = Manager();
  int rc = manager.AdmUtil_GetSupportedLanguages(codes, names, localizations);
  // A failed query wrote nothing into the caller's map, so the language map is only emptied.
  if (codes) manager.SetLanguageMap(rc == 0 ? *codes : tagCCMap_t{});
  return rc;
}

// 1 is the success value, and 0 already means that the plug-in failed. The language id is cut to
// 16 bits as in SetNowLangIdIF.
ZARVET_EXPORT int ShowHelpIF(int languageId, void* context) {
  return Manager().ShowHelp(static_cast<uint16_t>(languageId), context);
}

ZARVET_EXPORT void GetVersionDataIF(void* buffer, int size) {
  if (!buffer) return;
  // The version text is static, so this call only makes sure that the manager is built. A null
  // buffer returns before it, while a size of 0 or less still gets here and just writes nothing.
  Manager();
  if (size > 0) strcpy_s(static_cast<char*>(buffer), static_cast<size_t>(size), CCostCalcPrinter::GetVersionData().c_str());
}
