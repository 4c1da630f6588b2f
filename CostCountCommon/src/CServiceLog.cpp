/*
 * Passes log messages to the alWrite function of a plugin library, along with a category, an owner
 * name and log settings fixed at construction. A message is dropped silently when the library or
 * its function could not be loaded, or when the owner number has no name.
 */
#include "CServiceLog.h"

#include <algorithm>
#include <cstring>

namespace {

// Longer text is cut to leave room for the NUL: ten characters in a field of 8 keep seven. The
// size must be at least 1, or size - 1 wraps.
void CopyField(char* field, size_t size, const std::string& text) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

CServiceLog::CServiceLog(std::string category, std::map<int, std::string> ownerNames, const std::string& pluginPath,
                         const std::string& logFilePath, const std::string& level)
    : m_category(std::move(category)),
      m_ownerNames(std::move(ownerNames)),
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

// The library stays loaded as long as the object, because m_alWrite points into it.
CServiceLog::~CServiceLog() { FreeLibrary(m_module); }

void CServiceLog::WriteLog(const char* sourceFile, const std::string& message, unsigned line, int owner,
                           unsigned code, char level) const {
  if (!m_alWrite) return;
  auto name = m_ownerNames.find(owner);
  if (name == m_ownerNames.end()) return;
  m_alWrite(sourceFile, static_cast<int>(line), &m_info, m_category.c_str(), name->second.c_str(), code, level,
            message.c_str());
}
