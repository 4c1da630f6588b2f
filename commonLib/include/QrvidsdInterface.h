// The network-search plug-in "qrvidsd.plugin": one factory export that returns a function table
// in the plug-in model of the original platform (reserved entry, QueryInterface, AddRef, Release,
// then the search functions).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* kQrvidsdFactoryUuid = "92630E21-DC2B-4B06-A2C1-DC8B63B27D21";
constexpr const char* kQrvidsdTypeUuid = "6DA1839F-9924-4715-9299-1C0656D7856F";
constexpr const char* kQrvidsdInterfaceUuid = "13F4B659-7BB2-4051-9242-905082A8CDC6";
constexpr const char* kQrvidsdFactorySymbol = "QrvidsdFactory";

// Settings of OptSetting.
enum QRVNSCH_SETTING_FLAGS : uint32_t { QRVNSCH_SETTING_TIMEOUT = 4 };

// Answers of QRVNSCH_SetCommunityName.
enum QRVNSCH_ERROR_CODE : int32_t {
  QRVNSCH_OK = 0,
  QRVNSCH_E_HANDLE = -1,     // null or unknown handle
  QRVNSCH_E_NAME = -2,       // null name
  QRVNSCH_E_EMPTY = -3,      // empty name
  QRVNSCH_E_TOO_LONG = -101, // longer than kQrvidsdMaxCommunity
  QRVNSCH_E_CHARACTER = -102 // a character outside printable ASCII
};
constexpr size_t kQrvidsdMaxCommunity = 255;

#pragma pack(push, 1)
// One printer as the plug-in reports it.
struct tagSearchPrinterInfo {
  uint32_t interfaceIndex;
  char address[59];        // offset 4; at most 45 characters are read
  char serialNumber[65];   // offset 63
  char modelName[264];     // offset 128
  char deviceId[1024];     // offset 392
};
#pragma pack(pop)
static_assert(offsetof(tagSearchPrinterInfo, address) == 4 && offsetof(tagSearchPrinterInfo, serialNumber) == 63 &&
              offsetof(tagSearchPrinterInfo, modelName) == 128 && offsetof(tagSearchPrinterInfo, deviceId) == 392);

using QrvidsdSearchCallback = void (*)(void* context, const tagSearchPrinterInfo* info);

struct QrvidsdInterface {
  void* reserved;
  int32_t (*QueryInterface)(void* self, const char* interfaceUuid, void** out);
  uint32_t (*AddRef)(void* self);
  uint32_t (*Release)(void* self);
  void* (*CreateInstance)();
  void (*DeleteInstance)(void* handle);
  int32_t (*OptSetting)(void* handle, uint32_t setting, uint32_t value);
  int32_t (*QRVNSCH_SetCommunityName)(void* handle, const char* name);
  int32_t (*Search)(void* handle, const char* ipv4Address, QrvidsdSearchCallback callback, void* context);
  int32_t (*SearchByIpv6)(void* handle, const char* ipv6Address, QrvidsdSearchCallback callback, void* context);
  void (*CancelSearch)(void* handle);
  int32_t (*EnumSearchInfo)(void* handle, tagSearchPrinterInfo* infos, uint32_t* count);
};

// Instances reach the table through their first word (the plug-in model's "interface pointer
// to pointer to table"): QrvidsdInterface** .
extern "C" {
// factory(factoryUuid, typeUuid): an instance (QrvidsdInterface**) with one reference, or null for
// unknown identifiers. Release it through its table.
using QRVIDSD_FACTORY = void* (*)(const char* factoryUuid, const char* typeUuid);
}
