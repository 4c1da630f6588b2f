// Binders of the printer plug-ins: molvinJoblog and molvinDevice loaded by path, their exports
// bound by name on first use and cached for the run. Process-wide, single-threaded.
#pragma once

#include <string>
#include <vector>

#include "IDetchLogger.h"
#include "MacUtility.h"
#include "PDDevice.h"
#include "rizaJoblog.h"

// Callers read each result as a plain number: 0 is success and other values carry a meaning of
// their own. Lists handed out through a double pointer have a matching Free function here.
class CRizaJoblog {
 public:
  // CAccessPrinter calls this after IpTracker_Initialize, because the tracker handle is passed on
  // here. A false result is logged there and does not stop its setup.
  static bool Initialize(const char* path, IDetchLogger* log, void* ipTracker, void* ipTrackerLibrary);
  static void Finalize();

  static int GetRangeCaps(_tagRizaConfig* config, const char* password, uint32_t* min, uint32_t* max);
  // Result 11 is not treated as an error: CAccessPrinter takes it as "no job log" and ends the
  // fetch before any record is asked for.
  static int GetRange(_tagRizaConfig* config, const char* password, uint32_t* first, uint32_t* last);
  static int GetFieldSet(_tagRizaConfig* config, const char* password, tagJoblogField_t** fields, uint64_t* count);
  static int GetRecords(_tagRizaConfig* config, const char* password, uint32_t from, uint32_t to, uint32_t count,
                        tagJOBLOG_RECORD_t* records, uint32_t* received, tagJoblogHint_t** hints,
                        uint64_t* hintCount);
  static int Unobfuscate(const tagJOBLOG_RECORD_t* in, tagJOBLOG_RECORD_t* out, const char* printerId,
                         const tagJoblogHint_t* hints, uint64_t hintCount);
  static int ModifyRawRecord(const tagJOBLOG_RECORD_t* in, uint64_t count, const tagJoblogField_t* fields,
                             uint64_t fieldCount, int32_t timeZoneOffset, tagJOBLOG_RECORD_t* out,
                             tagJoblogField_t* outFields, uint64_t* outFieldCount, int64_t* times);
  static void FreeRecord(tagJOBLOG_RECORD_t* record);
  static void FreeHint(tagJoblogHint_t* hints);
  static void FreeFieldSet(tagJoblogField_t* fields);
};

class CRizaDevice {
 public:
  static bool Initialize(const char* path, IDetchLogger* log, void* ipTracker, void* ipTrackerLibrary);
  static void Finalize();

  // Result 10 means the printer tells no offset. The caller then uses this machine's own offset
  // without logging anything.
  static uint32_t GetTimeZone(_tagRizaConfig* config, int32_t* offset);
  // The list goes back through ReleaseMacAddress with the same count, once the chosen address has
  // been copied out of it.
  static uint32_t GetMacAddress(_tagRizaConfig* config, _tagPDMacAddressInfo** list, uint32_t* count);
  static void ReleaseMacAddress(_tagPDMacAddressInfo* list, uint32_t count);
};

// IP-tracking hooks. The tracking plug-in is never loaded by this program, so they only log.
bool IpTracker_Initialize(const std::string& printerListPath, const char* callerId, void** ipTracker,
                          void* ipTrackerLibrary, IDetchLogger& log);
bool IpTracker_Track(_tagRizaConfig* config, void* ipTracker, void* ipTrackerLibrary, IDetchLogger& log);
void IpTracker_Terminate(void* ipTracker, void* ipTrackerLibrary);
void ClearIpTrackResults();
const std::vector<int>& GetIpTrackResults();
