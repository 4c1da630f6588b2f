// The exports of molvinPDiscovery: the search threads and the cancel thread of PDSearchPrinter,
// name resolution and the administration URL.
#include <dlfcn.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CBonjourDiscovery.h"
#include "CNameResolver.h"
#include "CSnmpDiscovery.h"
#include "CUsbDiscovery.h"
#include "PluginExport.h"
#include "ThreadParam.h"
#include "admbase.h"
#include "comlog.h"

namespace {

// Milliseconds that one unit of cancelInterval lasts; atomic because a running cancel thread may
// read it while another thread sets it.
std::atomic<long long> g_cancelSecondMs{1000};
constexpr auto kCancelStep = std::chrono::milliseconds(20);

// The loaded network-search plug-in of one call.
struct SearchLibrary {
  void* module = nullptr;
  QrvidsdInterface** interface = nullptr;
  // The interface goes first: its function table and Release belong to the loaded module, so after
  // dlclose the call would jump into unmapped code.
  ~SearchLibrary() {
    if (interface) (*interface)->Release(interface);
    if (module) dlclose(module);
  }
};

// Returns 0 only when both the interface and the module have been handed to library. On failure
// library stays empty and a module that was opened is closed here, so the caller has nothing to
// undo.
int initProcAddress(SearchLibrary* library) {
  char path[1024] = {};
  if (!admbase::getLibPath("qrvidsd.plugin", path, sizeof path)) return -1;
  std::string file = path;
  // The plug-in may be a folder holding the shared object or the shared object itself; only a
  // folder gets the file name appended.
  if (admbase::directoryExists(path)) file += "/qrvidsd.so";
  void* lock = nullptr;
  // Held from before dlopen until after a failed module is closed. Nothing below returns early, so
  // each outcome reaches the unlock at the end.
  if (admbase::lock("tarnq", &lock, 3000) != 0) return -1;
  int code = -1;
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    COMLOG('e', 0, "dlopen(%s) failed: %s", file.c_str(), dlerror());
  } else if (auto factory = reinterpret_cast<QRVIDSD_FACTORY>(dlsym(module, kQrvidsdFactorySymbol))) {
    auto** instance = static_cast<QrvidsdInterface**>(factory(kQrvidsdFactoryUuid, kQrvidsdTypeUuid));
    if (instance) {
      void* interface = nullptr;
      // The interface asked for carries its own reference, so the factory's instance is released
      // right after, whatever the answer was.
      code = (*instance)->QueryInterface(instance, kQrvidsdInterfaceUuid, &interface);
      (*instance)->Release(instance);
      if (code == 0 && interface) {
        library->interface = static_cast<QrvidsdInterface**>(interface);
        library->module = module;
        // Ownership has moved to library; clearing the local pointer keeps the dlclose below from
        // unloading a module still in use.
        module = nullptr;
      } else if (code == 0) {
        // Success without an interface counts as failure, because PDSearchPrinter dereferences
        // library.interface after a 0.
        code = -1;
      }
    }
  }
  if (module) dlclose(module);
  admbase::unlock(lock);
  return code;
}

// True only when the whole interval has passed with the flag still 0 and the search unfinished.
// With an interval of 2 and the default second it waits 2000 ms in steps of at most 20 ms, the
// last one cut to the time left.
bool SleepOneInterval(const _tagThreadParam* param) {
  // Short steps, so that a finished search is not held up by a long interval.
  auto end = std::chrono::steady_clock::now() + param->cancelInterval * pdiscovery::CancelSecond();
  while (std::chrono::steady_clock::now() < end) {
    if (*param->cancelFlag != 0 || param->done) return false;
    std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(kCancelStep, end - std::chrono::steady_clock::now()));
  }
  return true;
}

// Waits before it asks, so the first query comes one full interval after the start. Any answer
// other than 0 ends the loop, but cancelThreadMain calls CancelSearch only for exactly 1.
void QueryCancel(_tagThreadParam* param) {
  while (*param->cancelFlag == 0 && !param->done) {
    if (!SleepOneInterval(param)) break;
    int answer = *param->cancelFlag;
    param->queryCancel(1, &answer, param->userData);
    *param->cancelFlag = answer;
  }
}

// Watches the records one after the other, yet a cancel goes to both: the two share one flag, so
// an answer given while the first is watched also counts for the second.
void cancelThreadMain(_tagThreadParam* records, int count) {
  if (!records || !records[0].queryCancel) return;
  QueryCancel(&records[0]);
  // The first search may end earlier than the second; the asking then goes on for the second until
  // it is done too.
  if (count == 2 && *records[0].cancelFlag != 1) QueryCancel(&records[1]);
  if (*records[0].cancelFlag != 1) return;
  for (int i = 0; i < count; ++i) {
    std::lock_guard<std::mutex> guard(records[i].objectLock);
    if (records[i].object && records[i].done != 1) {
      COMLOG('i', 0, "search canceled.");
      records[i].object->CancelSearch();
    }
  }
}

// Body of one search thread: picks the search by type, publishes it in the record for the cancel
// thread, runs it and withdraws it again. A type not listed in the switch gets the USB search.
void searchThreadMain(_tagThreadParam* param) {
  if (!param) {
    COMLOG('e', PD_RESULT_FAILED, "searchThreadMain -- (invalid parameter) ");
    return;
  }
  std::unique_ptr<IBaseDiscovery> object;
  switch (param->info->searchType) {
    case PD_SEARCH_BONJOUR: object.reset(new (std::nothrow) CBonjourDiscovery); break;
    case PD_SEARCH_NETWORK:
    case PD_SEARCH_IPV4:
    case PD_SEARCH_IPV6: object.reset(new (std::nothrow) CSnmpDiscovery); break;
    default: object.reset(new (std::nothrow) CUsbDiscovery);
  }
  if (!object) {
    param->result = PD_RESULT_FAILED;
    // Without done the cancel thread would keep asking about a search that never started, and
    // start_and_wait would stay in its join.
    param->done = 1;
    return;
  }
  {
    std::lock_guard<std::mutex> guard(param->objectLock);
    param->object = object.get();
  }
  object->DoSearchAndNotify(param);
  std::lock_guard<std::mutex> guard(param->objectLock);
  param->object = nullptr;
  // Deleted explicitly because object was declared before guard: left to its destructor, it would
  // go only after the lock had been released.
  object.reset();
}

// Returns once each thread that did start has ended, also when a later one could not be created:
// the threads use the caller's records, and destroying a joinable std::thread terminates the
// process. False tells the caller to ignore the results in the records.
bool start_and_wait(_tagThreadParam* records, int count) {
  std::vector<std::thread> threads;
  try {
    threads.emplace_back(searchThreadMain, &records[0]);
  } catch (...) {
    COMLOG('e', PD_RESULT_FAILED, "fail create searchThread for unicast or v4 multicast ");
    return false;
  }
  bool ok = true;
  if (count == 2) {
    // Set before the thread starts, so the search sees it without any locking.
    records[1].ipv6Flag = 1;
    try {
      threads.emplace_back(searchThreadMain, &records[1]);
    } catch (...) {
      COMLOG('e', PD_RESULT_FAILED, "fail create searchThread for v6 multicast ");
      ok = false;
    }
  }
  if (ok && records[0].queryCancel && records[0].cancelInterval) {
    try {
      threads.emplace_back(cancelThreadMain, records, count);
    } catch (...) {
      COMLOG('e', PD_RESULT_FAILED, "fail create cancelThread ");
      ok = false;
    }
  }
  // The cancel thread ends by itself once the searches set done, so this join does not wait out a
  // long interval.
  for (auto& t : threads) t.join();
  return ok;
}

}  // namespace

namespace pdiscovery {
void SetCancelSecondForTesting(std::chrono::milliseconds second) { g_cancelSecondMs = second.count(); }
std::chrono::milliseconds CancelSecond() { return std::chrono::milliseconds(g_cancelSecondMs.load()); }
}  // namespace pdiscovery

ZARVET_EXPORT uint32_t PDSearchPrinter(const _tagPDSearchInfo* info, PDNotifyCallback notify,
                                       PDQueryCancelCallback queryCancel, void* userData) {
  COMLOG('i', 0, "PDSearchPrinter -- >");
  if (!info || !notify) {
    COMLOG('e', PD_RESULT_FAILED, "PDSearchPrinter < -- (invalid parameter) ");
    return PD_RESULT_FAILED;
  }
  _tagPDSearchInfo copy;
  // Copies only the struct itself; strings it points to, such as communityName, stay the caller's
  // and must last until this call returns, by which time the search threads have been joined.
  std::memcpy(&copy, info, sizeof copy);
  // Keeps the low 16 bits, the plain type that searchThreadMain switches on: 0x10003 would become
  // 3. The flag bits survive in fullSearchType below.
  copy.searchType &= 0xFFFF;
  copy.ipaddr[sizeof copy.ipaddr - 1] = '\0';
  // Declared before the records, which point into it through procs, so it is destroyed after them.
  SearchLibrary library;
  if (initProcAddress(&library) != 0) {
    COMLOG('e', PD_RESULT_FAILED, "PDSearchPrinter < -- (fail Load SNMPSearchLibrary) ");
    return PD_RESULT_FAILED;
  }
  std::mutex mutex;
  COMLOG('i', 0,
         "ipaddr = (%s), searchType = (%d), isEachNotify = (%d), searchTimeout = (%d), ttl = (%d), "
         "cancelInterval = (%d)",
         copy.ipaddr, static_cast<int>(copy.searchType), static_cast<int>(copy.isEachNotify),
         static_cast<int>(copy.searchTimeout), static_cast<int>(copy.ttl), static_cast<int>(copy.cancelInterval));
  // A network search runs twice side by side, with ipv6Flag set in the second record; any other
  // type needs one record.
  const int count = copy.searchType == PD_SEARCH_NETWORK ? 2 : 1;
  std::unique_ptr<_tagThreadParam[]> records(new (std::nothrow) _tagThreadParam[count]);
  if (!records) {
    COMLOG('e', PD_RESULT_FAILED, "PDSearchPrinter < -- (fail alloc memory) ");
    return PD_RESULT_FAILED;
  }
  std::atomic<int32_t> cancelFlag{0};
  for (int i = 0; i < count; ++i) {
    _tagThreadParam& r = records[i];
    r.info = &copy;
    r.cancelInterval = copy.cancelInterval;
    r.cancelFlag = &cancelFlag;
    r.notify = notify;
    r.queryCancel = queryCancel;
    r.userData = userData;
    r.mutex = &mutex;
    r.timeoutMs = copy.searchTimeout ? copy.searchTimeout : 10000;
    r.ttl = copy.ttl;
    r.procs = *library.interface;
    // Read from the caller's struct, since the copy has already lost its flag bits.
    r.fullSearchType = static_cast<int32_t>(info->searchType);
  }
  uint32_t result = PD_RESULT_FAILED;
  if (start_and_wait(records.get(), count)) {
    int32_t r4 = records[0].result;
    if (count == 1) {
      result = static_cast<uint32_t>(r4);
    } else {
      int32_t r6 = records[1].result;
      // A find counts only if the other search ended with found or not found. Found plus cancelled
      // gives cancelled, not found plus found gives found, and a first result that is neither of
      // the two wins outright.
      if (r4 == PD_RESULT_FOUND) result = r6 == PD_RESULT_NOT_FOUND ? PD_RESULT_FOUND : static_cast<uint32_t>(r6);
      else if (r4 == PD_RESULT_NOT_FOUND) result = static_cast<uint32_t>(r6);
      else result = static_cast<uint32_t>(r4);
    }
  }
  COMLOG('i', result, "PDSearchPrinter < --");
  return result;
}

// Returns 0 with an array that the caller frees through PDReleaseAddr, 2 when the resolver answers
// 32, otherwise 3. On failure list and count are left untouched.
ZARVET_EXPORT uint32_t PDResolveName(const char* name, unsigned options, _tagPDAddressInfo** list, unsigned* count) {
  if (!name || !list || !count) {
    COMLOG('e', 3, "PDResolveName : invalid parameter.");
    return 3;
  }
  std::unique_ptr<CNameResolver> resolver(generateResolver(name));
  if (!resolver) {
    COMLOG('e', 3, "PDResolveName : generateResolver(%s) failed.", name);
    return 3;
  }
  ipaddr_list addresses;
  uint32_t result = 3;
  // Only code 31 is tried again: three attempts with two pauses of 500 ms. If the third also gives
  // 31, result is still 3.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    int code = resolver->resolve(name, options & 0x37, &addresses);
    if (code == 0) {
      result = 0;
      break;
    }
    if (code == 32) {
      result = 2;
      break;
    }
    if (code != 31) {
      COMLOG('i', static_cast<unsigned>(code), "PDResolveName : CNameResolver::resolve(%s) failed.", name);
      break;
    }
    COMLOG('e', 31, "PDResolveName : CNameResolver::resolve(%s) returned IPTRACK_E_RESOLVE_TRYAGAIN.", name);
    if (attempt < 3) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  resolver.reset();
  if (result != 0) return result;
  // One spare element keeps the size above zero, so an empty address list still yields a non-null
  // array, with a count of 0.
  auto* records = static_cast<_tagPDAddressInfo*>(std::calloc(addresses.size() + 1, sizeof(_tagPDAddressInfo)));
  if (!records) {
    COMLOG('e', 3, "PDResolveName : memory shortage.");
    return 3;
  }
  unsigned n = 0;
  for (const ipaddr_t& address : addresses) {
    _tagPDAddressInfo& record = records[n];
    if (admbase::widecharcpy(record.address, sizeof record.address, address.address.c_str()) != 0) {
      COMLOG('e', static_cast<unsigned>(-1), "PDResolveName : wcscpy_s failed.");
      // The slot is wiped and, as n has not moved, reused for the next address. The filled records
      // stay contiguous and count may be below addresses.size().
      record = _tagPDAddressInfo{};
      continue;
    }
    record.family = address.family == IPADDR_FAMILY_V4 ? 1 : 2;
    record.port = address.port;
    record.scopeId = address.scope;
    ++n;
  }
  *list = records;
  *count = n;
  return 0;
}

ZARVET_EXPORT void PDReleaseAddr(void* list) { std::free(list); }

namespace {

bool IsWebUrl(const std::string& url) {
  return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

// The first two address classes are turned into a URL without any lookup; anything else is taken
// as a Bonjour service name, whose TXT record must supply the URL. url is written only when 0 is
// returned.
uint32_t getAdminUrl(const char* address, unsigned scopeId, std::string* url) {
  switch (classifyAddress(address)) {
    case 0:
      *url = std::string("http://") + address + "/";
      return 0;
    case 1: {
      char zone[32];
      // In a URL the percent sign before an IPv6 zone is itself written as %25, so scope 3 appends
      // %253 to the address inside the brackets.
      int written = std::snprintf(zone, sizeof zone, "%%25%u", scopeId);
      if (written < 0 || static_cast<size_t>(written) >= sizeof zone) {
        COMLOG('e', static_cast<unsigned>(errno), "swprintf_s() failed.");
        return 3;
      }
      *url = std::string("http://[") + address + zone + "]/";
      return 0;
    }
    default: {
      std::string instance, serviceType, domain;
      if (!splitBonjourName(address, &instance, &serviceType, &domain)) {
        COMLOG('e', 3, "splitBonjourName() failed.");
        return 3;
      }
      std::unique_ptr<CNameResolver> resolver(generateResolver(address));
      if (!resolver) {
        COMLOG('e', 3, "generateResolver() failed.");
        return 3;
      }
      txt_map txt;
      int code = resolver->resolveServiceTxtRecord(instance.c_str(), domain.c_str(), &txt);
      // Unlike in PDResolveName, 31 is not retried here and is reported as not found, just like
      // 32.
      if (code == 31 || code == 32) {
        COMLOG('e', static_cast<unsigned>(code), "resolveServiceTxtRecord() failed. not found.");
        return 2;
      }
      if (code != 0) {
        COMLOG('e', static_cast<unsigned>(code), "resolveServiceTxtRecord() failed.");
        return 3;
      }
      // The first key that matches, ignoring case, decides: if its value is not a web URL the loop
      // stops and the result is 3.
      for (const auto& [key, value] : txt)
        if (strcasecmp(key.c_str(), "adminurl") == 0) {
          // Another scheme would let a network peer make the caller open anything.
          if (!IsWebUrl(value)) break;
          *url = value;
          return 0;
        }
      COMLOG('e', 3, "not found target data.");
      return 3;
    }
  }
}

}  // namespace

ZARVET_EXPORT uint32_t PDGetAdminUrl(const char* address, unsigned scopeId, char* buffer, unsigned size) {
  if (!address || !*address || !buffer || size == 0) return 3;
  std::string url;
  uint32_t result = getAdminUrl(address, scopeId, &url);
  if (result != 0) return result;
  // The terminator needs a place too: a URL of 17 characters takes a size of at least 18. On 4 the
  // buffer is not written.
  if (url.size() >= size) return 4;
  if (admbase::widecharcpy(buffer, size, url.c_str()) != 0) {
    COMLOG('e', 3, "failed to copy AdminURL in PDGetAdminUrl.");
    return 3;
  }
  return 0;
}
