/*
 * Forwards job-log and device calls to two plug-ins loaded at run time, each held by its own
 * process-wide Binder. A wrapper asks its Binder for an export by name; the Binder resolves it on
 * first use and keeps the address until Finalize. If the export cannot be found, wrappers with a
 * result return 1 and the freeing ones do nothing. Initialize has to come first, since nothing
 * resolves without a loaded module.
 */
#include "CRizaJoblog.h"

#include <map>
#include <string>
#include <string_view>

namespace {

// One loaded plug-in with its exports bound on first use.
struct Binder {
  // Null before a successful Initialize and after Finalize; bound is empty in both states, so Get
  // then returns nullptr.
  HMODULE module = nullptr;
  IDetchLogger* log = nullptr;
  void* ipTracker = nullptr;
  void* ipTrackerLibrary = nullptr;
  std::map<std::string, void*, std::less<>> bound;  // looked up by the name as given, with no copy

  bool Initialize(const char* path, IDetchLogger* newLog, void* tracker, void* trackerLibrary) {
    log = newLog;
    ipTracker = tracker;
    ipTrackerLibrary = trackerLibrary;
    // A missing tracker or tracker library is only noted in the log; loading goes on regardless.
    if (!tracker) DETCHLOG(log, "", 0, 'i', "m_hIpTracker is NULL.");
    if (!trackerLibrary) DETCHLOG(log, "", 0, 'i', "m_ipTrackerDll is NULL.");
    // A loaded module is kept and false returned, so loading another needs Finalize first.
    // Overwriting the handle would lose the reference that FreeLibrary has to release.
    if (module) return false;
    module = LoadLibrary(path);
    return module != nullptr;
  }
  void Finalize() {
    log = nullptr;
    if (module) FreeLibrary(module);
    module = nullptr;
    // These addresses point into the module just unloaded; a later Initialize has to resolve them
    // afresh.
    bound.clear();
  }
  // Returns the export from bound if an earlier call found it, otherwise through GetProcAddress.
  // Nothing checks Fn against the real export, so the type and the name given at the call site
  // must belong together.
  template <typename Fn>
  Fn Get(const char* name, const char* failure) {
    auto it = bound.find(std::string_view(name));
    if (it != bound.end()) return reinterpret_cast<Fn>(it->second);
    void* address = module ? GetProcAddress(module, name) : nullptr;
    // A failed lookup is not remembered: the next call for that name tries again and logs again.
    if (!address) {
      DETCHLOG(log, "", GetLastError(), 'e', "%s(%s)", failure, name);
      return nullptr;
    }
    bound.emplace(name, address);
    return reinterpret_cast<Fn>(address);
  }
  void Track(_tagRizaConfig* config) {
    // The logger is passed on by reference, so without one there is no tracking.
    if (log) IpTracker_Track(config, ipTracker, ipTrackerLibrary, *log);
  }
};

}  // namespace

namespace {

// Built on the first call and shared by the whole process. Device has a separate one, so either
// plug-in can be loaded or unloaded without touching the other.
Binder& Joblog() {
  static Binder binder;
  return binder;
}
Binder& Device() {
  static Binder binder;
  return binder;
}
constexpr const char* kJoblogFailure = "GetProcAddress() Error.";
constexpr const char* kDeviceFailure = "GetProcAddress Error.";

std::vector<int>& TrackResults() {
  static std::vector<int> results;
  return results;
}

}  // namespace

bool CRizaJoblog::Initialize(const char* path, IDetchLogger* log, void* ipTracker, void* ipTrackerLibrary) {
  return Joblog().Initialize(path, log, ipTracker, ipTrackerLibrary);
}

void CRizaJoblog::Finalize() { Joblog().Finalize(); }

int CRizaJoblog::GetRangeCaps(_tagRizaConfig* config, const char* password, uint32_t* min, uint32_t* max) {
  auto fn = Joblog().Get<RIZAJOBLOG_GETRANGECAPS>("rizaJoblogGetRangeCaps", kJoblogFailure);
  if (!fn) return 1;
  // Tracked only once the export is known to exist, so a failed lookup returns before any
  // tracking.
  Joblog().Track(config);
  return fn(config, password, min, max);
}

int CRizaJoblog::GetRange(_tagRizaConfig* config, const char* password, uint32_t* first, uint32_t* last) {
  auto fn = Joblog().Get<RIZAJOBLOG_GETRANGE>("rizaJoblogGetRange", kJoblogFailure);
  if (!fn) return 1;
  Joblog().Track(config);
  return fn(config, password, first, last);
}

int CRizaJoblog::GetFieldSet(_tagRizaConfig* config, const char* password, tagJoblogField_t** fields,
                             uint64_t* count) {
  auto fn = Joblog().Get<RIZAJOBLOG_GETFIELDSET>("rizaJoblogGetFieldSet", kJoblogFailure);
  if (!fn) return 1;
  Joblog().Track(config);
  return fn(config, password, fields, count);
}

int CRizaJoblog::GetRecords(_tagRizaConfig* config, const char* password, uint32_t from, uint32_t to, uint32_t count,
                            tagJOBLOG_RECORD_t* records, uint32_t* received, tagJoblogHint_t** hints,
                            uint64_t* hintCount) {
  auto fn = Joblog().Get<RIZAJOBLOG_GETRECORDS>("rizaJoblogGetRecords", kJoblogFailure);
  if (!fn) return 1;
  Joblog().Track(config);
  return fn(config, password, from, to, count, records, received, hints, hintCount);
}

// Gets no printer config, so there is nothing to hand to Track.
int CRizaJoblog::Unobfuscate(const tagJOBLOG_RECORD_t* in, tagJOBLOG_RECORD_t* out, const char* printerId,
                             const tagJoblogHint_t* hints, uint64_t hintCount) {
  auto fn = Joblog().Get<RIZAJOBLOG_UNOBFUSCATE>("rizaJoblogUnobfuscate", kJoblogFailure);
  if (!fn) return 1;
  return fn(in, out, printerId, hints, hintCount);
}

int CRizaJoblog::ModifyRawRecord(const tagJOBLOG_RECORD_t* in, uint64_t count, const tagJoblogField_t* fields,
                                 uint64_t fieldCount, int32_t timeZoneOffset, tagJOBLOG_RECORD_t* out,
                                 tagJoblogField_t* outFields, uint64_t* outFieldCount, int64_t* times) {
  auto fn = Joblog().Get<RIZAJOBLOG_MODIFYRAWRECORD>("rizaJoblogModifyRawRecord", kJoblogFailure);
  if (!fn) return 1;
  return fn(in, count, fields, fieldCount, timeZoneOffset, out, outFields, outFieldCount, times);
}

// Frees through the plug-in and so has to run before Finalize; afterwards the lookup fails and the
// record stays allocated.
void CRizaJoblog::FreeRecord(tagJOBLOG_RECORD_t* record) {
  if (auto fn = Joblog().Get<RIZAJOBLOG_FREERECORD>("rizaJoblogFreeRecord", kJoblogFailure)) fn(record);
}

void CRizaJoblog::FreeHint(tagJoblogHint_t* hints) {
  if (auto fn = Joblog().Get<RIZAJOBLOG_FREEHINT>("rizaJoblogFreeHint", kJoblogFailure)) fn(hints);
}

void CRizaJoblog::FreeFieldSet(tagJoblogField_t* fields) {
  if (auto fn = Joblog().Get<RIZAJOBLOG_FREEFIELDSET>("rizaJoblogFreeFieldSet", kJoblogFailure)) fn(fields);
}

bool CRizaDevice::Initialize(const char* path, IDetchLogger* log, void* ipTracker, void* ipTrackerLibrary) {
  return Device().Initialize(path, log, ipTracker, ipTrackerLibrary);
}

void CRizaDevice::Finalize() { Device().Finalize(); }

uint32_t CRizaDevice::GetTimeZone(_tagRizaConfig* config, int32_t* offset) {
  auto fn = Device().Get<PD_GETTIMEZONE>("PDGetTimeZone", kDeviceFailure);
  if (!fn) return 1;
  Device().Track(config);
  return fn(config, offset);
}

uint32_t CRizaDevice::GetMacAddress(_tagRizaConfig* config, _tagPDMacAddressInfo** list, uint32_t* count) {
  auto fn = Device().Get<PD_GETMACADDRESS>("PDGetMacAddress", kDeviceFailure);
  if (!fn) return 1;
  Device().Track(config);
  return fn(config, list, count);
}

// Like the job-log freeing calls, this needs its plug-in still loaded, so call it before
// CRizaDevice::Finalize.
void CRizaDevice::ReleaseMacAddress(_tagPDMacAddressInfo* list, uint32_t count) {
  if (auto fn = Device().Get<PD_RELEASEMACADDRESS>("PDReleaseMacAddress", kDeviceFailure)) fn(list, count);
}

bool IpTracker_Initialize(const std::string&, const char*, void** ipTracker, void* ipTrackerLibrary,
                          IDetchLogger& log) {
  if (ipTracker) *ipTracker = nullptr;
  if (!ipTrackerLibrary) {
    DETCHLOG(&log, "", 0, 'i', "m_ipTrackerDll is false.");
    return false;
  }
  return false;
}

bool IpTracker_Track(_tagRizaConfig*, void*, void* ipTrackerLibrary, IDetchLogger& log) {
  if (!ipTrackerLibrary) DETCHLOG(&log, "", 0, 'i', "ipTrackerDll is NULL.");
  return false;
}

void IpTracker_Terminate(void*, void*) {}

void ClearIpTrackResults() { TrackResults().clear(); }

const std::vector<int>& GetIpTrackResults() { return TrackResults(); }
