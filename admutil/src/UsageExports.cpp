// The ALM_ exports: one CPCInfoManager per handle.
#include <memory>
#include <new>
#include <type_traits>

#include "AdmUtilInternal.h"
#include "CPCInfoManager.h"
#include "comlog.h"
#include "molvinadmutil.h"

// Declared as an export in AdmUtilInternal.h.
uint32_t OptionMask = 0;

void admutil::LogOutOfMemory(const char* what) { COMLOG('e', 0, "memory allocation error in %s.", what); }

namespace {
// The cast is unchecked: a handle must come from ALM_Initialize and must not be used after
// ALM_Terminate has succeeded.
CPCInfoManager* Manager(ALM_HANDLE handle) { return static_cast<CPCInfoManager*>(handle); }
}  // namespace

// Builds a manager, initialises it and loads its stored counts, then passes ownership to the
// caller as the handle. The handle is null unless every step succeeds, and the unique_ptr deletes
// the manager on each early return.
ZARVET_EXPORT int ALM_Initialize(ALM_HANDLE* handle, const char* appName, const char* version,
                                 const char* const* countKeys, int countKeyCount, const char* const* stringKeys,
                                 int stringKeyCount) {
  if (!handle) {
    COMLOG('e', 0, "ALM_Initialize: invalid parameter.");
    return -1;
  }
  *handle = nullptr;
  return admutil::Guarded(-1, "ALM_Initialize", [&] {
    // The nothrow form gives null when the object cannot be allocated, which the next test turns
    // into a logged failure.
    std::unique_ptr<CPCInfoManager> manager(new (std::nothrow) CPCInfoManager);
    if (!manager) {
      COMLOG('e', 0, "failed to new CPCInfoManager in ALM_Initialize.");
      return -1;
    }
    // The application name serves as the file name too.
    if (!manager->Init(appName, appName, version, countKeys, countKeyCount, stringKeys, stringKeyCount)) {
      COMLOG('i', 0, "CPCInfoManager::Init failed in ALM_Initialize.");
      return -1;
    }
    // Stored counts have to be in place before the handle is given out, so that counting continues
    // from them and does not start from zero.
    if (!manager->ReadCountFile()) {
      COMLOG('e', 0, "CPCInfoManager::ReadCountFile failed in ALM_Initialize.");
      return -1;
    }
    *handle = manager.release();
    return 0;
  });
}

// Saves, reports, then destroys. When either write fails, the manager is kept and *handle stays
// valid, so the caller can try again. After success *handle is null, and a second call through the
// same pointer returns -1.
ZARVET_EXPORT int ALM_Terminate(ALM_HANDLE* handle) {
  if (!handle) {
    COMLOG('d', 0, "NULL pointer received in ALM_Terminate.");
    return -1;
  }
  if (!*handle) {
    COMLOG('e', 0, "NULL pointer is pointed from double pointer in ALM_Terminate.");
    return -1;
  }
  return admutil::Guarded(-1, "ALM_Terminate", [&] {
    CPCInfoManager* manager = Manager(*handle);
    // The count file is written first, so the counts are already on disk if handing over the
    // application information fails.
    if (!manager->WriteCountFile()) {
      COMLOG('e', 0, "CPCInfoManager::WriteCountFile failed in ALM_Terminate.");
      return -1;
    }
    if (!manager->WriteAppInfo()) {
      COMLOG('e', 0, "CPCInfoManager::WriteAppInfo failed in ALM_Terminate.");
      return -1;
    }
    manager->Term();
    delete manager;
    *handle = nullptr;
    return 0;
  });
}

// The manager's true or false becomes 0 or -1, as in the other two setters below.
ZARVET_EXPORT int ALM_CountUp(ALM_HANDLE handle, const char* key) {
  if (!handle) {
    COMLOG('d', 0, "NULL pointer received in ALM_CountUp.");
    return -1;
  }
  if (!admutil::Guarded(false, "ALM_CountUp", [&] { return Manager(handle)->IncrementCount(key); })) {
    COMLOG('e', 0, "CPCInfoManager::IncrementCount failed in ALM_CountUp.");
    return -1;
  }
  return 0;
}

ZARVET_EXPORT int ALM_SetString(ALM_HANDLE handle, const char* key, const char* value) {
  if (!handle) {
    COMLOG('d', 0, "NULL pointer received in ALM_SetString.");
    return -1;
  }
  if (!admutil::Guarded(false, "ALM_SetString", [&] { return Manager(handle)->SetString(key, value); })) {
    COMLOG('e', 0, "CPCInfoManager::SetString failed in ALM_SetString.");
    return -1;
  }
  return 0;
}

// The last parameter is accepted but ignored. Failures are logged as ALM_SetCount, whichever of
// the two exports was called.
ZARVET_EXPORT int ALM_SetCountEx(ALM_HANDLE handle, const char* key, uint32_t value, uint32_t maximum, uint32_t) {
  if (!handle) {
    COMLOG('d', 0, "NULL pointer received in ALM_SetCount.");
    return -1;
  }
  if (!admutil::Guarded(false, "ALM_SetCount", [&] { return Manager(handle)->SetCount(key, value, maximum); })) {
    COMLOG('e', 0, "CPCInfoManager::SetCount failed in ALM_SetCount.");
    return -1;
  }
  return 0;
}

// Uses the cap of 65535 that incrementing also keeps to.
ZARVET_EXPORT int ALM_SetCount(ALM_HANDLE handle, const char* key, uint32_t value) {
  return ALM_SetCountEx(handle, key, value, PCInfoCollection::kMaxCount, 0);
}

// Each export has the type its callers bind it with.
static_assert(std::is_same_v<decltype(&ALM_Initialize), ALM_INITIALIZE_FN>);
// The handle is a pointer to the caller's handle here, so that it can be cleared, while the
// counting exports take it by value.
static_assert(std::is_same_v<decltype(&ALM_Terminate), ALM_TERMINATE_FN>);
static_assert(std::is_same_v<decltype(&ALM_CountUp), ALM_COUNTUP_FN>);
static_assert(std::is_same_v<decltype(&ALM_SetString), ALM_SETSTRING_FN>);
static_assert(std::is_same_v<decltype(&ALM_SetCount), ALM_SETCOUNT_FN>);
static_assert(std::is_same_v<decltype(&ALM_SetCountEx), ALM_SETCOUNTEX_FN>);
