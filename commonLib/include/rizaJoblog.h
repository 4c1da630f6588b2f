// Interface of the job-log plug-in "molvinJoblog.plugin": the records that cross it and its
// exports, bound by name by the fetch helper and the core. Texts are NUL-terminated UTF-8,
// integers in the machine's byte order.
//
// Who frees what:
//   field array of rizaJoblogGetFieldSet          -> rizaJoblogFreeFieldSet
//   hint array of rizaJoblogGetRecords            -> rizaJoblogFreeHint
//   record data of rizaJoblogGetRecords,
//     rizaJoblogUnobfuscate, rizaJoblogModifyRawRecord -> rizaJoblogFreeRecord, one record at a time
//   record arrays themselves                      -> the caller (it allocates them)
#pragma once

#include <cstddef>
#include <cstdint>

#include "JoblogFieldRecord.h"
#include "RizaConfig.h"

extern "C" {

#pragma pack(push, 1)

// One job-log record. The data block belongs to the plug-in's allocator.
struct tagJOBLOG_RECORD_t {
  uint32_t number;  // 0 from GetRecords and Unobfuscate; the printer's number from ModifyRawRecord
  uint64_t size;    // byte count of the data (the NUL included for decrypted and reshaped texts)
  uint8_t* data;
};

// One key/value pair the printer sent with the records; their decryption needs them.
struct tagJoblogHint_t {
  char key[256];
  char value[256];
};

#pragma pack(pop)

// Password arguments: "plain:" followed by the clear text, or the stored form of the password
// store. Null or empty: no login.

// 0 and the lowest (1) and highest record number the printer can hold.
typedef int (*RIZAJOBLOG_GETRANGECAPS)(const _tagRizaConfig* config, const char* password, uint32_t* lowest,
                                       uint32_t* highest);
// 0 and the oldest and newest record number held now; 11 when there is none. With either out
// pointer null only the exchange is made and its result returned.
typedef int (*RIZAJOBLOG_GETRANGE)(const _tagRizaConfig* config, const char* password, uint32_t* first,
                                   uint32_t* last);
// 0 and a new field array in the order the printer lists it. Free it with rizaJoblogFreeFieldSet.
typedef int (*RIZAJOBLOG_GETFIELDSET)(const _tagRizaConfig* config, const char* password, tagJoblogField_t** fields,
                                      uint64_t* count);
typedef void (*RIZAJOBLOG_FREEFIELDSET)(tagJoblogField_t* fields);
// 0, the encrypted records first to last (wrapping) in the caller's array of `capacity` entries,
// their count and a new hint array. Free each record with rizaJoblogFreeRecord and the hints with
// rizaJoblogFreeHint. On failure nothing is handed out: records already placed are freed again.
typedef int (*RIZAJOBLOG_GETRECORDS)(const _tagRizaConfig* config, const char* password, uint32_t first,
                                     uint32_t last, uint32_t capacity, tagJOBLOG_RECORD_t* records,
                                     uint32_t* received, tagJoblogHint_t** hints, uint64_t* hintCount);
// Frees the record's data and zeroes all 20 bytes; null is allowed.
typedef void (*RIZAJOBLOG_FREERECORD)(tagJOBLOG_RECORD_t* record);
typedef void (*RIZAJOBLOG_FREEHINT)(tagJoblogHint_t* hints);
// 0 and the decrypted text in `out` (free with rizaJoblogFreeRecord); `out` is all zero on failure.
// `device` is the printer's identifier (its MAC address), at most 127 characters.
typedef int (*RIZAJOBLOG_UNOBFUSCATE)(const tagJOBLOG_RECORD_t* in, tagJOBLOG_RECORD_t* out, const char* device,
                                      const tagJoblogHint_t* hints, uint64_t hintCount);
// Reshapes decrypted records into stored lines (free each with rizaJoblogFreeRecord; size 0 marks
// a discarded record), one time per record, and the field set to store (`outFields` holds
// fieldCount entries). `utcOffset` is the printer clock minus UTC in seconds. With in, count, out
// and times all absent only the field set is reshaped.
typedef int (*RIZAJOBLOG_MODIFYRAWRECORD)(const tagJOBLOG_RECORD_t* in, uint64_t count, const tagJoblogField_t* fields,
                                          uint64_t fieldCount, int32_t utcOffset, tagJOBLOG_RECORD_t* out,
                                          tagJoblogField_t* outFields, uint64_t* outFieldCount, int64_t* times);
// 0 and a verdict: 0 accepted, 1 authentication error, 2 authentication setting required.
typedef int (*RIZAJOBLOG_TESTAUTHENTICATION)(const _tagRizaConfig* config, const char* password, uint32_t* verdict);
// 0 and the mode: 0 "on", 1 "off", 2 not reported.
typedef int (*RIZAJOBLOG_GETDEFAULTFIELDDISCLOSURE)(const _tagRizaConfig* config, uint32_t* mode);

int rizaJoblogGetRangeCaps(const _tagRizaConfig* config, const char* password, uint32_t* lowest, uint32_t* highest);
int rizaJoblogGetRange(const _tagRizaConfig* config, const char* password, uint32_t* first, uint32_t* last);
int rizaJoblogGetFieldSet(const _tagRizaConfig* config, const char* password, tagJoblogField_t** fields,
                          uint64_t* count);  // free: rizaJoblogFreeFieldSet
void rizaJoblogFreeFieldSet(tagJoblogField_t* fields);
int rizaJoblogGetRecords(const _tagRizaConfig* config, const char* password, uint32_t first, uint32_t last,
                         uint32_t capacity, tagJOBLOG_RECORD_t* records, uint32_t* received,
                         tagJoblogHint_t** hints,  // free: rizaJoblogFreeRecord, rizaJoblogFreeHint
                         uint64_t* hintCount);
void rizaJoblogFreeRecord(tagJOBLOG_RECORD_t* record);
void rizaJoblogFreeHint(tagJoblogHint_t* hints);
int rizaJoblogUnobfuscate(const tagJOBLOG_RECORD_t* in, tagJOBLOG_RECORD_t* out,  // free: rizaJoblogFreeRecord
                          const char* device, const tagJoblogHint_t* hints, uint64_t hintCount);
int rizaJoblogModifyRawRecord(const tagJOBLOG_RECORD_t* in, uint64_t count, const tagJoblogField_t* fields,
                              uint64_t fieldCount, int32_t utcOffset,
                              tagJOBLOG_RECORD_t* out,  // free: rizaJoblogFreeRecord
                              tagJoblogField_t* outFields, uint64_t* outFieldCount, int64_t* times);
int rizaJoblogTestAuthentication(const _tagRizaConfig* config, const char* password, uint32_t* verdict);
int rizaJoblogGetDefaultFieldDisclosure(const _tagRizaConfig* config, uint32_t* mode);

}  // extern "C"

constexpr const char* kJoblogPluginName = "molvinJoblog.plugin";

static_assert(sizeof(tagJOBLOG_RECORD_t) == 20);
static_assert(offsetof(tagJOBLOG_RECORD_t, size) == 4);
static_assert(offsetof(tagJOBLOG_RECORD_t, data) == 12);
static_assert(sizeof(tagJoblogHint_t) == 512);
static_assert(offsetof(tagJoblogHint_t, value) == 256);
