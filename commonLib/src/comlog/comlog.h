// The printer-protocol library's own log. Every record is written through alWrite of the logger
// plug-in "molvinLogger.plugin" found beside this plug-in, with category "comlib". Error records
// go to "quorix_kw_fleetkit_comlib.log" by default; "admbase.plist" in the main bundle's resources
// and the variable QUORIX_KW_FLEETKIT_COMLIB_LOGGING ("levels,path,process,...") change that.
// Each record re-reads both. Logging never fails its caller: a failure drops the record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "AppLoggerInfo.h"

constexpr const char* kComlibLogFileName = "quorix_kw_fleetkit_comlib.log";
constexpr const char* kComlibLoggingVariable = "QUORIX_KW_FLEETKIT_COMLIB_LOGGING";
constexpr const char* kComlibSettingsFileName = "admbase.plist";
constexpr const char* kComlibLoggerPluginName = "molvinLogger.plugin";

// Level characters: 'e' error, 'd' debug (progress of requests), 'i' values read from responses.
void logging(const char* file, int line, char level, unsigned code, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

#define COMLOG(level, code, ...) logging(__FILE__, __LINE__, (level), static_cast<unsigned>(code), __VA_ARGS__)

// The steps of one record, exposed for the tests.
void output_logging(const char* file, int line, char level, unsigned code, const char* message);
void logging_by_AppLogger(const char* file, int line, const tagAPPLOGGER_INFO_t* settings, char level,
                          unsigned code, const char* message);
// Builds the settings block of one record (defaults, settings file, variable); false drops the record.
bool buildLogSettings(tagAPPLOGGER_INFO_t* settings);
// True when the settings file is absent or was applied; false when it is unusable.
bool readLogInfoWithFile(const char* settingsPath, tagAPPLOGGER_INFO_t* settings);
inline bool read_loginfo_from(const char* settingsPath, tagAPPLOGGER_INFO_t* settings) {
  return readLogInfoWithFile(settingsPath, settings);
}
// The level callback of the settings block: 1 and the variable's first item, else 0.
int get_runtime_loglevel(char* dst, unsigned int size);
// Clears the list and splits the variable's value; true when the variable is set.
bool getEnvironmentValueList(const char* name, char separator, std::vector<std::string>* items);
// Name of the main bundle (without its extension when asked).
bool getModuleFileName(void* ignored, char* dst, size_t size, bool withoutExtension);
// A name with '/' as it is; otherwise the default folder (created when missing) + "/" + name.
bool get_fullpath(char* dst, size_t size, const char* name);
// $XDG_DATA_HOME/Quorix.
bool getDefaultOutputPath(char* dst, size_t size);
bool createDirectory(const char* path);

namespace comlog {
// Path of `name` in the resources folder of the main bundle (its folder when it has none).
bool createFilePathFromModulePath(const char* name, char* dst, size_t size);
}  // namespace comlog
