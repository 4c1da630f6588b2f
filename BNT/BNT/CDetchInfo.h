// The fixed settings of every fetch-helper run, taken from the task's start command.
#pragma once

#include <string>

#include "CBntStartCommandValue.h"

struct CDetchInfo {
  std::string detchPath;
  std::string rizaJoblogPath;
  std::string pipsDevicePath;
  std::string execLogPath;
  std::string execLogLevel;
  std::string appLoggerPath;
  std::string jobLogDbPath;
  // Kept as the text it came in: the helper reads it, and a 32-bit conversion here would cut it.
  std::string jobLogDbVolume;
  std::string jobLogDbDriverPath;
  std::string ipTrackerPath;
  std::string printerListPath;

  static CDetchInfo FromStartCommand(const CBntStartCommandValue& start);
};
