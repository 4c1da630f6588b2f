/*
 * Passes formatted log lines to a logger plug-in loaded at run time. InitLibLogger fills the
 * m_info record and loads the plug-in; while the path, the level or the module is missing,
 * WriteLog drops its messages. Otherwise WriteLog formats the text and hands it to
 * writeLogByAppLogger, which either defers it through deferredlog or calls the plug-in's alWrite
 * with m_info.
 */
#include "CCMLibLogger.h"

#include <cstring>
#include <string>

#include "DeferredLog.h"

namespace {

void CopyCut(char* destination, size_t size, const std::string& text) {
  // The size must be at least 1, because size - 1 would wrap around at zero. With size 4 and text
  // "abcdef", n is 3 and the result is "abc" plus the terminator.
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(destination, text.data(), n);
  destination[n] = '\0';
}

}  // namespace

CCMLibLogger* CCMLibLogger::getInstance() {
  // A static object, not a heap one: a plug-in's copy must go with the plug-in when it is unloaded.
  static CCMLibLogger instance;
  return &instance;
}

CCMLibLogger::CCMLibLogger() { std::memset(&m_info, 0, sizeof m_info); }

CCMLibLogger::~CCMLibLogger() { FreeLibrary(m_module); }

void CCMLibLogger::InitLibLogger(const std::string& logFilePath, const std::string& level,
                                 const std::string& applicationId, const char* loggerPluginPath) {
  // An empty path or level keeps the value already held, so a repeated call can change one of the
  // two alone.
  if (!logFilePath.empty()) m_logFilePath = logFilePath;
  if (!level.empty()) m_level = level;
  std::memset(&m_info, 0, sizeof m_info);
  CopyCut(m_info.path, sizeof m_info.path, m_logFilePath);
  CopyCut(m_info.AppId, sizeof m_info.AppId, applicationId);
  CopyCut(m_info.FieldSep, sizeof m_info.FieldSep, ",");
  CopyCut(m_info.level, sizeof m_info.level, m_level);
  m_info.levelCallback = nullptr;
  m_info.maxsize = 12582912;
  m_info.rotation = 2;

  std::string plugin;
  if (loggerPluginPath)
    plugin = loggerPluginPath;
  else
    GetPluginFilePath("applogger_path", &plugin);
  // Clearing the handle matters when no new path is found: IsInitialized then reports false
  // instead of accepting a freed module.
  if (m_module) {
    FreeLibrary(m_module);
    m_module = nullptr;
  }
  if (!plugin.empty()) m_module = LoadLibrary(plugin.c_str());
}

bool CCMLibLogger::IsInitialized() const {
  return !m_logFilePath.empty() && !m_level.empty() && m_module != nullptr;
}

void CCMLibLogger::WriteLog(const char* sourceFile, unsigned line, char level, unsigned code,
                            const char* format, ...) {
  if (!IsInitialized() || !format) return;
  char message[1024];
  va_list args;
  va_start(args, format);
  int n = vsprintf_s(message, sizeof message, format, args);
  va_end(args);
  if (n < 0) return;
  writeLogByAppLogger(sourceFile, line, level, code, message);
}

int CCMLibLogger::writeLogByAppLogger(const char* sourceFile, unsigned line, char level, unsigned code,
                                      const char* message) {
  // The message is copied because WriteLog's buffer is gone once WriteLog returns; sourceFile is
  // kept as a bare pointer and must outlive the delay.
  if (deferredlog::Defer([this, sourceFile, line, level, code, text = std::string(message ? message : "")] {
        writeLogByAppLogger(sourceFile, line, level, code, text.c_str());
      }))
    return 0;
  if (!m_module) return 0;
  auto write = reinterpret_cast<ALWRITE_FN>(GetProcAddress(m_module, "alWrite"));
  if (!write) return 0;
  return write(sourceFile, static_cast<int>(line), &m_info, m_info.AppId, "", code, level, message);
}
