// Pieces of a log record: the time stamp, the source-file field, bounded formatting.
#pragma once

#include <cstddef>
#include <string>

// "YYYY-MM-DDThh:mm:ss+hh:mm" of the local time now; false for a null buffer, a size of 0 or a
// buffer too small.
bool get_time_string(char* buffer, size_t size);
// Offset of UTC from local time now, in seconds (the negative of the offset written).
long getTimezone();
// The last path component.
const char* getFileName(const char* path);
// Formats into `buffer`; the length, or (size_t)-1 when formatting fails or the text does not fit.
size_t snprintfMac(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Last component of the running executable's path (at most 254 characters), or "unknown".
std::string GetProcessName();
