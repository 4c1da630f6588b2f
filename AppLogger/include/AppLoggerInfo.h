// Interface of the logger plug-in molvinLogger: the settings block every caller passes with each
// call, and the exported functions. The plug-in keeps nothing between calls and hands out no memory.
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

// 0 written, 1 level not enabled, 2 error, 3 no settings block, 4 lock time-out.
typedef int (*ALWRITE_FN)(const char* file, int line, const tagAPPLOGGER_INFO_t* info, const char* category,
                          const char* subCategory, unsigned int code, char level, const char* message);

}  // extern "C"
