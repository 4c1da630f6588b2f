// Interface of the logger plug-in molvinLogger: the settings block every caller passes with each
// call, and the exported functions. The plug-in keeps nothing between calls and hands out no
// memory: no export returns anything the caller must free.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Writes the run-time level string into the buffer; non-zero when it did.
typedef int (*APPLOGGER_LEVEL_CALLBACK)(char* buffer, unsigned int size);

#pragma pack(push, 1)
struct tagAPPLOGGER_INFO_t {
  char path[260];
  char AppId[128];
  char FieldSep[3];   // empty means ";"
  char RecordSep[3];  // empty means "\r\n"
  APPLOGGER_LEVEL_CALLBACK levelCallback;
  char level[64];     // level letters to write; "*" for all
  uint64_t maxsize;   // 0 means 104857600
  uint32_t rotation;  // 0 none, 2 one ".bak" backup, 4 drop the oldest record
};
#pragma pack(pop)

static_assert(sizeof(tagAPPLOGGER_INFO_t) == 478);
static_assert(offsetof(tagAPPLOGGER_INFO_t, AppId) == 260);
static_assert(offsetof(tagAPPLOGGER_INFO_t, FieldSep) == 388);
static_assert(offsetof(tagAPPLOGGER_INFO_t, RecordSep) == 391);
static_assert(offsetof(tagAPPLOGGER_INFO_t, levelCallback) == 394);
static_assert(offsetof(tagAPPLOGGER_INFO_t, level) == 402);
static_assert(offsetof(tagAPPLOGGER_INFO_t, maxsize) == 466);
static_assert(offsetof(tagAPPLOGGER_INFO_t, rotation) == 474);

// alWrite: appends one record. 0 written, 1 level not enabled, 2 error, 3 no settings block,
// 4 lock time-out (record dropped). Hands out no memory.
typedef int (*ALWRITE_FN)(const char* file, int line, const tagAPPLOGGER_INFO_t* info, const char* category,
                          const char* subCategory, unsigned int code, char level, const char* message);

// alRotate: keeps the file under maxsize as `rotation` says. 0 rotated, 1 nothing to do, 2 error.
// Hands out no memory.
typedef int (*ALROTATE_FN)(const tagAPPLOGGER_INFO_t* info);

// Called with each matching record (without its trailing record separators), its 1-based line
// number and the caller's value; returning 0 stops the extraction. The record text belongs to the
// logger and is valid only during the call: copy it to keep it, never free it.
typedef int (*ALEXTRACT_CALLBACK)(const char* record, unsigned int lineNumber, void* user);

// alExtract: hands every record whose level is in `levels` ("*" for all) and whose time lies in
// [from, to] (Unix seconds, both inclusive; swapped bounds are put in order) to `callback`, which
// may be null to count only. `count` (may be null) receives the number of matches.
// 0 done, 2 error (count 0 when the file cannot be opened), 3 no settings block, 4 lock time-out.
// Hands out no memory.
typedef int (*ALEXTRACT_FN)(const tagAPPLOGGER_INFO_t* info, const char* levels, int64_t from, int64_t to,
                            int* count, ALEXTRACT_CALLBACK callback, void* user);

}  // extern "C"
