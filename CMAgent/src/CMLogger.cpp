/*
 * Sends log messages to the logger plug-in and, depending on the level, also to standard output.
 * initOnce fills the m_info record that goes with each plug-in call, and the methods per severity
 * differ in the letter and the echo condition they pass to Write. One mutex guards both the setup
 * and the writing.
 */
#include "CMLogger.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "CMAppLoggerProxy.h"
#include "string_util.h"

namespace {

std::mutex g_loggerMutex;

// Cuts text that is too long: a field of 16 bytes takes 15 characters and the terminator. The size
// must be at least 1, or size - 1 wraps around.
void CopyField(char* field, size_t size, const std::string& text) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

CMLogger* CMLogger::sharedLogger() {
  static CMLogger logger;
  return &logger;
}

CMLogger::CMLogger() { std::memset(&m_info, 0, sizeof m_info); }

std::string CMLogger::logLevelToString(int level) {
  // Level 1 names all five letters and each higher level drops the first one left, so 3 gives
  // "iwe"; a level outside 1 to 5 gives an empty text.
  static const char* const kTexts[] = {"tdiwe", "diwe", "iwe", "we", "e"};
  return level >= 1 && level <= 5 ? kTexts[level - 1] : "";
}

bool CMLogger::initOnce(const std::string& logFilePath, const std::string& text1, const std::string& text2,
                        int level) {
  std::lock_guard lock(g_loggerMutex);
  // The first caller's path and level stay for the life of the process; later calls change nothing
  // and still report success.
  if (m_initialized) return true;
  std::memset(&m_info, 0, sizeof m_info);
  CopyField(m_info.path, sizeof m_info.path, logFilePath);
  CopyField(m_info.AppId, sizeof m_info.AppId, text1 + text2);
  CopyField(m_info.FieldSep, sizeof m_info.FieldSep, ",");
  CopyField(m_info.level, sizeof m_info.level, logLevelToString(level));
  m_info.maxsize = 0;
  m_info.rotation = 1;
  m_logLevel = intToLogLevel(level);
  m_initialized = true;
  return true;
}

void CMLogger::Write(const char* file, int line, char letter, bool echo, const char* echoKind,
                     const std::string& message, const Options* options, bool withOptions) {
  // Held over the echo and the plug-in call, so messages of several threads do not mix. The mutex
  // is not recursive: nothing called from here may log through CMLogger again.
  std::lock_guard lock(g_loggerMutex);
  const std::string optionText = options ? string_util::mapToDescription(*options) : "";
  if (echo) {
    std::string out = std::string(file) + "(" + std::to_string(line) + ")" + echoKind + ", ";
    if (withOptions) out += "options:" + optionText + ", ";
    out += "message:" + message;
    std::printf("%s\n", out.c_str());
  }
  // No level is tested before this call; the level text travels in m_info instead. Without the
  // plug-in the record is dropped, and the echo above has already been printed.
  if (ALWRITE_FN write = CMAppLoggerProxy::sharedAppLoggerProxy()->getAppLogger()) {
    const std::string record = withOptions ? message + " " + optionText : message;
    write(file, line, &m_info, "", "", 0, letter, record.c_str());
  }
}

void CMLogger::trace(const char* file, int line, const std::string& message) {
  Write(file, line, 't', m_logLevel <= 3, "info", message, nullptr, false);
}
void CMLogger::warning(const char* file, int line, const std::string& message) {
  Write(file, line, 'w', m_logLevel <= 3, "info", message, nullptr, false);
}
void CMLogger::debug(const char* file, int line, const std::string& message, const Options* options) {
  Write(file, line, 'd', m_logLevel <= 3, "info", message, options, true);
}
void CMLogger::info(const char* file, int line, const std::string& message, const Options* options) {
  Write(file, line, 'i', m_logLevel <= 3, "info", message, options, true);
}
void CMLogger::error(const char* file, int line, const std::string& message, const Options* options) {
  Write(file, line, 'e', m_logLevel >= 5, "error", message, options, true);
}
