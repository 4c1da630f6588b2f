// The fetch helper's own log, written through the logger plug-in's alWrite.
#pragma once

#include <string>

#include "AppLoggerInfo.h"
#include "IDetchLogger.h"
#include "MacUtility.h"

// Lets code that holds only an IDetchLogger pointer write to the log, while this object keeps the
// module handle and settings behind it.
class CDetchLog : public IDetchLogger {
 public:
  CDetchLog(const std::string& pluginPath, const std::string& logFilePath, const std::string& level);
  ~CDetchLog() override;
  // A copy would hold the same m_module handle, leaving two objects to answer for one module.
  CDetchLog(const CDetchLog&) = delete;
  CDetchLog& operator=(const CDetchLog&) = delete;

  int WriteLog(const char* sourceFile, int line, const char* category, int code, char level,
               const char* message) override;
  // The reference points into this object, so it must not be used after the log is destroyed.
  const tagAPPLOGGER_INFO_t& GetSettings() const { return m_info; }

 private:
  std::string m_pluginPath;
  std::string m_logFilePath;
  std::string m_level;
  tagAPPLOGGER_INFO_t m_info;
  HMODULE m_module = nullptr;
};
