// Interface of the discovery plug-in "molvinPDiscovery": printer search over the network, Bonjour
// and USB, name resolution and the web administration URL. Records are packed, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Low 16 bits of searchType.
enum : uint32_t {
  PD_SEARCH_NETWORK = 0,
  PD_SEARCH_IPV4 = 1,
  PD_SEARCH_IPV6 = 2,
  PD_SEARCH_USB = 3,
  PD_SEARCH_BONJOUR = 6,
  PD_SEARCH_COMMUNITY_ALLOWED = 0x10000,
  PD_SEARCH_NO_COMMUNITY = 0x20000,
  PD_SEARCH_BONJOUR_TYPE = 0x40000,  // communityName holds the service type to browse
};

// Search results (per thread and of PDSearchPrinter).
enum : uint32_t {
  PD_RESULT_FOUND = 0,
  PD_RESULT_CANCELLED = 1,
  PD_RESULT_NOT_FOUND = 2,
  PD_RESULT_FAILED = 3,
  PD_RESULT_COMMUNITY_REFUSED_FIRST = 257,  // 257..261: the network-search plug-in refused the name
  PD_RESULT_COMMUNITY_REFUSED_LAST = 261,
  PD_RESULT_NO_COMMUNITY_FUNCTION = 262,
};

struct _tagPDSearchInfo {
  uint32_t searchType;
  char ipaddr[256];
  uint32_t isEachNotify;
  uint16_t cancelInterval;  // seconds; 0: no cancel thread
  uint32_t searchTimeout;   // ms; 0: 10000
  uint32_t ttl;
  const char* communityName;
};

struct _tagPDKeyValue {
  char* key;
  char* value;
};

struct _tagPDDeviceId {
  _tagPDKeyValue* pairs;
  uint64_t count;
};

struct _tagPDPrinterInfo {
  char deviceName[256];
  char serialNo[65];
  char port[46];
  char serviceInstanceName[256];
  uint32_t reserved1;
  uint32_t reserved2;
  uint32_t ipv4Flag;
  uint32_t portType;
  uint32_t locationId;
  uint32_t nicIndex;
  _tagPDDeviceId* deviceId;
};

struct _tagPDAddressInfo {
  uint8_t family;  // 1 IPv4, 2 IPv6, 0 ends the list
  char address[46];
  uint16_t port;
  uint32_t scopeId;
};

#pragma pack(pop)

static_assert(sizeof(_tagPDSearchInfo) == 282);
static_assert(offsetof(_tagPDSearchInfo, ipaddr) == 4 && offsetof(_tagPDSearchInfo, isEachNotify) == 260 &&
              offsetof(_tagPDSearchInfo, cancelInterval) == 264 && offsetof(_tagPDSearchInfo, searchTimeout) == 266 &&
              offsetof(_tagPDSearchInfo, ttl) == 270 && offsetof(_tagPDSearchInfo, communityName) == 274);
static_assert(sizeof(_tagPDKeyValue) == 16 && sizeof(_tagPDDeviceId) == 16);
static_assert(sizeof(_tagPDPrinterInfo) == 655);
static_assert(offsetof(_tagPDPrinterInfo, serialNo) == 256 && offsetof(_tagPDPrinterInfo, port) == 321 &&
              offsetof(_tagPDPrinterInfo, serviceInstanceName) == 367 && offsetof(_tagPDPrinterInfo, reserved1) == 623 &&
              offsetof(_tagPDPrinterInfo, reserved2) == 627 && offsetof(_tagPDPrinterInfo, ipv4Flag) == 631 &&
              offsetof(_tagPDPrinterInfo, portType) == 635 && offsetof(_tagPDPrinterInfo, locationId) == 639 &&
              offsetof(_tagPDPrinterInfo, nicIndex) == 643 && offsetof(_tagPDPrinterInfo, deviceId) == 647);
static_assert(sizeof(_tagPDAddressInfo) == 53);
static_assert(offsetof(_tagPDAddressInfo, address) == 1 && offsetof(_tagPDAddressInfo, port) == 47 &&
              offsetof(_tagPDAddressInfo, scopeId) == 49);

// notify(printers, count, userData): the records are valid only during the call.
using PDNotifyCallback = int (*)(const _tagPDPrinterInfo* printers, int32_t count, void* userData);
// queryCancel(1, &cancel, userData): writes 1 into *cancel to cancel the search.
using PDQueryCancelCallback = int (*)(int reason, int* cancel, void* userData);

extern "C" {
// Blocks until every search thread has ended; a result of the table above.
using PD_SEARCHPRINTER = uint32_t (*)(const _tagPDSearchInfo* info, PDNotifyCallback notify,
                                      PDQueryCancelCallback queryCancel, void* userData);
// 0 resolved, 2 not found, 3 failure. The list (count records and an all-zero one) is freed with
// PDReleaseAddr.
using PD_RESOLVENAME = uint32_t (*)(const char* name, unsigned options, _tagPDAddressInfo** list, unsigned* count);
using PD_RELEASEADDR = void (*)(void* list);
// 0 written, 2 Bonjour TXT record not found, 3 failure, 4 the URL does not fit.
using PD_GETADMINURL = uint32_t (*)(const char* address, unsigned scopeId, char* buffer, unsigned size);
}
