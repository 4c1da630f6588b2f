#include "CBntLog.h"

#include <algorithm>
#include <cstring>

namespace {

void CopyField(char* field, size_t size, const std::string& text) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

CBntLog* CBntLog::getInstance(const std::string& pluginPath, const std::string& logFilePath,
                              const std::string& level) {
  // Made once, thread-safely; destroyed at exit, which releases the plug-in.
  static CBntLog instance(pluginPath, logFilePath, level);
  return &instance;
}

CBntLog::CBntLog(const std::string& pluginPath, const std::string& logFilePath, const std::string& level)
    : m_ownerNames{{BNT_LOGOWNER_MAIN, "BNTMAIN"},         {BNT_LOGOWNER_MESSAGE, "BNTMESSAGE"},
                   {BNT_LOGOWNER_CTLDETCH, "BNTCTLDETCH"}, {BNT_LOGOWNER_DETCHTHRD, "BNTDETCHTHRD"},
                   {BNT_LOGOWNER_MSGQUEUE, "BNTMSGQUEUE"}, {BNT_LOGOWNER_RCVTHRD, "BNTRCVTHRD"},
                   {BNT_LOGOWNER_TEDITHRD, "BNTTEDITHRD"}},
      m_pluginPath(pluginPath),
      m_logFilePath(logFilePath),
      m_level(level) {
  std::memset(&m_info, 0, sizeof m_info);
  CopyField(m_info.path, sizeof m_info.path, m_logFilePath);
  CopyField(m_info.FieldSep, sizeof m_info.FieldSep, ",");
  CopyField(m_info.level, sizeof m_info.level, m_level);
  m_info.levelCallback = nullptr;
  m_info.maxsize = 0xC00000;
  m_info.rotation = 2;
  m_module = LoadLibrary(m_pluginPath.c_str());
  if (m_module) m_alWrite = reinterpret_cast<ALWRITE_FN>(GetProcAddress(m_module, "alWrite"));
}

CBntLog::~CBntLog() { FreeLibrary(m_module); }

void CBntLog::WriteLog(const char* sourceFile, const std::string& message, unsigned line, _BNT_LOGOWNER_TYPE owner,
                       unsigned code, _BNT_LOGLEVEL_TYPE level) {
  if (!m_alWrite) return;
  auto name = m_ownerNames.find(owner);
  if (name == m_ownerNames.end()) return;
  m_alWrite(sourceFile, static_cast<int>(line), &m_info, "BNT", name->second.c_str(), code, static_cast<char>(level),
            message.c_str());
}
