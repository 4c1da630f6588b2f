#include "CLogging.h"

#include <algorithm>
#include <cstring>

CLogging* CLogging::getInstance(const std::string& pluginPath, const std::string& logFilePath,
                                const std::string& level) {
  // Made once, thread-safely; destroyed at exit, which releases the plug-in.
  static CLogging instance(pluginPath, logFilePath, level);
  return &instance;
}

CLogging::CLogging(const std::string& pluginPath, const std::string& logFilePath, const std::string& level)
    : m_ownerNames{{CMSERVICE_LOGOWNER_TMAIN, "CMSERVICE_tmain"},
                   {CMSERVICE_LOGOWNER_SERVICE, "CMService"},
                   {CMSERVICE_LOGOWNER_SERVICECOM, "CMServiceCom"}},
      m_pluginPath(pluginPath),
      m_logFilePath(logFilePath),
      m_level(level) {
  std::memset(&m_info, 0, sizeof m_info);
  auto copy = [](char* field, size_t size, const std::string& text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
  };
  copy(m_info.path, sizeof m_info.path, m_logFilePath);
  copy(m_info.FieldSep, sizeof m_info.FieldSep, ",");
  copy(m_info.level, sizeof m_info.level, m_level);
  m_info.maxsize = 0xC00000;
  m_info.rotation = 2;
  m_module = LoadLibrary(m_pluginPath.c_str());
  if (m_module) m_alWrite = reinterpret_cast<ALWRITE_FN>(GetProcAddress(m_module, "alWrite"));
}

CLogging::~CLogging() { FreeLibrary(m_module); }

void CLogging::WriteLog(const char* sourceFile, const std::string& message, unsigned line,
                        _CMSERVICE_LOGOWNER_TYPE owner, unsigned code, _CMSERVICE_LOGLEVEL_TYPE level) {
  if (!m_alWrite) return;
  auto name = m_ownerNames.find(owner);
  if (name == m_ownerNames.end()) return;
  m_alWrite(sourceFile, static_cast<int>(line), &m_info, "CMService", name->second.c_str(), code,
            static_cast<char>(level), message.c_str());
}
