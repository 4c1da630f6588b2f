// The agent application's log: records through the logger plug-in, each call under one
// process-wide mutex, with an echo on standard output as the level number asks.
#pragma once

#include <map>
#include <string>

#include "AppLoggerInfo.h"

class CMLogger {
 public:
  // 1 "tdiwe", 2 "diwe", 3 "iwe", 4 "we", 5 "e".
  enum LogLevel : int32_t { Trace = 1, Debug = 2, Info = 3, Warning = 4, Error = 5 };
  using Options = std::map<std::string, std::string>;

  static CMLogger* sharedLogger();

  // Sets the logger up on the first call; later calls change nothing. Always true.
  bool initOnce(const std::string& logFilePath, const std::string& text1, const std::string& text2, int level);

  void trace(const char* file, int line, const std::string& message);
  void warning(const char* file, int line, const std::string& message);
  void debug(const char* file, int line, const std::string& message, const Options* options = nullptr);
  void info(const char* file, int line, const std::string& message, const Options* options = nullptr);
  void error(const char* file, int line, const std::string& message, const Options* options = nullptr);

  void setLogLevel(LogLevel level) { m_logLevel = level; }
  LogLevel getLogLevel() const { return m_logLevel; }
  void setAlreadyInitialized(bool value) { m_initialized = value; }
  bool isAlreadyInitialized() const { return m_initialized; }
  const tagAPPLOGGER_INFO_t& getLoggerInfo() const { return m_info; }
  static std::string logLevelToString(int level);
  static LogLevel intToLogLevel(int level) { return static_cast<LogLevel>(level); }

 private:
  CMLogger();
  void Write(const char* file, int line, char letter, bool echo, const char* echoKind, const std::string& message,
             const Options* options, bool withOptions);

  tagAPPLOGGER_INFO_t m_info;
  LogLevel m_logLevel = Error;
  bool m_initialized = false;
};
