// The background task's own log: one record per call through alWrite of the logger plug-in, with
// the category "BNT" and the writing part's owner name as sub-category.
#pragma once

#include <string>

#include "CServiceLog.h"

enum _BNT_LOGOWNER_TYPE : int {
  BNT_LOGOWNER_MAIN = 0,
  BNT_LOGOWNER_MESSAGE = 1,
  BNT_LOGOWNER_CTLDETCH = 2,
  BNT_LOGOWNER_DETCHTHRD = 3,
  BNT_LOGOWNER_MSGQUEUE = 4,
  BNT_LOGOWNER_RCVTHRD = 5,
  BNT_LOGOWNER_TEDITHRD = 6,
};

// The level letter's character code.
enum _BNT_LOGLEVEL_TYPE : char {
  BNT_LOGLEVEL_ERROR = 'e',
  BNT_LOGLEVEL_WARNING = 'w',
  BNT_LOGLEVEL_INFO = 'i',
  BNT_LOGLEVEL_DEBUG = 'd',
  BNT_LOGLEVEL_TRACE = 't',
};

constexpr unsigned kBntLogCode = 555;

class CBntLog {
 public:
  // The single log, made by the first call with these values; later values are ignored.
  static CBntLog* getInstance(const std::string& pluginPath = "molvinLogger.dll",
                              const std::string& logFilePath = "CMActLog_BNT.log", const std::string& level = "e");
  void WriteLog(const char* sourceFile, const std::string& message, unsigned line, _BNT_LOGOWNER_TYPE owner,
                unsigned code, _BNT_LOGLEVEL_TYPE level);

  CBntLog(const CBntLog&) = delete;
  CBntLog& operator=(const CBntLog&) = delete;

 private:
  CBntLog(const std::string& pluginPath, const std::string& logFilePath, const std::string& level);

  CServiceLog m_log;
};

// One record of `owner` from this source line, code 555.
#define BNTLOG(owner, level, message) \
  CBntLog::getInstance()->WriteLog(__FILE__, (message), __LINE__, (owner), kBntLogCode, (level))
// The same with a code of its own (a result or an exit status).
#define BNTLOG_CODE(owner, level, code, message) \
  CBntLog::getInstance()->WriteLog(__FILE__, (message), __LINE__, (owner), static_cast<unsigned>(code), (level))
