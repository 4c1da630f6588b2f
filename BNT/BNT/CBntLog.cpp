/*
 * Passes each record of the task on to one shared CServiceLog, built with the category and a table
 * that turns owner numbers into names.
 */
#include "CBntLog.h"

CBntLog* CBntLog::getInstance(const std::string& pluginPath, const std::string& logFilePath,
                              const std::string& level) {
  // Made once, thread-safely; destroyed at exit, which releases the plug-in.
  static CBntLog instance(pluginPath, logFilePath, level);
  return &instance;
}

// An owner added to the enum needs its own pair here, because this table is what gives it a name.
CBntLog::CBntLog(const std::string& pluginPath, const std::string& logFilePath, const std::string& level)
    : m_log("BNT",
            {{BNT_LOGOWNER_MAIN, "BNTMAIN"},
             {BNT_LOGOWNER_MESSAGE, "BNTMESSAGE"},
             {BNT_LOGOWNER_CTLDETCH, "BNTCTLDETCH"},
             {BNT_LOGOWNER_DETCHTHRD, "BNTDETCHTHRD"},
             {BNT_LOGOWNER_MSGQUEUE, "BNTMSGQUEUE"},
             {BNT_LOGOWNER_RCVTHRD, "BNTRCVTHRD"},
             {BNT_LOGOWNER_TEDITHRD, "BNTTEDITHRD"}},
            pluginPath, logFilePath, level) {}

void CBntLog::WriteLog(const char* sourceFile, const std::string& message, unsigned line, _BNT_LOGOWNER_TYPE owner,
                       unsigned code, _BNT_LOGLEVEL_TYPE level) {
  // The enum value is already the letter's character code, so BNT_LOGLEVEL_ERROR goes on as 'e'.
  m_log.WriteLog(sourceFile, message, line, owner, code, static_cast<char>(level));
}
