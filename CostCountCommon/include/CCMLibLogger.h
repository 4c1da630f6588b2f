// Process-wide logging facade of the shared runtime. Silent until InitLibLogger; then every record
// goes to alWrite of the logger plug-in with this facade's settings block.
#pragma once

#include <string>

#include "AppLoggerInfo.h"
#include "MacUtility.h"

class CCMLibLogger {
 public:
  static CCMLibLogger* getInstance();

  void InitLibLogger(const std::string& logFilePath, const std::string& level,
                     const std::string& applicationId, const char* loggerPluginPath);
  bool IsInitialized() const;
  void WriteLog(const char* sourceFile, unsigned line, char level, unsigned code, const char* format, ...)
      __attribute__((format(printf, 6, 7)));
  int writeLogByAppLogger(const char* sourceFile, unsigned line, char level, unsigned code,
                          const char* message);

  const tagAPPLOGGER_INFO_t& GetSettings() const { return m_info; }

  ~CCMLibLogger();
  CCMLibLogger(const CCMLibLogger&) = delete;
  CCMLibLogger& operator=(const CCMLibLogger&) = delete;

 private:
  CCMLibLogger();

  std::string m_logFilePath;
  std::string m_level;
  tagAPPLOGGER_INFO_t m_info;
  HMODULE m_module = nullptr;
};

// Writes one record with this source file and line.
#define CMLOG(level, code, ...) \
  CCMLibLogger::getInstance()->WriteLog(__FILE__, __LINE__, (level), static_cast<unsigned>(code), __VA_ARGS__)
