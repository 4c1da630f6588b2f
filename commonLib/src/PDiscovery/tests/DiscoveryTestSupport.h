// Shared pieces of the discovery tests: a plug-in folder holding a network-search plug-in and its
// settings, a search request, and a recorder of what the callbacks saw.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "PDDiscovery.h"
#include "TestEnvironment.h"
#include "admbase.h"

namespace discovery_test {

// A folder that plays the discovery plug-in's folder: getLibPath of this process's copy of the
// library looks there, and `plugin` (a built network-search module) sits in it as qrvidsd.plugin.
inline std::string PlacePluginFolder(const std::string& hint, const std::string& plugin, const std::string& conf) {
  std::string dir = zarvet::test::MakeDir(hint);
  if (!plugin.empty()) {
    std::filesystem::create_directories(dir + "/qrvidsd.plugin");
    std::filesystem::copy_file(plugin, dir + "/qrvidsd.plugin/qrvidsd.so");
  }
  if (!conf.empty()) zarvet::test::WriteFile(dir + "/qrvidsd.conf", conf);
  zarvet::test::WriteFile(dir + "/molvinPDiscovery.so", "");
  admbase::setModulePathForTesting((dir + "/molvinPDiscovery.so").c_str());
  return dir;
}

inline _tagPDSearchInfo Request(uint32_t type, const char* address = "", uint32_t timeoutMs = 2000) {
  _tagPDSearchInfo info{};
  info.searchType = type;
  std::strncpy(info.ipaddr, address, sizeof info.ipaddr - 1);
  info.searchTimeout = timeoutMs;
  return info;
}

struct Found {
  std::string deviceName, serialNo, port, serviceInstanceName;
  uint32_t reserved2 = 0, ipv4Flag = 0, portType = 0, locationId = 0, nicIndex = 0;
  std::vector<std::pair<std::string, std::string>> pairs;
  int batch = 0;  // which notify call brought it
};

struct Recorder {
  std::mutex lock;
  std::vector<Found> found;
  int calls = 0;
  int inside = 0;  // notify calls running at once
  bool overlapped = false;

  static int Notify(const _tagPDPrinterInfo* printers, int32_t count, void* self) {
    auto* r = static_cast<Recorder*>(self);
    {
      std::lock_guard<std::mutex> guard(r->lock);
      if (++r->inside > 1) r->overlapped = true;
    }
    usleep(1000);  // widen the window in which an unserialised second call would overlap
    std::lock_guard<std::mutex> guard(r->lock);
    ++r->calls;
    for (int32_t i = 0; i < count; ++i) {
      const _tagPDPrinterInfo& p = printers[i];
      Found f{p.deviceName, p.serialNo, p.port, p.serviceInstanceName, p.reserved2, p.ipv4Flag,
              p.portType,   p.locationId, p.nicIndex, {}, r->calls};
      if (p.deviceId)
        for (uint64_t k = 0; k < p.deviceId->count; ++k)
          f.pairs.emplace_back(p.deviceId->pairs[k].key, p.deviceId->pairs[k].value);
      r->found.push_back(f);
    }
    --r->inside;
    return 1;
  }
};

inline bool HasIpv6Loopback() {
  int fd = socket(AF_INET6, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

}  // namespace discovery_test
