// The core's action log: every failure a part of the core logs goes through WriteErr, which hands
// it to the logger plug-in's alWrite with the block the system settings describe.
#pragma once

#include <string>

#include "AppLoggerInfo.h"
#include "MacUtility.h"

class CActionLogWriter {
 public:
  static CActionLogWriter* getInstance();

  // One record (category "9999", sub-category "99999"); dropped silently when the logger plug-in
  // or the settings are missing. Safe from any thread: each call fills a block of its own.
  void WriteErr(const char* sourceFile, const char* message, unsigned line, int code, const char& level);
  // The action log's file (data folder 7 + "ActionLogPath") and level ("ActionLogLevel").
  bool GetLogSetting(std::string* path, std::string* level);

  ~CActionLogWriter();
  CActionLogWriter(const CActionLogWriter&) = delete;
  CActionLogWriter& operator=(const CActionLogWriter&) = delete;

 private:
  CActionLogWriter();

  HMODULE m_module = nullptr;
  ALWRITE_FN m_alWrite = nullptr;
};

// The block both of the core's logs use: path and level as given, "," between fields, the logger's
// record separator, 12 MiB, rotation to a backup file.
void FillCoreLogBlock(const std::string& path, const std::string& level, tagAPPLOGGER_INFO_t* block);

// Logs an error of the core with its source file and line.
#define CORE_LOG_ERROR(code, message) \
  CActionLogWriter::getInstance()->WriteErr(__FILE_NAME__, (message), __LINE__, (code), 'e')

// Logs a note of the core (level 'i').
#define CORE_LOG_INFO(code, message) \
  CActionLogWriter::getInstance()->WriteErr(__FILE_NAME__, (message), __LINE__, (code), 'i')
