// Interface of the device plug-in "molvinDevice.plugin": what a printer tells about itself (device
// identifier, MAC addresses, UTC offset, services). Shared by the plug-in and its callers (fetch
// helper, core). Results are the printer-protocol library's result codes, 0 on success.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RizaConfig.h"

extern "C" {

#pragma pack(push, 1)

// One MAC address of the printer: the interface key ("en0", "en1", ...) and the address as
// upper-case hex pairs joined by ":", the form printers are registered under.
struct _tagPDMacAddressInfo {
  char* key;
  char* macAddress;
};

// The ZEPH services the printer offers ("joblog", "media", ...).
struct _tagPDSupportService {
  char** names;
  uint32_t count;
};

#pragma pack(pop)

static_assert(sizeof(_tagPDMacAddressInfo) == 16);
static_assert(offsetof(_tagPDMacAddressInfo, macAddress) == 8);
static_assert(sizeof(_tagPDSupportService) == 12);
static_assert(offsetof(_tagPDSupportService, count) == 8);

// "PDGetMacAddress": the printer's MAC addresses; free the list with "PDReleaseMacAddress".
typedef uint32_t (*PD_GETMACADDRESS)(_tagRizaConfig* config, _tagPDMacAddressInfo** list, uint32_t* count);
typedef void (*PD_RELEASEMACADDRESS)(_tagPDMacAddressInfo* list, uint32_t count);
// "PDGetTimeZone": the printer's offset from UTC in seconds; 10 when the printer answers none.
typedef uint32_t (*PD_GETTIMEZONE)(_tagRizaConfig* config, int32_t* offset);
// "PDGetDeviceId": the IEEE 1284 device identifier, NUL-terminated, into the caller's buffer;
// 6 when it does not fit. Flags are reserved (0).
typedef uint32_t (*PD_GETDEVICEID)(_tagRizaConfig* config, char* buffer, uint32_t size, uint32_t flags);
// "PDQuerySupportService": fills the record; free its contents with "PDReleaseSupportService".
typedef uint32_t (*PD_QUERYSUPPORTSERVICE)(_tagRizaConfig* config, _tagPDSupportService* services);
typedef void (*PD_RELEASESUPPORTSERVICE)(_tagPDSupportService* services);

}  // extern "C"

constexpr const char* kDevicePluginName = "molvinDevice.plugin";
