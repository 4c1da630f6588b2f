// A background program's own log: one record per call through alWrite of the logger plug-in,
// under a fixed category with the writing part's owner name as sub-category. Silent when the
// plug-in or its entry is missing, or the owner is unknown.
#pragma once

#include <map>
#include <string>

#include "AppLoggerInfo.h"
#include "MacUtility.h"

class CServiceLog {
 public:
  CServiceLog(std::string category, std::map<int, std::string> ownerNames, const std::string& pluginPath,
              const std::string& logFilePath, const std::string& level);
  ~CServiceLog();
  CServiceLog(const CServiceLog&) = delete;
  CServiceLog& operator=(const CServiceLog&) = delete;

  void WriteLog(const char* sourceFile, const std::string& message, unsigned line, int owner, unsigned code,
                char level) const;

 private:
  std::string m_category;
  std::map<int, std::string> m_ownerNames;
  std::string m_pluginPath;
  std::string m_logFilePath;
  std::string m_level;
  HMODULE m_module = nullptr;
  ALWRITE_FN m_alWrite = nullptr;
  tagAPPLOGGER_INFO_t m_info;
};
