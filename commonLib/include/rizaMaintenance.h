// Interface of the maintenance plug-in "molvinMaintenance.plugin": test prints, job cancel, job
// progress and the maintenance capabilities of a printer's "maintenance" service.
//
// Who frees what:
//   job id of pmTestPrint / pmExecJobTestPrint(S)   -> pmReleaseJobID
//   record of pmGetCapabilityInfo                  -> pmReleaseCapabilityInfo
#pragma once

#include <cstddef>
#include <cstdint>

#include "RizaConfig.h"

extern "C" {

struct tagTestprintType {
  uint32_t number;
  const char* name;
};
static_assert(sizeof(tagTestprintType) == 16 && offsetof(tagTestprintType, name) == 8);

// The test-print types a printer may offer, in a fixed order.
extern const tagTestprintType TestprintTypes[18];

#pragma pack(push, 1)

struct _tagTestPrintParam {
  uint32_t type;
  char paperType[256];        // empty: not sent
  char customPaperType[256];  // sent only with a paper type
  char inputBin[256];         // empty: not sent
  uint32_t tempBuffer;        // 1 "ON", 0 "OFF", other: not sent
  const char* paperSize;      // null or empty: not sent
  uint64_t reserved;
};

struct _tagTestPrintRequest {
  uint32_t unused;
  const _tagTestPrintParam* param;
};

struct tag_CLEANING_CAP_t {
  uint32_t value;
  char* text;
};

struct tag_ROLLER_CLEANING_CAP_t {
  uint32_t value;
  char* text;
};

struct tag_TESTPRINT_CAP_t {
  uint32_t type;  // 0 for a name not in TestprintTypes
  char* paperType;
  char* customPaperType;
  char* inputBin;
  char* paperSize;
  uint32_t paperNum;
  uint32_t id;
};

struct _tagMaintenanceCapInfo {
  tag_CLEANING_CAP_t* cleaning;
  uint64_t cleaningCount;
  tag_ROLLER_CLEANING_CAP_t* rollerCleaning;
  uint64_t rollerCleaningCount;
  tag_TESTPRINT_CAP_t* testPrint;
  uint64_t testPrintCount;
};

#pragma pack(pop)

static_assert(sizeof(_tagTestPrintParam) == 792 && offsetof(_tagTestPrintParam, customPaperType) == 260 &&
              offsetof(_tagTestPrintParam, inputBin) == 516 && offsetof(_tagTestPrintParam, tempBuffer) == 772 &&
              offsetof(_tagTestPrintParam, paperSize) == 776 && offsetof(_tagTestPrintParam, reserved) == 784);
static_assert(sizeof(_tagTestPrintRequest) == 12 && offsetof(_tagTestPrintRequest, param) == 4);
static_assert(sizeof(tag_CLEANING_CAP_t) == 12 && sizeof(tag_ROLLER_CLEANING_CAP_t) == 12);
static_assert(sizeof(tag_TESTPRINT_CAP_t) == 44 && offsetof(tag_TESTPRINT_CAP_t, paperType) == 4 &&
              offsetof(tag_TESTPRINT_CAP_t, customPaperType) == 12 && offsetof(tag_TESTPRINT_CAP_t, inputBin) == 20 &&
              offsetof(tag_TESTPRINT_CAP_t, paperSize) == 28 && offsetof(tag_TESTPRINT_CAP_t, paperNum) == 36 &&
              offsetof(tag_TESTPRINT_CAP_t, id) == 40);
static_assert(sizeof(_tagMaintenanceCapInfo) == 48 && offsetof(_tagMaintenanceCapInfo, rollerCleaning) == 16 &&
              offsetof(_tagMaintenanceCapInfo, testPrint) == 32);

// The first bytes of _tagTestPrintParam the pmExecJobTestPrint functions take.
constexpr size_t kExecJobTestPrintParamSize = 776;
// pmGetCapabilityInfo flag of the test-print capabilities.
constexpr uint32_t PM_CAPABILITY_TESTPRINT = 4;

unsigned pmTestPrint(const _tagRizaConfig* config, const _tagTestPrintRequest* request, char** jobId, int* response,
                     const tagRIZA_PROGRESS_CALLBACK_INFO* progress);
unsigned pmExecJobTestPrint(const _tagRizaConfig* config, const void* params, char** jobId, int* response);
unsigned pmExecJobTestPrintS(const _tagRizaConfig* config, const void* params, char** jobId, int* response,
                             const tagRIZA_PROGRESS_CALLBACK_INFO* progress);
unsigned pmCancelJob(const _tagRizaConfig* config, const char* jobId, int* response);
unsigned pmGetJobExecStatus(const _tagRizaConfig* config, const char* jobId, int* status, int* response);
void pmReleaseJobID(char* jobId);
unsigned pmGetCapabilityInfo(const _tagRizaConfig* config, _tagMaintenanceCapInfo** info, unsigned* flags);
void pmReleaseCapabilityInfo(_tagMaintenanceCapInfo* info);
unsigned pmGetTestPrintSyncType(const _tagRizaConfig* config, unsigned* syncType);

}  // extern "C"
