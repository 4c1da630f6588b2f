// The network-search plug-in: a reference-counted instance whose function table creates search
// handles; each handle runs one search at a time and can be cancelled from another thread.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "PluginExport.h"
#include "QrvidsdInterface.h"
#include "QrvidsdSettings.h"
#include "SnmpSearch.h"

namespace {

// `lock` guards only `community` and `timeoutMs`; `cancel` and `wake` are used without it, so
// CancelSearch never has to wait for a setter or for the start of a search.
struct SearchHandle {
  std::mutex lock;
  std::string community = "public";
  uint32_t timeoutMs = 10000;
  std::atomic<bool> cancel{false};
  // A pipe to self: the search polls the read end, wake[0], while CancelSearch writes to wake[1].
  // Both stay -1 when the pipe can't be made, and the users of either end test for that.
  int wake[2] = {-1, -1};
  SearchHandle() {
    // O_NONBLOCK keeps CancelSearch from stalling on a full pipe; O_CLOEXEC keeps the descriptors
    // out of programs the host starts.
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
  }
  ~SearchHandle() {
    for (int fd : wake)
      if (fd >= 0) close(fd);
  }
};

// Registry of live handles: CreateInstance adds, DeleteInstance removes, and Known looks up under
// this lock.
std::mutex g_handlesLock;
std::set<SearchHandle*> g_handles;

// Compares the pointer value only, so null or a pointer that isn't registered gives nullptr
// without being dereferenced.
SearchHandle* Known(void* handle) {
  std::lock_guard<std::mutex> guard(g_handlesLock);
  auto* h = static_cast<SearchHandle*>(handle);
  return g_handles.count(h) ? h : nullptr;
}

void* CreateInstance() {
  auto* handle = new (std::nothrow) SearchHandle;
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> guard(g_handlesLock);
  g_handles.insert(handle);
  return handle;
}

void DeleteInstance(void* handle) {
  {
    // Erasing under the lock decides who deletes: of two calls with the same handle only the one
    // that removes it goes on, the other returns.
    std::lock_guard<std::mutex> guard(g_handlesLock);
    if (!g_handles.erase(static_cast<SearchHandle*>(handle))) return;
  }
  delete static_cast<SearchHandle*>(handle);
}

int32_t OptSetting(void* handle, uint32_t setting, uint32_t value) {
  SearchHandle* h = Known(handle);
  if (!h) return QRVNSCH_E_HANDLE;
  // A zero time-out is refused, since RunSnmpSearch would then reach its deadline before its first
  // wait.
  if (setting != QRVNSCH_SETTING_TIMEOUT || value == 0) return -3;
  std::lock_guard<std::mutex> guard(h->lock);
  h->timeoutMs = value;
  return 0;
}

int32_t SetCommunityName(void* handle, const char* name) {
  SearchHandle* h = Known(handle);
  if (!h) return QRVNSCH_E_HANDLE;
  if (!name) return QRVNSCH_E_NAME;
  size_t length = std::strlen(name);
  if (length == 0) return QRVNSCH_E_EMPTY;
  if (length > kQrvidsdMaxCommunity) return QRVNSCH_E_TOO_LONG;
  // Printable ASCII only. Bytes from 0x80 up fail either way: as signed char they are below 0x20,
  // as unsigned char above 0x7E.
  for (const char* c = name; *c; ++c)
    if (*c < 0x20 || *c > 0x7E) return QRVNSCH_E_CHARACTER;
  std::lock_guard<std::mutex> guard(h->lock);
  h->community = name;
  return 0;
}

// Builds the request and blocks until the search ends. An unknown handle or missing callback
// returns 0, the same as a search without answers.
int32_t RunSearch(void* handle, const char* address, bool v6, QrvidsdSearchCallback callback, void* context) {
  SearchHandle* h = Known(handle);
  if (!h || !callback) return 0;
  QrvidsdSettings settings = ReadQrvidsdSettings();
  SnmpSearchRequest request;
  request.port = settings.snmpPort;
  if (address && *address) {
    request.addresses.emplace_back(address);
  } else {
    for (const std::string& a : settings.addresses)
      if ((a.find(':') != std::string::npos) == v6) request.addresses.push_back(a);
    // Tests the configured list, not the filtered one: with only IPv4 addresses configured, an
    // IPv6 search asks nobody instead of falling back to multicast.
    if (settings.addresses.empty()) {
      request.addresses = BroadcastAddresses(v6);
      request.broadcast = true;
    }
  }
  {
    // Copied under the lock, so a setter called during the search affects the next one only.
    std::lock_guard<std::mutex> guard(h->lock);
    request.community = h->community;
    request.timeoutMs = h->timeoutMs;
  }
  request.cancel = &h->cancel;
  request.wakeFd = h->wake[0];
  // The callback runs on the searching thread, and `info` is a local of ReadAnswers: its pointer
  // is good only until the callback returns.
  int found = RunSnmpSearch(request, [&](const tagSearchPrinterInfo& info) { callback(context, &info); });
  return found;
}

int32_t Search(void* handle, const char* address, QrvidsdSearchCallback callback, void* context) {
  return RunSearch(handle, address, false, callback, context);
}

int32_t SearchByIpv6(void* handle, const char* address, QrvidsdSearchCallback callback, void* context) {
  return RunSearch(handle, address, true, callback, context);
}

void CancelSearch(void* handle) {
  SearchHandle* h = Known(handle);
  if (!h) return;
  // The flag is seen between waits; the byte in the pipe ends a poll already under way. A failed
  // write needs no handling, as a full pipe is readable anyway.
  h->cancel = true;
  if (h->wake[1] >= 0 && write(h->wake[1], "x", 1) < 0) {
  }
}

int32_t EnumSearchInfo(void* handle, tagSearchPrinterInfo*, uint32_t* count) {
  if (!Known(handle) || !count) return -3;
  *count = 0;
  return 0;
}

struct Instance;
int32_t QueryInterface(void* self, const char* interfaceUuid, void** out);
uint32_t AddRef(void* self);
uint32_t Release(void* self);

// Filled by position, so the order must follow the fields of QrvidsdInterface.
const QrvidsdInterface kTable = {nullptr,       QueryInterface, AddRef, Release,        CreateInstance,
                                 DeleteInstance, OptSetting,     SetCommunityName, Search, SearchByIpv6,
                                 CancelSearch,   EnumSearchInfo};

// The table pointer comes first, so the instance is a QrvidsdInterface** to its users.
struct Instance {
  const QrvidsdInterface* table = &kTable;
  // Starts at 1: that reference belongs to the caller of QrvidsdFactory.
  std::atomic<uint32_t> references{1};
};

int32_t QueryInterface(void* self, const char* interfaceUuid, void** out) {
  if (!self || !out) return -1;
  *out = nullptr;
  if (!interfaceUuid || std::strcmp(interfaceUuid, kQrvidsdInterfaceUuid) != 0) return -2;
  // The caller gets a reference of its own, to be given back through Release.
  AddRef(self);
  *out = self;
  return 0;
}

uint32_t AddRef(void* self) { return ++static_cast<Instance*>(self)->references; }

uint32_t Release(void* self) {
  auto* instance = static_cast<Instance*>(self);
  // Decide on the value of this decrement; once it is done another thread's Release may delete the
  // instance, so the counter must not be read again.
  uint32_t left = --instance->references;
  if (left == 0) delete instance;
  return left;
}

}  // namespace

ZARVET_EXPORT void* QrvidsdFactory(const char* factoryUuid, const char* typeUuid) {
  if (!factoryUuid || !typeUuid || std::strcmp(factoryUuid, kQrvidsdFactoryUuid) != 0 ||
      std::strcmp(typeUuid, kQrvidsdTypeUuid) != 0)
    return nullptr;
  return new (std::nothrow) Instance;
}
