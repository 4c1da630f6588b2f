/*
 * Forwards log lines from the service's callers to one shared logger object, which knows the three
 * owner codes by their printed names.
 */
#include "CLogging.h"

// The arguments count only on the call that builds the instance; later calls get the same object,
// whatever paths or level they pass.
CLogging* CLogging::getInstance(const std::string& pluginPath, const std::string& logFilePath,
                                const std::string& level) {
  // Made once, thread-safely; destroyed at exit, which releases the plug-in.
  static CLogging instance(pluginPath, logFilePath, level);
  return &instance;
}

CLogging::CLogging(const std::string& pluginPath, const std::string& logFilePath, const std::string& level)
    : m_log("CMService",
            {{CMSERVICE_LOGOWNER_TMAIN, "CMSERVICE_tmain"},
             {CMSERVICE_LOGOWNER_SERVICE, "CMService"},
             {CMSERVICE_LOGOWNER_SERVICECOM, "CMServiceCom"}},
            pluginPath, logFilePath, level) {}

void CLogging::WriteLog(const char* sourceFile, const std::string& message, unsigned line,
                        _CMSERVICE_LOGOWNER_TYPE owner, unsigned code, _CMSERVICE_LOGLEVEL_TYPE level) {
  m_log.WriteLog(sourceFile, message, line, owner, code, static_cast<char>(level));
}
