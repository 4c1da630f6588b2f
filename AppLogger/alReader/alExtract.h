#pragma once

#include <cstdint>

#include "AppLoggerInfo.h"
#include "PluginExport.h"

ZARVET_EXPORT int alExtract(const tagAPPLOGGER_INFO_t* info, const char* levels, int64_t from, int64_t to,
                            int* count, ALEXTRACT_CALLBACK callback, void* user);

// True when the record's level (index 26) is in `levels` (or `levels` holds '*') and its time
// lies in [from, to].
bool log_should_be_extracted(const char* record, const char* levels, int64_t from, int64_t to);
// Unix seconds of an RFC 3339 date-time ("2024-05-06T10:20:30+09:00", "...Z", fraction
// allowed), or -1.
int64_t from_rfc3339(const char* text);
// Cuts every trailing copy of `separator` ("\r\n" when empty).
void remove_trailing_record_separator(char* record, const char* separator);
