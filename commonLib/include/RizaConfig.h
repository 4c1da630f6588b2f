// Connection settings every printer plug-in export receives, the retry override record and the
// progress callback info of the plug-ins' callers. Laid out byte by byte; shared by the
// printer-protocol library, the printer plug-ins and their callers.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

#pragma pack(push, 1)

struct _tagRizaConnectInfo {
  // Low 16 bits: 1 IPv4 address, 2 IPv6 address, 3 USB or other interface, 4 and 5 further
  // types, 6 Bonjour service name. Bits 16 and 17: see RIZA_PORT_*.
  uint32_t portType;
  char portName[256];  // address, Bonjour service name or device path
};

// Pause and retry count used instead of the configured ones.
struct _tagRizaRetryOverride {
  uint32_t word0;  // upper 16 bits: retry count (0 keeps the configured one); lower 16: transport value
  uint32_t word1;  // pause between attempts in ms (0 means 1000)
};

struct _tagRizaConfig {
  _tagRizaConnectInfo connectInfo;
  uint8_t reserved[16];  // passed to the transport unchanged
  uint32_t locationId;
  uint32_t nicIndex;
  uint32_t commRetryCount;     // further attempts after a time-out
  uint32_t commRetryInterval;  // ms, for the transport
  uint32_t usbRetryCount;
  uint32_t usbRetryInterval;  // ms, for the transport
  uint64_t retryOverridePresent;
  _tagRizaRetryOverride* retryOverride;
};

#pragma pack(pop)

// Called as callback(text, value, user data); a non-zero result is handed back to the transport.
typedef uint32_t (*RIZA_PROGRESS_CALLBACK)(const char* text, uint32_t value, void* userData);

struct tagRIZA_PROGRESS_CALLBACK_INFO {
  RIZA_PROGRESS_CALLBACK callback;
  void* userData;
  uint32_t interval;  // ms
};

}  // extern "C"

enum : uint32_t {
  RIZA_PORT_TYPE_MASK = 0xFFFF,
  RIZA_PORT_IGNORE_PRECHECK_FAILURE = 0x10000,
  RIZA_PORT_SKIP_PRECHECK = 0x20000,
};

static_assert(sizeof(_tagRizaConfig) == 316);
static_assert(offsetof(_tagRizaConfig, connectInfo.portName) == 4);
static_assert(offsetof(_tagRizaConfig, reserved) == 260);
static_assert(offsetof(_tagRizaConfig, locationId) == 276);
static_assert(offsetof(_tagRizaConfig, nicIndex) == 280);
static_assert(offsetof(_tagRizaConfig, commRetryCount) == 284);
static_assert(offsetof(_tagRizaConfig, commRetryInterval) == 288);
static_assert(offsetof(_tagRizaConfig, usbRetryCount) == 292);
static_assert(offsetof(_tagRizaConfig, usbRetryInterval) == 296);
static_assert(offsetof(_tagRizaConfig, retryOverridePresent) == 300);
static_assert(offsetof(_tagRizaConfig, retryOverride) == 308);
static_assert(sizeof(_tagRizaRetryOverride) == 8);
static_assert(offsetof(tagRIZA_PROGRESS_CALLBACK_INFO, userData) == 8);
static_assert(offsetof(tagRIZA_PROGRESS_CALLBACK_INFO, interval) == 16);
