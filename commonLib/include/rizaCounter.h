// Interface of the counter plug-in "molvinCounter.plugin": a printer's accumulated medium area,
// ink use and A4-equivalent sheet count from its "counter" service.
//
// Who frees what: the record of PCGetStatusInfo -> PCReleaseStatusInfo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RizaConfig.h"

extern "C" {

#pragma pack(push, 1)

struct tagPCMediumAccumulatedInfo {
  uint32_t number;
  char* paperType;
  uint32_t area;  // divided by the model's area divisor
  char* customPaperType;
};

struct tagPCInkAccumulatedInfo {
  char* color;
  uint32_t amount;
};

struct _tagPCStatusInfo {
  tagPCMediumAccumulatedInfo* media;
  uint32_t mediumCount;
  tagPCInkAccumulatedInfo* inks;
  uint32_t inkCount;
  uint32_t totalSheetsA4;
};

#pragma pack(pop)

static_assert(sizeof(tagPCMediumAccumulatedInfo) == 24 && offsetof(tagPCMediumAccumulatedInfo, paperType) == 4 &&
              offsetof(tagPCMediumAccumulatedInfo, area) == 12 &&
              offsetof(tagPCMediumAccumulatedInfo, customPaperType) == 16);
static_assert(sizeof(tagPCInkAccumulatedInfo) == 12 && offsetof(tagPCInkAccumulatedInfo, amount) == 8);
static_assert(sizeof(_tagPCStatusInfo) == 28 && offsetof(_tagPCStatusInfo, mediumCount) == 8 &&
              offsetof(_tagPCStatusInfo, inks) == 12 && offsetof(_tagPCStatusInfo, inkCount) == 20 &&
              offsetof(_tagPCStatusInfo, totalSheetsA4) == 24);

// Request flags; the same variable returns the parts filled.
enum : uint32_t {
  PC_GET_STATUS_MEDIUMACCUMULATEDINFO = 0x1,
  PC_GET_STATUS_INKACCUMULATEDINFO = 0x2,
  PC_GET_STATUS_TOTALSHEETSA4 = 0x4,
};

unsigned PCGetStatusInfo(const _tagRizaConfig* config, _tagPCStatusInfo** info, unsigned* flags);
unsigned PCReleaseStatusInfo(_tagPCStatusInfo* info);

}  // extern "C"
