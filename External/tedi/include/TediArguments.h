// The export program's argument string: eleven key=value items in a fixed order, values encoded
// with CStringUtils::EncodeCommandValue. It comes from another process, so every item is checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TediArguments {
  std::string execLogPath;
  std::string execLogLevel;
  std::string appLoggerPath;
  std::string costCalcPath;
  std::string destinationPath;
  int64_t endTime = -1;
  int64_t startTime = -1;
  std::string resourcePath;  // checked, not used: the core has no language resources to load
  std::string language;
  std::string costSettingPath;
  std::vector<std::string> printerIds;  // the "printerid" item split at "_", empty parts dropped
};

// The program's usage text, printed with a refused argument string.
extern const char* const kTediUsage;

// True with every field set, or false with `error` naming the first item that is wrong.
bool ParseTediArguments(const std::string& argument, TediArguments* out, std::string* error);
