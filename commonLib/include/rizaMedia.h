// Interface of the media plug-in "molvinMedia.plugin": the records that cross it and its exports,
// bound by name by the core. Records are packed (no gaps, pointers 8 bytes wide, possibly at odd
// offsets), integers little-endian; texts are NUL-terminated UTF-8.
//
// Who frees what:
//   popHeader of ReadPopHeaderFile   -> ReleasePopHeaderData
//   hmnData of ReadHmnFile           -> ReleaseHmnData
//   hmnData2 of ReadHmnFile2         -> ReleaseHmnData2
//   records the caller builds for WritePopHeaderFile / WriteHmnFile stay the caller's.
//   calibrationInfo array of ReceiveCalibrationInfo              -> ReleaseCalibrationInfo
//   capmediainfo array of ReceiveCapMediaInfo                    -> ReleaseCapMediaInfo
//   _tagOPERATION_FORMAT_CAP array of GetAvailableOperationFormat -> ReleaseAvailableOperationFormat
//   mediaDataItem arrays passed to SendMediaDataList stay the caller's.
//   mitData of ReadMitFile -> ReleaseMitData; hmiData of ReadHmiFile -> ReleaseHmiData;
//   _tagHMI_DATA_EX of ReadHmiFileEx -> ReleaseHmiDataEx; records given to WriteMitFile /
//   WriteHmiFile stay the caller's.
//
// Result codes: 0 done, 1 failure (also when the XML parser plug-in cannot be bound), 6 parameter
// error, 7 no memory, 8 unreadable file (or, for the POP header writer, not exactly one
// zeph:param_set; for ReleasePopHeaderData an inconsistent record), 10 an expected element is
// missing, 11 an expected value is empty, 3003 a media-name file cannot be written.
// The printer operations add: 8 an answer that is not XML or not a calibration-target block, 9 a
// buffer too small, 3001 a received file cannot be written, 3003 a calibration-target file cannot
// be written, 3009 the printer holds no such file; other codes are the protocol library's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RizaConfig.h"

extern "C" {

#pragma pack(push, 1)

// One paper type of a POP header.
struct paperData {
  char* id;           // the attribute id; present after a read, possibly empty
  uint8_t visible;    // 1 when zeph:visible is "ON" (any case), else 0
  uint32_t checksum;  // zeph:checksum, hexadecimal; 0 when absent or empty
};

// A printer's paper-type list with the media database's version, product and time stamp.
struct popHeader {
  char* dbFormatVersion;  // zeph:db_format_ver; null when absent
  uint32_t productId;     // zeph:product_id, hexadecimal
  uint32_t maxMediumNum;  // zeph:max_medium_num
  int64_t popDbTime;      // zeph:pop-db-time, the printer's value unchanged
  paperData* paperTypes;  // paperTypeCount entries, 13 bytes apart; null when there is none
  uint32_t paperTypeCount;
};

// One media name per language; a null slot means no name in that language. Each name is
// allocated with strdup and freed with free. The slot order is fixed by the interface.
struct mediaNameData {
  char* JP;
  char* EN;
  char* FR;
  char* IT;
  char* DE;
  char* ES;
  char* SV;
  char* NO;
  char* DA;
  char* FI;
  char* NL;
  char* RU;
  char* PL;
  char* CS;
  char* TR;
  char* TC;
  char* SC;
  char* KO;
  char* TH;
  char* ID;
  char* AR;
  char* PT;
};

// The media names of one paper type.
struct hmnData {
  char* formatVersion;  // format_version; null when absent
  mediaNameData names;
};

// One name with the language code as the file gives it.
struct hmnName {
  char language[8];  // at most 7 characters
  char* name;        // strdup; freed with free
};

// The media names of one paper type in file order, for at most 32 items.
struct hmnData2 {
  char* formatVersion;  // format_version; the empty text when absent
  hmnName entries[32];
  uint64_t entryCount;
};

// One language: its two-letter code and its bit in the language masks.
struct hmnLanguage {
  const char* code;
  uint32_t bit;
};

// One medium for SendMediaDataList: three texts, all required.
struct mediaDataItem {
  const char* paperType;      // the paper type id
  const char* popHeaderPath;  // POP header file
  const char* miniPopPath;    // MiniPOP package file
};

// One calibration entry of the printer; texts new[]'d, the empty text when absent.
struct calibrationInfo {
  uint32_t kind;   // 0 for type "common", 1 otherwise
  uint32_t level;  // zeph:level; 0 when absent or empty
  char* customPaperType;  // kind 1 only
  char* executedMedia;    // kind 0 only
  char* appliedMedia;     // kind 1 only
  char* latestDatetime;
};

// One zeph:media_info entry; texts new[]'d, the empty text when absent.
struct capmediainfo {
  char* paperType;
  char* customPaperType;
  char* calibrationSupport;
  char* targetDatetime;
  char* inkRank;
};

// The data formats one answer element supports; all allocated with malloc/strdup.
struct _tagOPERATION_FORMAT_CAP {
  char* elementName;
  char** formats;
  uint32_t formatCount;
};


// The media parameters of one MIT file (ReadMitFile / WriteMitFile); strings strdup'd, the
// integer fields in the machine's byte order. Field comments give the MIT parameter.
struct mitData {
  char* guid;                        // MIT_MEDIA_GUID_GUID
  uint16_t customYn;                 // MIT_MDT_CUSTOM_YN
  char* parentGuid;                  // MIT_MDT_PARENT_GUID
  char* parentCategory;              // MIT_MDT_PARENT_CATEGORY
  mediaNameData names;               // MIT_MEDIA_GLOSSARY_PANEL_LCD_NAME_*
  uint8_t supportedUndeletable;      // MIT_MEDIA_SUPPORTED_UNDELETABLE
  uint16_t customMedia;              // MIT_PROCESS_PRINT_MODE_MDTCUSTOMMEDIA
  uint8_t lfHasDone;                 // MIT_MDT_LF_HASDONE
  uint8_t dropRank;                  // MIT_PROCESS_PRINT_MODE_MDTDROPRANK
  char* usedBk;                      // MIT_PROCESS_PRINT_MODE_USEDBK
  uint8_t paperGapDef;               // MIT_ENGINE_PAPERGAP_DEF
  int64_t dutyPrintUser;             // MIT_MECHA_DUTY_PRINT_USER (32-bit value)
  uint16_t pageDelay;                // MIT_PROCESS_PRINT_MODE_PAGEDELEY, else MIT_PROCESS_DRY_PAGE
  uint8_t feedAdjust[360];           // MIT_ENGINE_FEEDADJ_ALL, MIT_MECHA_DEF_LF or the 20 feed items
  uint16_t thickness;                // MIT_MEDIA_THICKNESS
  uint16_t weight;                   // MIT_MEDIA_WEIGHT
  uint8_t colorCalibration;          // MIT_IMAGE_PROCESS_MANAGE_COLOR_CALIBRATION
  uint8_t colorCalibrationCustom;    // ..._COLOR_CALIBRATION_CUSTOM
  uint16_t calibrationExec[5];       // ..._EXEC_YEAR, MONTH, DAY, HOUR, MINUTE
  uint8_t calibPatch;                // MIT_PROCESS_PRINT_MODE_CALIBPATCH
  uint8_t mediaGroup;                // MIT_IMAGE_PROCESS_MANAGE_MEDIA_GROUP
  int64_t dryBand;                   // MIT_PROCESS_DRY_BAND (32-bit value)
  int64_t ejectCut;                  // MIT_MECHA_EJECTCUT (32-bit value)
  uint16_t liftLever;                // MIT_MECHA_LIFTLEVER
  int64_t slantLevel;                // MIT_MECHA_SLANT_LEVEL (16-bit value)
  int64_t cutDust;                   // MIT_MECHA_CUTDUST (32-bit value)
  uint16_t loadTension;              // MIT_MECHA_LOAD_TENSION_LEVEL
  uint16_t printTension;             // MIT_MECHA_PRINT_TENSION_LEVEL
  uint16_t rewindTension;            // MIT_MECHA_REWIND_TENSION_LEVEL
  uint8_t mechaGeneral;              // MIT_MECHA_GENERAL
  int64_t paperFlangeSize;           // MIT_MECHA_PAPER_FLANGE_SIZE (32-bit value)
  uint8_t regi;                      // MIT_PROCESS_PRINT_MODE_REGI
  uint8_t visibleJp;                 // MIT_MEDIA_DISPLAY_INFO_DISP_VISIBLE_JP
  uint8_t visibleEu;                 // ..._EU
  uint8_t visibleUs;                 // ..._US
  uint8_t ctlaType;                  // MIT_MEDIA_DISPLAY_INFO_CTLA_TYPE
  uint16_t guidTypeEx;               // MIT_MEDIA_GUID_TYPE_EX
  uint8_t banHidden;                 // MIT_MDT_BAN_HIDDEN
  uint32_t mediaLength;              // MIT_MEDIA_LENGTH (second mask word, bit 0)
  uint32_t mdtDrop;                  // MIT_IMAGE_PROCESS_MANAGE_MDT_DROP (second mask word, bit 1)
};

// One print quality of the basic HMI record.
struct printQuality {
  uint16_t type;                  // CPrintQualityParam flags
  uint16_t defaultResolution;     // CResolutionParam flags
  uint16_t availableResolutions;  // CResolutionParam flags
  char* outputIcc;                // never null after a read
};

// Colour mode, borderless setting and print purpose share one layout: type flags, the flags of
// the next level's available list, and the next level's array.
struct printPurpose {
  uint16_t type;
  uint16_t availablePrintQualities;
  printQuality* printQualities;
  uint32_t printQualityCount;
};
struct borderlessPrint {
  uint16_t type;
  uint16_t availablePrintPurposes;
  printPurpose* printPurposes;
  uint32_t printPurposeCount;
};
struct printColorMode {
  uint16_t type;
  uint16_t availableBorderlessPrints;
  borderlessPrint* borderlessPrints;
  uint32_t borderlessPrintCount;
};

// The basic HMI record (ReadHmiFile / WriteHmiFile).
struct hmiData {
  char* formatVersion;
  uint8_t mediumCategory;
  char** inputBinIds;
  uint32_t inputBinCount;
  char* defaultInputBinId;
  uint16_t reserved;
  uint16_t availablePrintColorModes;
  printColorMode* printColorModes;
  uint32_t printColorModeCount;
};

// A string list with its default (which points at one of the items, never a copy).
struct _tagPM_STRING_LIST {
  char** items;
  char* defaultItem;
  uint32_t count;
};

struct _tagPRINT_QUALITY_EX {
  uint16_t type;
  uint64_t operationFlag;
  uint16_t availableResolutions;
  uint16_t defaultResolution;
  uint32_t resolutionCount;
  uint16_t bit;
  char* outputIcc;  // null when absent
  uint16_t availableClearCoats;
  uint16_t defaultClearCoat;
  uint32_t clearCoatCount;
  char* appFilterId;  // null when absent
};

struct _tagPM_PRINTQUALITY_LIST {
  uint16_t availablePrintQualities;
  uint16_t defaultPrintQuality;
  uint32_t count;
  _tagPRINT_QUALITY_EX* entries;
};

struct _tagPRINT_PURPOSE_EX {
  uint16_t type;
  uint64_t operationFlag;
  _tagPM_STRING_LIST availableCartridges;
  _tagPM_STRING_LIST availableDuplexPrints;
  _tagPM_STRING_LIST availableAppPostcardMedia;
  _tagPM_STRING_LIST availableHagakiAutoDuplexModes;
  _tagPM_PRINTQUALITY_LIST printQualitiesRgb;
  _tagPM_PRINTQUALITY_LIST printQualitiesCmyk4DLut;  // the 4DLUT group lies before the 1DLUT one
  _tagPM_PRINTQUALITY_LIST printQualitiesCmyk1DLut;
  _tagPM_PRINTQUALITY_LIST printQualitiesIndex;
};

struct _tagBORDERLESS_PRINT_EX {
  uint16_t type;
  uint16_t availablePrintPurposes;
  uint16_t defaultPrintPurpose;
  uint32_t printPurposeCount;
  _tagPRINT_PURPOSE_EX* printPurposes;
};

struct _tagPRINT_COLOR_MODE_EX {
  uint16_t type;
  uint16_t availableBorderlessPrints;
  uint16_t defaultBorderlessPrint;
  uint32_t borderlessPrintCount;
  _tagBORDERLESS_PRINT_EX* borderlessPrints;
};

// The extended HMI record (ReadHmiFileEx).
struct _tagHMI_DATA_EX {
  uint32_t reserved1;
  uint64_t operationFlag;
  char* formatVersion;
  char* mediumCategory;  // the file's text, unconverted
  _tagPM_STRING_LIST availableInputBinIds;
  _tagPM_STRING_LIST unsupportedPaperSizes;
  _tagPM_STRING_LIST recommendedPaperSizes;
  uint32_t printArea[4];  // the file's numbers 1, 3, 2, 4 (second and third crosswise)
  _tagPM_STRING_LIST bkInkTypes;
  uint16_t availablePrintColorModes;
  uint16_t defaultPrintColorMode;
  uint32_t printColorModeCount;
  _tagPRINT_COLOR_MODE_EX* printColorModes;
  uint64_t reserved2;
};

#pragma pack(pop)

constexpr size_t kHmnLanguageCount = 22;
constexpr size_t kHmnData2Capacity = 32;

// JP 0x1, EN 0x2, FR 0x4, ... ID 0x200000: bit n for entry n.
extern const hmnLanguage hmnLanguageTable[kHmnLanguageCount];

typedef uint32_t (*RIZAMEDIA_READPOPHEADERFILE)(const char* path, popHeader** out);
typedef uint32_t (*RIZAMEDIA_RELEASEPOPHEADERDATA)(popHeader* record);
typedef uint32_t (*RIZAMEDIA_WRITEPOPHEADERFILE)(const char* path, const popHeader* record);
typedef uint32_t (*RIZAMEDIA_READHMNFILE)(const char* path, hmnData** out);
typedef uint32_t (*RIZAMEDIA_RELEASEHMNDATA)(hmnData* record);
typedef uint32_t (*RIZAMEDIA_READHMNFILE2)(const char* path, hmnData2** out);
typedef uint32_t (*RIZAMEDIA_RELEASEHMNDATA2)(hmnData2* record);
typedef uint32_t (*RIZAMEDIA_WRITEHMNFILE)(const char* path, const hmnData* record, unsigned int* languages);

// 0, 10 or 11 with *out set to a new record (10 and 11: some values missing or empty); any other
// code leaves *out untouched.
uint32_t ReadPopHeaderFile(const char* path, popHeader** out);  // free: ReleasePopHeaderData
uint32_t ReleasePopHeaderData(popHeader* record);
// Rewrites the values of an existing POP header file; the file changes only when the result is 0.
uint32_t WritePopHeaderFile(const char* path, const popHeader* record);

uint32_t ReadHmnFile(const char* path, hmnData** out);  // free: ReleaseHmnData
uint32_t ReleaseHmnData(hmnData* record);
uint32_t ReadHmnFile2(const char* path, hmnData2** out);  // free: ReleaseHmnData2
uint32_t ReleaseHmnData2(hmnData2* record);
// Writes the names of the languages in *languages (bits of hmnLanguageTable) into the existing
// file's items; on 0, *languages holds the languages written, otherwise 0.
uint32_t WriteHmnFile(const char* path, const hmnData* record, unsigned int* languages);

// Printer operations of the "media" service; `config` is the connection, passed through unchanged.
uint32_t ReceivePopHeader(const _tagRizaConfig* config, const char* path, bool tempBuffer);
uint32_t ReceiveHMNFile(const _tagRizaConfig* config, const char* path, const char* paperType);
// hmiNumber 0 tries hmi1 to hmi4 while the printer has no such file.
uint32_t ReceiveHMIFile(const _tagRizaConfig* config, const char* path, const char* paperType, int hmiNumber);
uint32_t ReceiveMiniPOP(const _tagRizaConfig* config, const char* path, const char* paperType);
uint32_t ReceiveMitFile(const _tagRizaConfig* config, const char* path, const char* paperType);
// Refuses (33) a path where a file exists.
uint32_t ReceiveIccProfile(const _tagRizaConfig* config, const char* path, const char* paperType,
                           const char* iccName);
uint32_t ReceiveLFAdjustResult(const _tagRizaConfig* config, const char* path);
uint32_t ReceiveBaseMediaDistinctionResult(const _tagRizaConfig* config, const char* path);
uint32_t ReceiveMitMapFile(const _tagRizaConfig* config, const char* path);
uint32_t ReceiveCreateCalibTargetResult(const _tagRizaConfig* config, const char* targetPath,
                                        const char* inkSpectrumPath);
uint32_t ReceiveCalibrationInfo(const _tagRizaConfig* config, calibrationInfo** out,
                                int* count);  // free: ReleaseCalibrationInfo
uint32_t ReleaseCalibrationInfo(calibrationInfo* array, int count);
uint32_t ReceiveCalibrationLinkGroup(const _tagRizaConfig* config, unsigned int* group);
uint32_t ReceiveConversionGroup(const _tagRizaConfig* config, unsigned int* group);
// A length under 8 gives 9 and sets it to 8 before anything is sent; a version that does not fit
// gives 9 and sets the length it needs.
uint32_t ReceiveMitFormatVersion(const _tagRizaConfig* config, char* buffer, unsigned int* length);
uint32_t ReceiveCapMediaInfo(const _tagRizaConfig* config, capmediainfo** out,
                             int* count);  // free: ReleaseCapMediaInfo
uint32_t ReleaseCapMediaInfo(capmediainfo* array, int count);
uint32_t GetAvailableOperationFormat(const _tagRizaConfig* config, _tagOPERATION_FORMAT_CAP** out,
                                     unsigned int* count);  // free: ReleaseAvailableOperationFormat
void ReleaseAvailableOperationFormat(_tagOPERATION_FORMAT_CAP* array, unsigned int count);

// Send operations: one job each, then a wait for the printer to finish it (up to 900 status
// queries 2 s apart); 1 unless the job completed with success.
uint32_t SendMediaData(const _tagRizaConfig* config, const char* miniPopPath, const char* popHeaderPath,
                       const char* paperType);
// As SendMediaData without the update request.
uint32_t SendTempMediaData(const _tagRizaConfig* config, const char* miniPopPath, const char* popHeaderPath,
                           const char* paperType);
uint32_t SendPopHeader(const _tagRizaConfig* config, const char* popHeaderPath);
// deleteType 0 or 1; sends the POP header only (the paper type is logged).
uint32_t DeleteMedia(const _tagRizaConfig* config, unsigned int deleteType, const char* paperType,
                     const char* popHeaderPath);
uint32_t SendMediaDataList(const _tagRizaConfig* config, const mediaDataItem* items, int count);

// MIT files laid out by an MIT map. mask points to one word, or two when bit 63 of the first is
// set; on return it holds the parameters read or written.
uint32_t ReadMitFile(const char* mitPath, const char* mapPath, mitData** out,
                     unsigned long long* mask);  // free: ReleaseMitData
uint32_t WriteMitFile(const char* mitPath, const char* mapPath, const mitData* record, unsigned long long* mask);
uint32_t ReleaseMitData(mitData* record);

// HMI files.
uint32_t ReadHmiFile(const char* path, hmiData** out);  // free: ReleaseHmiData
uint32_t ReleaseHmiData(hmiData* record);
uint32_t ConvertHmiMediumCategory(const char* text, unsigned char* category);
uint32_t ReadDefaultPrintQuality(const char* path, uint32_t colorModes, uint32_t borderless, uint32_t purposes,
                                 uint32_t* quality);
// Rewrites the values of an existing HMI file; the file changes only when the result is 0.
uint32_t WriteHmiFile(const char* path, const hmiData* record);
uint32_t ReadHmiFileEx(const char* path, _tagHMI_DATA_EX** out);  // free: ReleaseHmiDataEx
uint32_t ReleaseHmiDataEx(_tagHMI_DATA_EX* record);

}  // extern "C"

constexpr const char* kMediaPluginName = "molvinMedia.plugin";

static_assert(sizeof(paperData) == 13);
static_assert(offsetof(paperData, visible) == 8);
static_assert(offsetof(paperData, checksum) == 9);
static_assert(sizeof(popHeader) == 36);
static_assert(offsetof(popHeader, productId) == 8);
static_assert(offsetof(popHeader, maxMediumNum) == 12);
static_assert(offsetof(popHeader, popDbTime) == 16);
static_assert(offsetof(popHeader, paperTypes) == 24);
static_assert(offsetof(popHeader, paperTypeCount) == 32);
static_assert(sizeof(mediaNameData) == 176);
static_assert(offsetof(mediaNameData, EN) == 8);
static_assert(offsetof(mediaNameData, IT) == 24);
static_assert(offsetof(mediaNameData, SV) == 48);
static_assert(offsetof(mediaNameData, RU) == 88);
static_assert(offsetof(mediaNameData, TC) == 120);
static_assert(offsetof(mediaNameData, AR) == 160);
static_assert(offsetof(mediaNameData, PT) == 168);
static_assert(sizeof(hmnData) == 184);
static_assert(offsetof(hmnData, names) == 8);
static_assert(sizeof(hmnName) == 16);
static_assert(sizeof(hmnData2) == 528);
static_assert(offsetof(hmnData2, entries) == 8);
static_assert(offsetof(hmnData2, entryCount) == 520);
static_assert(sizeof(hmnLanguage) == 12);
static_assert(offsetof(hmnLanguage, bit) == 8);
static_assert(sizeof(mediaDataItem) == 24);
static_assert(offsetof(mediaDataItem, popHeaderPath) == 8);
static_assert(offsetof(mediaDataItem, miniPopPath) == 16);
static_assert(sizeof(calibrationInfo) == 40);
static_assert(offsetof(calibrationInfo, level) == 4);
static_assert(offsetof(calibrationInfo, customPaperType) == 8);
static_assert(offsetof(calibrationInfo, executedMedia) == 16);
static_assert(offsetof(calibrationInfo, appliedMedia) == 24);
static_assert(offsetof(calibrationInfo, latestDatetime) == 32);
static_assert(sizeof(capmediainfo) == 40);
static_assert(offsetof(capmediainfo, customPaperType) == 8);
static_assert(offsetof(capmediainfo, inkRank) == 32);
static_assert(sizeof(_tagOPERATION_FORMAT_CAP) == 20);
static_assert(offsetof(_tagOPERATION_FORMAT_CAP, formats) == 8);
static_assert(offsetof(_tagOPERATION_FORMAT_CAP, formatCount) == 16);
static_assert(sizeof(mitData) == 669);
static_assert(offsetof(mitData, customYn) == 8);
static_assert(offsetof(mitData, names) == 26);
static_assert(offsetof(mitData, supportedUndeletable) == 202);
static_assert(offsetof(mitData, usedBk) == 207);
static_assert(offsetof(mitData, dutyPrintUser) == 216);
static_assert(offsetof(mitData, pageDelay) == 224);
static_assert(offsetof(mitData, feedAdjust) == 226);
static_assert(offsetof(mitData, thickness) == 586);
static_assert(offsetof(mitData, calibrationExec) == 592);
static_assert(offsetof(mitData, dryBand) == 604);
static_assert(offsetof(mitData, slantLevel) == 622);
static_assert(offsetof(mitData, paperFlangeSize) == 645);
static_assert(offsetof(mitData, visibleEu) == 655);
static_assert(offsetof(mitData, guidTypeEx) == 658);
static_assert(offsetof(mitData, mediaLength) == 661);
static_assert(offsetof(mitData, mdtDrop) == 665);
static_assert(sizeof(printQuality) == 14);
static_assert(offsetof(printQuality, outputIcc) == 6);
static_assert(sizeof(printPurpose) == 16 && sizeof(borderlessPrint) == 16 && sizeof(printColorMode) == 16);
static_assert(offsetof(printColorMode, borderlessPrints) == 4 && offsetof(printColorMode, borderlessPrintCount) == 12);
static_assert(sizeof(hmiData) == 45);
static_assert(offsetof(hmiData, inputBinIds) == 9);
static_assert(offsetof(hmiData, inputBinCount) == 17);
static_assert(offsetof(hmiData, defaultInputBinId) == 21);
static_assert(offsetof(hmiData, availablePrintColorModes) == 31);
static_assert(offsetof(hmiData, printColorModes) == 33);
static_assert(offsetof(hmiData, printColorModeCount) == 41);
static_assert(sizeof(_tagPM_STRING_LIST) == 20);
static_assert(sizeof(_tagPRINT_QUALITY_EX) == 44);
static_assert(offsetof(_tagPRINT_QUALITY_EX, availableResolutions) == 10);
static_assert(offsetof(_tagPRINT_QUALITY_EX, bit) == 18);
static_assert(offsetof(_tagPRINT_QUALITY_EX, outputIcc) == 20);
static_assert(offsetof(_tagPRINT_QUALITY_EX, availableClearCoats) == 28);
static_assert(offsetof(_tagPRINT_QUALITY_EX, appFilterId) == 36);
static_assert(sizeof(_tagPM_PRINTQUALITY_LIST) == 16);
static_assert(sizeof(_tagPRINT_PURPOSE_EX) == 154);
static_assert(offsetof(_tagPRINT_PURPOSE_EX, availableCartridges) == 10);
static_assert(offsetof(_tagPRINT_PURPOSE_EX, availableHagakiAutoDuplexModes) == 70);
static_assert(offsetof(_tagPRINT_PURPOSE_EX, printQualitiesRgb) == 90);
static_assert(offsetof(_tagPRINT_PURPOSE_EX, printQualitiesCmyk4DLut) == 106);
static_assert(offsetof(_tagPRINT_PURPOSE_EX, printQualitiesCmyk1DLut) == 122);
static_assert(offsetof(_tagPRINT_PURPOSE_EX, printQualitiesIndex) == 138);
static_assert(sizeof(_tagBORDERLESS_PRINT_EX) == 18 && sizeof(_tagPRINT_COLOR_MODE_EX) == 18);
static_assert(offsetof(_tagPRINT_COLOR_MODE_EX, borderlessPrintCount) == 6);
static_assert(offsetof(_tagPRINT_COLOR_MODE_EX, borderlessPrints) == 10);
static_assert(sizeof(_tagHMI_DATA_EX) == 148);
static_assert(offsetof(_tagHMI_DATA_EX, operationFlag) == 4);
static_assert(offsetof(_tagHMI_DATA_EX, availableInputBinIds) == 28);
static_assert(offsetof(_tagHMI_DATA_EX, printArea) == 88);
static_assert(offsetof(_tagHMI_DATA_EX, bkInkTypes) == 104);
static_assert(offsetof(_tagHMI_DATA_EX, availablePrintColorModes) == 124);
static_assert(offsetof(_tagHMI_DATA_EX, printColorModeCount) == 128);
static_assert(offsetof(_tagHMI_DATA_EX, printColorModes) == 132);
static_assert(offsetof(_tagHMI_DATA_EX, reserved2) == 140);

// MiniPOP packages (tar archives with a type text in the first header) and the media-quality
// parameter data, a run of them.
//   miniPOPInfo of ReadMiniPOPInfo                              -> ReleaseMiniPopInfo
//   archivedPathInfo array of ReadArchivedPaths                 -> ReleaseArchivedPaths
//   MINIPOP_INFO_EX array of ReceiveMediaQualityParamFiles      -> ReleaseMiniPopInfoEx
// Codes besides 0, 1, 6, 7: 8 received data not laid out as packages, 9 buffer too small,
// 10 an archive without entries, 31 no such archive or file, 3001 the temporary archive cannot be
// written, 3005 packing failed, 3006 extraction failed, 3010 the rewrite failed.
extern "C" {
#pragma pack(push, 1)
struct miniPOPInfo {
  uint8_t type;
  uint8_t minipopVersion;
  uint16_t usbId;
  uint16_t minipopFormatVersion;
  char* prefix;  // the whole type text (array new)
  uint8_t calibLinkGroup;
};
struct MINIPOP_INFO_EX {
  miniPOPInfo info;
  char* archivedPath;  // malloc'ed; the package's folder without its trailing "/"
};
struct archivedPathInfo {
  char* path;  // malloc'ed
  uint64_t index;
};
#pragma pack(pop)

uint32_t ReadMiniPOPInfo(const char* tarFilePath, miniPOPInfo** out);  // free: ReleaseMiniPopInfo
uint32_t ReleaseMiniPopInfo(miniPOPInfo* info);
void ReleaseMiniPopInfoEx(MINIPOP_INFO_EX* array, int count);
uint32_t SpreadMiniPOP(const char* tarFilePath, const char* directoryPath);
uint32_t ArchiveMiniPOP(const char* sourceFolder, const char* tarFilePath, const char* PaperType);
uint32_t ReadArchivedPaths(const char* FilePath, archivedPathInfo** out, unsigned* count);  // free: ReleaseArchivedPaths
void ReleaseArchivedPaths(archivedPathInfo* array, int count);
uint32_t SortFileOrderOnMiniPOP(const char* sourcePath, const char* destPath, int zephCmdTarVersion);
// No codec: both give 1 and write nothing.
uint32_t CompressMiniPOP(const char* sourcePath, const char* destPath);
uint32_t UncompressMiniPOP(const char* sourcePath, const char* destPath);
// out may be null; count is required with out. free: ReleaseMiniPopInfoEx
uint32_t ReceiveMediaQualityParamFiles(const _tagRizaConfig* config, const char* pDirPath, MINIPOP_INFO_EX** out,
                                       unsigned* count);
uint32_t SearchFileInMediaQualityParamFiles(const char* folder, const char* paperType, unsigned fileType,
                                            char* filePath, unsigned* buffersize);
}  // extern "C"

static_assert(sizeof(miniPOPInfo) == 15);
static_assert(offsetof(miniPOPInfo, prefix) == 6);
static_assert(offsetof(miniPOPInfo, calibLinkGroup) == 14);
static_assert(sizeof(MINIPOP_INFO_EX) == 23);
static_assert(offsetof(MINIPOP_INFO_EX, archivedPath) == 15);
static_assert(sizeof(archivedPathInfo) == 16);
