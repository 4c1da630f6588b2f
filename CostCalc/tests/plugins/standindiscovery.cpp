// Stands in for the discovery plug-in: the address of the request picks what it finds, and it
// keeps the last request for the test to read.
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PDDiscovery.h"
#include "PluginExport.h"

namespace {
// Plays a printer search: the address in the request selects a fixed list, which is turned into
// plug-in records and delivered in one callback. The request and its community name are kept under
// the lock, so a test can read them from another thread, even during a search that is still
// blocked.
std::mutex g_lock;
_tagPDSearchInfo g_last{};
std::string g_community = "(none)";

struct Found {
  const char* name;
  const char* serial;
  const char* port;
  const char* service;
  uint32_t portType;
  uint32_t location;
  std::vector<std::pair<const char*, const char*>> id;
};

std::vector<Found> Scenario(const std::string& address) {
  const std::vector<std::pair<const char*, const char*>> good = {{"MFG", "Q"}, {"CMD", "ZEPH,PJL"}, {"SOJ", "PRXA"}};
  if (address == "usb3")
    return {{"U1", "S1", "usb1", "", 3, 11, good}, {"U2", "S2", "usb2", "", 3, 12, good},
            {"U3", "S3", "usb3", "", 3, 13, good}};
  // A mix for the caller's filter: ids that nearly match, lower-case and null keys, other port
  // types and a record without an id.
  if (address == "mixed")
    return {{"NoZeph", "S0", "192.0.2.1", "", 1, 0, {{"CMD", "ZEPHX"}, {"SOJ", "PRXA"}}},
            {"NoPrxa", "S0", "192.0.2.2", "", 1, 0, {{"CMD", "ZEPH"}, {"SOJ", "OTHER"}}},
            {"Net", "S4", "192.0.2.3", "", 1, 0, {{"CMD", "zeph"}, {"SOJ", "PRXA"}, {nullptr, "x"}}},
            {"Six", "S6", "2001:db8::1", "", 2, 0, good},
            {"Bon", "S5", "192.0.2.4", "Bon._pdl-datastream._tcp.local", 6, 0, {}},
            {"Friend", "S7", "f1", "friend-service", 4, 0, good},
            {"Plain", "S8", "p1", "", 4, 0, good}};
  return {};
}
}  // namespace

ZARVET_EXPORT void StandInLastRequest(_tagPDSearchInfo* request, char* community, size_t size) {
  std::lock_guard<std::mutex> hold(g_lock);
  *request = g_last;
  std::strncpy(community, g_community.c_str(), size);
}

ZARVET_EXPORT uint32_t PDSearchPrinter(const _tagPDSearchInfo* info, PDNotifyCallback notify,
                                       PDQueryCancelCallback queryCancel, void* userData) {
  const std::string address = info->ipaddr;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_last = *info;
    // Copied as text, because g_last holds only the caller's pointer.
    g_community = info->communityName ? info->communityName : "(none)";
  }
  if (address == "block") {  // runs until cancelled, then still reports one printer
    // The lock was released above, so StandInLastRequest does not wait for the cancel.
    for (int cancel = 0; cancel != 1;) {
      queryCancel(0, &cancel, userData);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::vector<Found> found = Scenario(address == "block" ? "usb3" : address);
  // The records point into ids, and ids into pairs. The outer vectors get their full size first,
  // so none of these addresses moves. All of it ends with this function, so the pointers hold only
  // during the callback.
  std::vector<_tagPDPrinterInfo> records(found.size());
  std::vector<_tagPDDeviceId> ids(found.size());
  std::vector<std::vector<_tagPDKeyValue>> pairs(found.size());
  for (size_t i = 0; i < found.size(); ++i) {
    _tagPDPrinterInfo& r = records[i];
    r = {};
    std::strcpy(r.deviceName, found[i].name);
    std::strcpy(r.serialNo, found[i].serial);
    std::strcpy(r.port, found[i].port);
    std::strcpy(r.serviceInstanceName, found[i].service);
    r.reserved2 = r.ipv4Flag = 0xFFFFFFFFu;
    r.portType = found[i].portType;
    r.locationId = found[i].location;
    r.nicIndex = static_cast<uint32_t>(i);
    for (const auto& [key, value] : found[i].id)
      pairs[i].push_back({const_cast<char*>(key), const_cast<char*>(value)});
    // Taken after the pairs are complete, since push_back may move them.
    ids[i] = {pairs[i].data(), pairs[i].size()};
    if (!pairs[i].empty()) r.deviceId = &ids[i];
  }
  // An unknown address finds nothing, and then the callback is not called at all.
  if (!records.empty()) notify(records.data(), static_cast<int32_t>(records.size()), userData);
  return 0;
}
