/*
 * Hands log messages to the alWrite function of a library loaded in the constructor and released
 * in the destructor. The settings are filled in once and passed along with each message.
 */
#include "CDetchLog.h"
#include "DetchText.h"

#include <cstdio>
#include <cstring>

CDetchLog::CDetchLog(const std::string& pluginPath, const std::string& logFilePath, const std::string& level)
    : m_pluginPath(pluginPath), m_logFilePath(logFilePath), m_level(level) {
  std::memset(&m_info, 0, sizeof m_info);
  CopyCut(m_info.path, sizeof m_info.path, m_logFilePath);
  std::snprintf(m_info.AppId, sizeof m_info.AppId, "detch %s", "1.0.0");
  CopyCut(m_info.FieldSep, sizeof m_info.FieldSep, ",");
  CopyCut(m_info.level, sizeof m_info.level, m_level);
  m_info.levelCallback = nullptr;
  m_info.maxsize = 12582912;
  m_info.rotation = 2;
  m_module = LoadLibrary(m_pluginPath.c_str());
}

CDetchLog::~CDetchLog() { FreeLibrary(m_module); }

int CDetchLog::WriteLog(const char* sourceFile, int line, const char* category, int code, char level,
                        const char* message) {
  auto write = reinterpret_cast<ALWRITE_FN>(GetProcAddress(m_module, "alWrite"));
  // A library without this function counts as success, so the message is dropped without an error
  // for the caller.
  if (!write) return 0;
  // Null texts are passed as empty ones, and any non-zero result becomes -1.
  return write(sourceFile ? sourceFile : "", line, &m_info, category ? category : "", "",
               static_cast<unsigned>(code), level, message ? message : "") == 0
             ? 0
             : -1;
}
