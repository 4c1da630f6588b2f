// The agent service's log: one record per call through alWrite of the logger plug-in, with the
// category "CMService" and the writing part's owner name as sub-category.
#pragma once

#include <string>

#include "CServiceLog.h"

enum _CMSERVICE_LOGOWNER_TYPE : int {
  CMSERVICE_LOGOWNER_TMAIN = 0,
  CMSERVICE_LOGOWNER_SERVICE = 1,
  CMSERVICE_LOGOWNER_SERVICECOM = 2,
};

// The level letter's character code.
enum _CMSERVICE_LOGLEVEL_TYPE : char {
  CMSERVICE_LOGLEVEL_ERROR = 'e',
  CMSERVICE_LOGLEVEL_WARNING = 'w',
  CMSERVICE_LOGLEVEL_INFO = 'i',
  CMSERVICE_LOGLEVEL_DEBUG = 'd',
  CMSERVICE_LOGLEVEL_TRACE = 't',
};

class CLogging {
 public:
  // The single log, made by the first call with these values; later values are ignored.
  static CLogging* getInstance(const std::string& pluginPath = "molvinLogger.dll",
                               const std::string& logFilePath = "CMActLog_Ser.log", const std::string& level = "e");
  void WriteLog(const char* sourceFile, const std::string& message, unsigned line, _CMSERVICE_LOGOWNER_TYPE owner,
                unsigned code, _CMSERVICE_LOGLEVEL_TYPE level);

  CLogging(const CLogging&) = delete;
  CLogging& operator=(const CLogging&) = delete;

 private:
  CLogging(const std::string& pluginPath, const std::string& logFilePath, const std::string& level);

  CServiceLog m_log;
};
