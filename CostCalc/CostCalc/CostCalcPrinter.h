// The core's printer manager: the registered printers with their capabilities and unit costs,
// the printers read for import, the printer plug-ins it loaded, the retry settings of the system
// settings file, the current language and the gateway to the usage-information plug-in. One
// instance per loaded core (GetCostCalcPrinterInstance); it takes no lock, so its callers use it
// from one thread at a time.
//
// A printer id that is not registered is never added by a lookup: reads give empty results and
// changes do nothing.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CCapsPaperNameUtility.h"
#include "MacUtility.h"
#include "PDDevice.h"
#include "PDDiscovery.h"
#include "PrinterData.h"
#include "rizaCounter.h"
#include "rizaJoblog.h"
#include "rizaMedia.h"
#include "rizaPrint.h"
#include "molvinadmutil.h"
#include "zarvetCoreIF.h"

class CCommonPrinterInfo;
class CCommonXmlPxd;

// The retry settings of the system settings file; 0 when not read.
struct PrinterRetrySettings {
  int usbRetryCount = 0;       // "UsbRetryCount"
  int usbRetryInterval = 0;    // "UsbRetryInterval"
  int netRetryCount = 0;       // "CommuRetryCount"
  int netRetryInterval = 0;    // "CommuRetryInterval"
  int checkInterval = 0;       // "CheckCMSInterval": interval of a registered printer
  int cancelInterval = 0;      // "CancelInterval"
  int searchTimeOut = 0;       // "SearchTimeOut"
  int searchTtl = 0;           // "SearchTTL"
};

// The functions bound from the printer plug-ins once all of them loaded; a name a plug-in does not
// export stays null. The IP-tracking plug-in is never loaded, so its four stay null.
struct PrinterPlugInFunctions {
  RIZAJOBLOG_TESTAUTHENTICATION testAuthentication = nullptr;                // job log
  RIZAJOBLOG_GETDEFAULTFIELDDISCLOSURE getDefaultFieldDisclosure = nullptr;  // job log
  PD_SEARCHPRINTER searchPrinter = nullptr;                                  // discovery
  PD_GETMACADDRESS getMacAddress = nullptr;                                  // device
  PD_RELEASEMACADDRESS releaseMacAddress = nullptr;
  PD_QUERYSUPPORTSERVICE querySupportService = nullptr;
  PD_RELEASESUPPORTSERVICE releaseSupportService = nullptr;
  PD_GETDEVICEID getDeviceId = nullptr;
  decltype(&PPGetStatusInfo) getStatusInfo = nullptr;  // print
  decltype(&PPReleaseStatusInfo) releaseStatusInfo = nullptr;
  decltype(&PPGetCapabilityInfo) getCapabilityInfo = nullptr;
  decltype(&PPReleaseCapabilityInfo) releaseCapabilityInfo = nullptr;
  decltype(&ReceivePopHeader) receivePopHeader = nullptr;  // media
  RIZAMEDIA_READPOPHEADERFILE readPopHeaderFile = nullptr;
  decltype(&ReceiveHMNFile) receiveHmnFile = nullptr;
  RIZAMEDIA_READHMNFILE readHmnFile = nullptr;
  RIZAMEDIA_RELEASEHMNDATA releaseHmnData = nullptr;
  RIZAMEDIA_RELEASEPOPHEADERDATA releasePopHeaderData = nullptr;
  decltype(&PCGetStatusInfo) pcGetStatusInfo = nullptr;  // counter
  decltype(&PCReleaseStatusInfo) pcReleaseStatusInfo = nullptr;
  int (*iptGetTrackingName)(const char*, uint32_t, char*, uint32_t) = nullptr;  // IP tracker
  void* (*iptInitialize)(const char*, const char*, int) = nullptr;
  void (*iptTerminate)(void*) = nullptr;
  uint32_t (*iptTrack)(void*, _tagRizaConfig*) = nullptr;
};

class CCostCalcPrinter final {
 public:
  using PrinterMap = std::map<std::string, CPrinterData>;

  // Loads the printer plug-ins in order and stops at the first that does not load.
  CCostCalcPrinter();
  ~CCostCalcPrinter();
  CCostCalcPrinter(const CCostCalcPrinter&) = delete;
  CCostCalcPrinter& operator=(const CCostCalcPrinter&) = delete;

  // ---- construction and plug-ins ----
  int GetLoadErrorIndex() const { return m_loadErrorIndex; }
  void SetNowLangId(uint16_t languageId) { m_langId = languageId; }
  uint16_t GetNowLangId() const { return m_langId; }
  const PrinterRetrySettings& RetrySettings() const { return m_retry; }
  virtual void GetRetryData();
  // Initialise a caller-owned accessor from the registry's three paths.
  bool InitXmlpxd(CCommonXmlPxd* accessor);
  virtual bool GetXmlAccessorInstance(CCommonXmlPxd* accessor);
  // Whether the printer search can run: discovery and device loaded and the functions it needs bound.
  bool CheckDllMethodPointer() const;
  const PrinterPlugInFunctions& PlugInFunctions() const { return m_fn; }
  bool IpTracker_Initialize();
  void IpTracker_Terminate();
  // Lets the IP tracker correct the settings before a printer call; the call goes ahead either way.
  bool IpTracker_Track(_tagRizaConfig* settings);

  // ---- device information ----
  static uint32_t ConnectTypeStrToInt(const char* text);
  // Connection settings of a printer call: retries of the settings file, and the cancel query
  // answering the progress-cancel flag when asked. False when the address does not fit.
  bool MakeSettings(uint32_t portType, const char* address, uint32_t locationId, uint32_t nicIndex,
                    bool withCancel, _tagRizaConfig* settings);
  bool GetDeviceID(uint32_t portType, const char* address, uint32_t locationId, uint32_t nicIndex, char* buffer,
                   uint32_t size, uint32_t flags);
  void GetDeviceInfo(int connectionType, const char* address, tagCCVector_t* macList, tagCCVector_t* serviceList,
                     char* serviceText, int serviceTextSize, uint32_t locationId, uint32_t nicIndex,
                     unsigned* macResult, unsigned* serviceResult);
  void GetMacAddress(uint32_t portType, const char* address, tagCCVector_t* list, uint32_t locationId,
                     uint32_t nicIndex, unsigned* result);
  // Also gives the names for the service text.
  void GetSupportService(uint32_t portType, const char* address, tagCCVector_t* list, uint32_t locationId,
                         uint32_t nicIndex, unsigned* result, std::vector<std::string>* names);
  // The names joined with ","; true when both "joblog" and "media" are among them.
  static bool SearchSupportZephService(const std::vector<std::string>& names, std::string* text);
  static bool SearchSupportZephService(const _tagPDSupportService& services, std::string* text);
  int CheckPassword(const tagPRINTER_CONNECTION_INFO_t* connection, const char* password);

  // ---- consumption: the number of rows (inks first), -1 without the counter function or memory,
  // else the negated plug-in result; the rows are freed with free() ----
  int GetAccumulatedInfo(const char* address, const char* connectionType, tagPRINTER_USED_t** rows,
                         uint64_t* totalSheets, uint64_t* totalInk, uint64_t* totalArea, uint32_t locationId,
                         uint32_t nicIndex);

  // ---- status and capability refresh: 0 every step of every printer answered, -2 a step of a
  // printer failed (the others were refreshed, a printer whose status was not read keeps its
  // capabilities), -1 cancelled through the progress-cancel flag and -99 no temporary file name
  // (both change nothing), -3 (one printer) not registered ----
  int GetPPSStatusInfo();
  int GetPPSStatusInfoWithPrinterId(const std::string& id);
  int GetPPSStatusInfoWithPrinterList(const PrinterMap& printers);
  // The used amounts kept with a printer's capabilities (an unregistered one has none): 0, -1
  // without memory; both arrays are freed with free().
  int GetPrinterTotalUsed(const char* id, tagPRINTER_USED_t** media, tagPRINTER_USED_t** inks, int* mediaCount,
                          int* inkCount) const;

  // ---- printer search: each search owns a copy of the parameters, its callbacks and its stop
  // flag, so a later search never changes what an earlier one reports or to whom ----
  void SetSearchInfo(int kind, const char* address, int notifyEach, unsigned interval, const char* communityName);
  const _tagPDSearchInfo& SearchInfo() const { return m_searchInfo; }
  int FindPrinter(PRINTER_SEARCH_END_CALLBACK end, PRINTER_SEARCH_RESULT_CALLBACK result);
  long FindPrinterStop();
  // 0 when every search ended within the time, -1 otherwise.
  int MonitoringFindPrinter(int timeoutMs = kSearchWaitMs);
  static constexpr int kSearchWaitMs = 600000;

  // ---- managed list ----
  long AddPrinter(const tagPRINTER_ADD_INFO_t* info);
  long DelPrinter(const char* id);
  long ClearPrinter();
  static bool PrinterSupportCheck(const std::string& services);
  int GetPrinterList(int kind, tagPRINTER_INFO_t** out) const;
  void SetFilterPrinterId(const char* id);
  void ClearFilterPrinterId() { m_filterIds.clear(); }
  long SetDetail(const char* id, const char* name, bool spoolGet, const char* password);
  long GetDetail(const char* id, char* name, bool* cycleAcquisition, char* password, int nameSize,
                 int passwordSize) const;
  void SetRegister(const char* id, bool on);
  bool GetRegister(const char* id) const;
  bool CheckUnSpport(const char* id) const;
  long UpdatePrinterListModifyTime();
  bool CheckFile() const;
  std::string GetUnknownJobLogViewing() const { return m_jobLogViewing; }
  bool GetTrackingName(const char* text, uint32_t value, char* buffer, uint32_t bufferSize) const;
  // The registered printer of that id, or null; the pointer is valid until the list next changes.
  CPrinterData* ManagedPrinter(const std::string& id);
  const CPrinterData* ManagedPrinter(const std::string& id) const;
  // The printers read from a printer-list file for import.
  PrinterMap& ImportList() { return m_importList; }

  // ---- the printer-list file: import, reload, export and comparison ----
  class CCommonPrinterInfoParser;
  // The record of a printer-list entry in that language, without capabilities and unit costs;
  // false (logged) for a null argument.
  bool SetPrinterDataFrom(const CCommonPrinterInfo* entry, const char* languageKey, CPrinterData* out) const;
  // Reads the shared file into the managed list: 0, or 0xFFFFFFFF on failure. A full import
  // takes each printer with its capability and unit-cost files (cost folder: prefix of the
  // unit-cost files, null or empty for the default one); a reload only refreshes the printers
  // already managed, keeping their unit costs, capabilities and disclosure. Managed printers that
  // are not in the file stay.
  uint32_t PrinterImport(const std::string& languageKey, const char* costFolder, bool reload);
  // A reload in the current language.
  bool ReLoadPrinterList();
  // True when the entry's printer is managed and agrees with it.
  bool DiffPrinterDatas(const std::string& languageKey, const CCommonPrinterInfo* entry) const;
  // 1 the file (the shared one for an empty path) and the managed list differ, 0 they agree or
  // the file does not exist, -1 it cannot be read.
  int CompPrinterDatas(const std::string& languageKey, const std::string& path);
  // Ids that limit every export until cleared.
  void AddExportPrinterId(const char* id);
  void ClearExportPrinterId() { m_exportIds.clear(); }
  // Writes the managed list to the file at the path (the user's: registered printers without
  // USB and passwords) or, without a path, to the shared file: 1 written or nothing to write,
  // -1 failure.
  int PrinterExport(const char* path, const char* languageKey);
  // Reads the file at the path into the import list: the number of printers in it, -1 failure.
  int PrinterImportUser(const char* path, const char* languageKey);
  // A null id empties the import list; false when the id is not in it.
  bool DeleteImportPrinter(const char* id);

  // ---- capabilities ----
  int GetPrinterCaps(const char* id, tagPRINTER_CAPS_t* caps, int* inkCount, int* mediaTypeCount,
                     int* mediaSizeCount);
  static void ReleasePrinterCaps(tagPRINTER_CAPS_t* caps);
  void UpdateCapsMediaTypePaperNameInfo(const char* id, const tagPRINTER_CAPS_t* caps, int mediaTypeCount);
  void ClearCapsMediaTypePaperNameInfo() { m_mediaTypePaperNames.clear(); }
  bool GetCapsMediaTypePaperNameList(CAPS_MEDIATYPE_PAPER_NAME_LIST* list) const;
  static void ReleaseCapsMediaTypePaperNameList(CAPS_MEDIATYPE_PAPER_NAME_LIST* list);
  int GetCapsPaperTypeLangNameList(const char* id, const char* mediaTypeId, tagMEDIA_NAMES_t* names) const;
  int GetPrinterDefaultFieldDisclosure(const char* id, unsigned* value) const;
  bool GetRollPaperSizeNameList(const char* id, tagCCVector_t* list) const;
  bool GetNormPaperSizeNameList(const char* id, tagCCVector_t* list) const;
  static void ReleaseSizeNameList(tagCCVector_t* list);
  void SetCapsInkName(const char* id, const char* color, const char* name);

  // ---- unit costs: 0 done (also when the model refused the change), 4 a null text, 6 a
  // printer (or, for the lookups, a price) that is not there ----
  int GetInkCostUnit(const char* id, const char* color, tagINK_UNIT_COST_DATA_t* data) const;
  int GetPaperCostUnit(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                       tagPAPER_UNIT_COST_DATA_t* data) const;
  int GetEtcCostUnit(const char* id, const char* name, tagETC_UNIT_COST_DATA_t* data, tagMEDIA_NAMES_t* names) const;
  int GetPrinterUnitCost(const char* id, tagUNIT_COST_t* cost, int* inkCount, int* paperCount, int* otherCount) const;
  static void ReleasePrinterCost(tagUNIT_COST_t* cost);
  long AddInkCostUnit(const char* id, int64_t used, const char* color, int64_t tankSize, int64_t cost, bool fix);
  long EditInkCostUnit(const char* id, int64_t used, const char* color, int64_t tankSize, int64_t cost, bool fix);
  long DeleteInkCostUnit(const char* id, const char* color);
  long AddPaperCostUnit(const char* id, const char* mediaSizeId, const char* mediaTypeId, const tagMEDIA_NAMES_t* names,
                        int64_t width, int64_t length, int64_t used, int64_t needNumber, int64_t cost, bool fix);
  long EditPaperCostUnit(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                         const tagMEDIA_NAMES_t* names, int64_t width, int64_t length, int64_t used,
                         int64_t needNumber, int64_t cost, bool fix);
  long DeletePaperCostUnit(const char* id, const char* mediaSizeId, const char* mediaTypeId);
  long AddEtcCostUnit(const char* id, const tagMEDIA_NAMES_t* names, int64_t cost, const char* addUp);
  long EditEtcCostUnit(const char* id, const tagMEDIA_NAMES_t* names, int64_t cost, const char* addUp);
  long DeleteEtcCostUnit(const char* id, const char* name);
  void ClearAllCostDatas(const char* id);
  void RestoreAllCostDatas(const char* id);
  void CommitAllCostDatas(const char* id);
  long CopyUnitCost(const char* sourceId, char** targetIds, int targetCount, bool ink, bool paper, bool other);

  // ---- usage information and help: -1 when the plug-in or its function is missing ----
  long AdmUtil_Initialize(void** handle, const char* appName, const char* version, const char** counterNames,
                          unsigned counterCount, const char** stringNames, unsigned stringCount);
  long AdmUtil_Terminate(void** handle);
  long AdmUtil_CountUp(void* handle, const char* name);
  long AdmUtil_SetString(void* handle, const char* name, const char* value);
  long AdmUtil_SetCount(void* handle, const char* name, unsigned value);
  // Only through a plug-in that an earlier call loaded.
  long AdmUtil_SetCountEx(void* handle, const char* name, unsigned value, unsigned maximum, unsigned unused);
  // 0; -2 when the first two maps are both null or the plug-in fails.
  int AdmUtil_GetSupportedLanguages(tagCCMap_t* codes, tagCCMap_t* names, tagCCMap_t* localizations);
  // Language id -> short code, from the codes map of the last language query.
  void SetLanguageMap(const tagCCMap_t& codes);
  const std::map<uint16_t, std::string>& LanguageMap() const { return m_languageMap; }
  // 1 the browser was asked, 0 the plug-in failed, -1 plug-in or function missing.
  int ShowHelp(uint16_t languageId, void* context);
  static std::string GetVersionData();

 private:
  enum PlugIn { kDiscovery, kDevice, kJobLog, kPrint, kMedia, kCounter, kUsage, kIpTracker, kPlugInCount };

  const CPrinterData* Find(const char* id) const;
  CPrinterData* Find(const char* id);
  // Runs `change` on the registered printer: 4 for a null id, 6 when it is not registered.
  long ChangeUnitCost(const char* id, const std::function<void(CPrinterData&)>& change);
  long ChangePaper(const char* id, const char* mediaSizeId, const char* mediaTypeId, const tagMEDIA_NAMES_t* names,
                   int64_t width, int64_t length, int64_t used, int64_t needNumber, int64_t cost, bool fix,
                   void (CPrinterData::*change)(const CPaper&));
  bool GetSizeNameList(const char* id, bool roll, tagCCVector_t* list) const;
  // The entry's names put into the ten language slots through the language map.
  void NamesInSlotOrder(const std::map<std::string, std::string>& names, tagMEDIA_NAMES_t* slots) const;
  void ApplyCapsFile(CCommonXmlPxd* accessor, CPrinterData* record) const;
  void ApplyUnitCostFile(CCommonXmlPxd* accessor, const char* costFolder, CPrinterData* record) const;
  // Connection settings of a refresh call from the printer's record, with the cancel query.
  void MakePrinterSettings(const CPrinterData& printer, _tagRizaConfig* settings);
  bool LoadUsagePlugIn();
  // The usage function `name`, looked up once it is found; null when missing.
  void* UsageFunction(const char* name);

  PrinterMap m_managedList;
  // The shared printer-list file was there but could not be read when the managed list was last
  // built from it: the list lacks its printers and must not be written over it.
  bool m_sharedListUnread = false;
  PrinterMap m_importList;
  CapsPaperNameMap m_mediaTypePaperNames;  // printer id -> (media type id -> paper name)
  std::vector<std::string> m_exportIds;
  std::vector<std::string> m_filterIds;
  void BindPlugInFunctions();
  struct Search;
  static void RunSearch(Search* search);
  static int OnPrinterFound(const _tagPDPrinterInfo* printers, int32_t count, void* context);
  static int OnSearchCancelQuery(int reason, int* cancel, void* context);
  void ReportPrinter(const Search& search, const _tagPDPrinterInfo& printer);

  HMODULE m_plugIns[kPlugInCount] = {};
  PrinterPlugInFunctions m_fn;
  void* m_tracker = nullptr;  // what the IP tracker's initialisation returned
  _tagPDSearchInfo m_searchInfo{};
  std::unique_ptr<std::string> m_searchCommunity;  // taken over by the next search
  std::vector<std::unique_ptr<Search>> m_searches;
  std::map<std::string, void*> m_usageFunctions;
  PrinterRetrySettings m_retry;
  int m_loadErrorIndex = 0;
  std::string m_jobLogViewing;
  time_t m_listModifyTime = 0;
  std::map<uint16_t, std::string> m_languageMap;
  uint16_t m_langId = kDefaultLangNum;
};

CCostCalcPrinter* GetCostCalcPrinterInstance();
