// Bottom layer of the printer-protocol library: number parsing, text and path helpers, paths
// beside the plug-in and the per-application named lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Copy of `text` without leading and trailing white space, or null when the text is null or has
// nothing to remove (the caller then keeps using its own text). Free the copy with free().
char* trim(const char* text);
// Replaces the path, in place, by its parent; true when it got shorter.
bool PathRemoveFileSpec(char* text);

namespace admbase {

// Parsers: true on success; on failure the output is left untouched. White space around the number
// is allowed, anything else is not; base 16 accepts an optional "0x".
bool string10_to_uint32(const char* text, uint32_t* out);
bool string10_to_int32(const char* text, int32_t* out);
bool string10_to_uint64(const char* text, uint64_t* out);
bool string10_to_int64(const char* text, int64_t* out);
bool string16_to_uint32(const char* text, uint32_t* out);
bool string16_to_int32(const char* text, int32_t* out);
bool string16_to_uint64(const char* text, uint64_t* out);
bool string16_to_int64(const char* text, int64_t* out);
// Fill whichever output is given (unsigned when both are).
bool string_to_any32(const char* text, int base, uint32_t* unsignedOut, int32_t* signedOut);
bool string_to_any64(const char* text, int base, uint64_t* unsignedOut, int64_t* signedOut);

// Removes leading and trailing white space in place; returns the text.
char* trim(char* text);
// Appends the pieces between separators, empty ones included; the last piece always.
void split(const std::string& text, char separator, std::vector<std::string>* pieces);
// 0 when src fits with its terminator, -1 when it was cut (the cut copy is still written) or an
// argument is missing.
int widecharcpy(char* dst, size_t size, const char* src);
// 36-character upper-case UUID; size must be at least 37. On a failure after the size check, dst
// gets the all-zero UUID.
bool generateGUID(char* dst, size_t size);
const char* findStringIgnoreCase(const char* text, const char* part);
// Local time as "%Y%m%d%H%M%S"; an empty text when it does not fit.
void getZephLocalTimeString(char* dst, size_t size);
uint32_t getFileSize(const char* path);  // low 32 bits; 0 when unknown
bool pathExists(const char* path);
bool directoryExists(const char* path);
// Parent path in place, "." when nothing is left; false for a null or empty text.
bool extractDirectory(char* text);

// Full path of `name` beside the plug-in that holds this copy of the library: a plug-in in a
// folder "X.plugin/" looks in the folder holding that bundle, any other module in its own folder.
// A name "Y.plugin" that is not there as a folder but as a bare "Y.so" gives that file. size >= 1024.
bool getLibPath(const char* name, char* dst, size_t size);
bool createFilePathFromModulePath(const char* name, char* dst, size_t size);
// Test seam: the module path getLibPath starts from (null or empty restores the real one).
void setModulePathForTesting(const char* path);

// Named lock shared by the processes of one application (and its threads): 0 locked, 1 time-out,
// 2 failure, 3 null name or handle place. Release with unlock.
int lock(const char* name, void** handle, unsigned timeoutMs);
// Releases and frees the lock; null is ignored.
bool unlock(void* handle);
// Where lock(name) keeps its lock file; empty when it cannot be formed.
std::string lockFilePath(const char* name);

}  // namespace admbase
