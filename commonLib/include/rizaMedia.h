// Interface of the media plug-in "molvinMedia.plugin": the records that cross it and its exports,
// bound by name by the core. Records are packed (no gaps, pointers 8 bytes wide, possibly at odd
// offsets), integers little-endian; texts are NUL-terminated UTF-8.
//
// Who frees what:
//   popHeader of ReadPopHeaderFile   -> ReleasePopHeaderData
//   hmnData of ReadHmnFile           -> ReleaseHmnData
//   hmnData2 of ReadHmnFile2         -> ReleaseHmnData2
//   records the caller builds for WritePopHeaderFile / WriteHmnFile stay the caller's.
//
// Result codes: 0 done, 1 failure (also when the XML parser plug-in cannot be bound), 6 parameter
// error, 7 no memory, 8 unreadable file (or, for the POP header writer, not exactly one
// zeph:param_set; for ReleasePopHeaderData an inconsistent record), 10 an expected element is
// missing, 11 an expected value is empty, 3003 a media-name file cannot be written.
#pragma once

#include <cstddef>
#include <cstdint>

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
