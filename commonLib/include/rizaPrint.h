// Interface of the print plug-in "molvinPrint.plugin": status, capability and paper-size records
// read from a printer's "print" service, raw answers and firmware update.
//
// Who frees what:
//   record of PPGetStatusInfo      -> PPReleaseStatusInfo
//   record of PPGetCapabilityInfo  -> PPReleaseCapabilityInfo
//   paper-size records             -> the caller (it allocates them)
#pragma once

#include <cstddef>
#include <cstdint>

#include "RizaConfig.h"

extern "C" {

#pragma pack(push, 4)

// Two C strings side by side. The status and capability records hold arrays of these pairs, each
// array pointer being followed directly by its count.
struct ELEMENT_ATTRIBUTE_PAIR {
  char* element;
  char* attribute;
};

// An array pointer with its count. The 4-byte packing leaves no tail padding, so the struct takes
// 8 + 4 = 12 bytes where default 64-bit alignment would give 16; code built without that packing
// would misread the records that embed it.
struct VALUE_LIST {
  char** values;
  uint32_t count;
};

// colors points to colorCount strings. Packing ends the record at 32 + 4 = 36 bytes, which is also
// the stride of the details array in the status record.
struct tagPPStatusDetail {
  uint32_t id;
  uint32_t severity;
  char* summary;
  uint32_t errorCode;
  uint32_t suffixCode;
  char** colors;
  uint32_t colorCount;
};

struct tagPPMarkerInfo {
  char* model;
  char* color;
  char* icon;
  uint32_t capacity;
  // Signed, while capacity is unsigned: mixing the two in a comparison or division converts a
  // negative level to a huge positive number, so check the sign first.
  int32_t level;
  char* tca;
  uint32_t order;
};

struct tagPPInputBinStatus {
  char* physicalInputBin;
  char* detection;
  char* detectedOrientation;
  int32_t lingerPercent;
  int32_t lingerLength;
};

// Built from 12-byte pairs of pointer and count after the leading string. This puts markers at
// offset 20, which is not a multiple of 8, so the address of such a field must not go to code that
// expects naturally aligned pointers.
struct _tagPPStatusInfo {
  char* status;
  tagPPStatusDetail* details;
  uint32_t detailCount;
  tagPPMarkerInfo* markers;
  uint32_t markerCount;
  ELEMENT_ATTRIBUTE_PAIR* currentPaperTypes;
  uint32_t currentPaperTypeCount;
  tagPPInputBinStatus* inputBinStatus;
  uint32_t inputBinStatusCount;
  ELEMENT_ATTRIBUTE_PAIR* currentCustomPaperTypes;
  uint32_t currentCustomPaperTypeCount;
};

struct _tagPPCapabilityInfo {
  VALUE_LIST inputBins;
  VALUE_LIST physicalInputBins;
  ELEMENT_ATTRIBUTE_PAIR* inputBinIds;
  uint32_t inputBinIdCount;
  ELEMENT_ATTRIBUTE_PAIR* physicalInputBinIds;
  uint32_t physicalInputBinIdCount;
  // Holds offsets 48 to 59, the room of one more pointer and count. Dropping or resizing it would
  // shift the logical names and both media lists away from the offsets asserted below.
  uint8_t reserved[12];
  ELEMENT_ATTRIBUTE_PAIR* inputBinLogicalNames;
  uint32_t inputBinLogicalNameCount;
  ELEMENT_ATTRIBUTE_PAIR* physicalInputBinLogicalNames;
  uint32_t physicalInputBinLogicalNameCount;
  VALUE_LIST rollMediaWidths;
  VALUE_LIST paperSizes;
};

// Fixed-size record without pointers, so there is no inner memory to free. The eight leading
// integers take 32 bytes and the two margin arrays another 32; availableInputBin therefore starts
// at 64 and the total is 64 + 256 = 320.
struct _tagPP_PAPERSIZE_CAP {
  uint32_t width;
  uint32_t height;
  uint32_t printAreaBorder[2];
  uint32_t printAreaBorderless[2];
  uint32_t printAreaDuplex[2];
  // The values are swapped within each pair: a printer list of 10, 20, 30, 40 is stored here as
  // 20, 10, 40, 30. Index by this order, not by the printer's.
  int32_t marginBorder[4];      // value 2, value 1, value 4, value 3 of the printer's list
  int32_t marginBorderless[4];  // the same order
  char availableInputBin[256];
};

struct tagpipsSize {
  uint32_t width;
  uint32_t height;
};

struct _tagPP_PAPERSIZE_INFO {
  uint32_t width;
  uint32_t height;
  char name[256];
};

#pragma pack(pop)

// These checks pin the binary layout shared with callers, and they assume 8-byte pointers: a
// 32-bit build stops here. When a field is added or moved, the failing assertion shows that
// already built callers would no longer match.
static_assert(sizeof(ELEMENT_ATTRIBUTE_PAIR) == 16);
static_assert(sizeof(VALUE_LIST) == 12 && offsetof(VALUE_LIST, count) == 8);
static_assert(sizeof(tagPPStatusDetail) == 36 && offsetof(tagPPStatusDetail, summary) == 8 &&
              offsetof(tagPPStatusDetail, errorCode) == 16 && offsetof(tagPPStatusDetail, colors) == 24 &&
              offsetof(tagPPStatusDetail, colorCount) == 32);
static_assert(sizeof(tagPPMarkerInfo) == 44 && offsetof(tagPPMarkerInfo, capacity) == 24 &&
              offsetof(tagPPMarkerInfo, tca) == 32 && offsetof(tagPPMarkerInfo, order) == 40);
static_assert(sizeof(tagPPInputBinStatus) == 32 && offsetof(tagPPInputBinStatus, lingerPercent) == 24);
static_assert(sizeof(_tagPPStatusInfo) == 68 && offsetof(_tagPPStatusInfo, details) == 8 &&
              offsetof(_tagPPStatusInfo, detailCount) == 16 && offsetof(_tagPPStatusInfo, markers) == 20 &&
              offsetof(_tagPPStatusInfo, markerCount) == 28 && offsetof(_tagPPStatusInfo, currentPaperTypes) == 32 &&
              offsetof(_tagPPStatusInfo, inputBinStatus) == 44 &&
              offsetof(_tagPPStatusInfo, currentCustomPaperTypes) == 56 &&
              offsetof(_tagPPStatusInfo, currentCustomPaperTypeCount) == 64);
static_assert(sizeof(_tagPPCapabilityInfo) == 108 && offsetof(_tagPPCapabilityInfo, physicalInputBins) == 12 &&
              offsetof(_tagPPCapabilityInfo, inputBinIds) == 24 && offsetof(_tagPPCapabilityInfo, physicalInputBinIds) == 36 &&
              offsetof(_tagPPCapabilityInfo, reserved) == 48 && offsetof(_tagPPCapabilityInfo, inputBinLogicalNames) == 60 &&
              offsetof(_tagPPCapabilityInfo, physicalInputBinLogicalNames) == 72 &&
              offsetof(_tagPPCapabilityInfo, rollMediaWidths) == 84 && offsetof(_tagPPCapabilityInfo, paperSizes) == 96);
static_assert(sizeof(_tagPP_PAPERSIZE_CAP) == 320 && offsetof(_tagPP_PAPERSIZE_CAP, printAreaBorder) == 8 &&
              offsetof(_tagPP_PAPERSIZE_CAP, printAreaBorderless) == 16 && offsetof(_tagPP_PAPERSIZE_CAP, printAreaDuplex) == 24 &&
              offsetof(_tagPP_PAPERSIZE_CAP, marginBorder) == 32 && offsetof(_tagPP_PAPERSIZE_CAP, marginBorderless) == 48 &&
              offsetof(_tagPP_PAPERSIZE_CAP, availableInputBin) == 64);
static_assert(sizeof(tagpipsSize) == 8);
static_assert(sizeof(_tagPP_PAPERSIZE_INFO) == 264 && offsetof(_tagPP_PAPERSIZE_INFO, name) == 8);

// Request flags of PPGetStatusInfo; the same variable returns the parts delivered.
enum : uint32_t {
  // Single bits, combined with OR. A request of 0x1 | 0x4 = 0x5 that comes back as 0x1 means the
  // status was delivered and the marker list was not.
  PP_GET_STATUS_STATUS = 0x1,
  PP_GET_STATUS_STATUSDETAILLIST = 0x2,
  PP_GET_STATUS_MARKERINFO = 0x4,
  PP_GET_STATUS_CURRENTPAPERTYPE = 0x8,
  PP_GET_STATUS_INPUTBINSTATUS = 0x10,
  PP_GET_STATUS_CURRENT_CUSTOM_PAPERTYPE = 0x20,
};

// Request flags of PPGetCapabilityInfo.
enum : uint32_t {
  // Bin requests use the low 16 bits and media requests start at bit 16, so both kinds fit in one
  // word: 0x1 | 0x20000 = 0x20001 asks for input bins and paper sizes.
  PP_GET_CAPABILITY_BINCAP_INPUTBIN = 0x1,
  PP_GET_CAPABILITY_BINCAP_PHYSICALINPUTBIN = 0x2,
  PP_GET_CAPABILITY_BINCAP_INPUTBIN_LOGICALNAME = 0x4,
  PP_GET_CAPABILITY_BINCAP_PHYSICALINPUTBIN_LOGICALNAME = 0x8,
  PP_GET_CAPABILITY_BINCAP_INPUTBINID = 0x10,
  PP_GET_CAPABILITY_BINCAP_PHYSICALINPUTBINID = 0x20,
  PP_GET_CAPABILITY_MEDIACAP_SUPPORTROLLMEDIA = 0x10000,
  PP_GET_CAPABILITY_MEDIACAP_SUPPORTPAPERSIZE = 0x20000,
};

// Set flags again before each call: since the variable is overwritten with the delivered parts,
// reusing it unchanged could ask for less the next time.
unsigned PPGetStatusInfo(const _tagRizaConfig* config, _tagPPStatusInfo** info, uint32_t* flags);
unsigned PPReleaseStatusInfo(_tagPPStatusInfo* info);
unsigned PPGetCapabilityInfo(const _tagRizaConfig* config, _tagPPCapabilityInfo** info, uint32_t* flags);
// A plain struct copy of the record shares its arrays and strings, so it must not be used once the
// original has been released.
unsigned PPReleaseCapabilityInfo(_tagPPCapabilityInfo* info);
// No job information is read: always 1.
unsigned PPGetJobInfo(const _tagRizaConfig* config, uint32_t request, void** jobInfo, uint32_t* count);
unsigned PPReleaseJobInfo(void* jobInfo);
// Not supported: always 25.
unsigned PPGetStatuses();
unsigned PPGetCapabilities();
void PPReleaseIString();

unsigned PPGetPapersizeCap(const _tagRizaConfig* config, const char* paperSize, _tagPP_PAPERSIZE_CAP* cap);
unsigned PPGetCustomPapersizeRange(const _tagRizaConfig* config, const char* inputBin, tagpipsSize* minimum,
                                   tagpipsSize* maximum);
unsigned PPGetCurrentPapersizeInfo(const _tagRizaConfig* config, const char* physicalInputBin,
                                   _tagPP_PAPERSIZE_INFO* info);
// Writes the printer's answer to a new file; an existing path is left alone (33).
unsigned PPGetStatusRaw(const _tagRizaConfig* config, const char* path);
unsigned PPGetCapabilityRaw(const _tagRizaConfig* config, const char* path);
// memorySize: send buffer in bytes, 0 for 10 MiB.
unsigned PPUpdateFirmware(const _tagRizaConfig* config, const char* path, const tagRIZA_PROGRESS_CALLBACK_INFO* progress,
                          const char* jobName, uint32_t memorySize);

}  // extern "C"
