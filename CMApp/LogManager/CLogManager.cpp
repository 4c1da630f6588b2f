/*
 * Passes log records to the plug-in and bridges the time before its settings are known. Records
 * are held in memory until the settings are final: ConfigurationReady applies a first set and
 * SettingsRead the final one, after which the held records are released and writes go straight
 * through. Both take the mutex that also guards the held list, and a repeated call of either
 * changes nothing.
 */
#include "CLogManager.h"

#include <filesystem>

#include "CCommonUtility.h"
#include "CLoggerPlugIn.h"
#include "CMLogManager.h"
#include "ConfigManager.h"

CLogManager* CLogManager::getInstance() {
  static CLogManager* instance = new CLogManager();  // never destroyed: writes may come at exit
  return instance;
}

bool CLogManager::InitLogger() {
  std::string path;
  CLoggerPlugIn::GetPath(&path);
  return m_logger.Load(path);
}

void CLogManager::ConfigurationReady(const CConfigManager& config) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_ready) TakeSettings(config, false);
}

void CLogManager::SettingsRead(const CConfigManager& config) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_settled) TakeSettings(config, true);
}

void CLogManager::TakeSettings(const CConfigManager& config, bool settle) {
  CString path = config.GetActionLogFilePathWrap();
  CString level = config.GetActionLogLevelWrap();
  if (path.IsEmpty()) {
    path = CMLogManager::LogFilePath().c_str();
    // The default level applies only when the path is missing too; a configured path keeps its
    // empty level.
    if (level.IsEmpty()) level = "iwe";
  }
  // When the final settings equal the first ones, the held records are not written a second time.
  if (!m_ready || m_path != path.c_str() || m_level != level.c_str()) {
    m_path = path.c_str();
    m_level = level.c_str();
    // The start-up check creates the log's folder too, but only after records were written to it.
    if (settle) {
      const std::string folder = std::filesystem::path(m_path).parent_path().string();
      CCommonUtility::CreateIfFolderIsNotExists(folder.c_str(), nullptr);
    }
    m_logger.SetBlock(path, level, 20, 12582912, 2);
    WriteHeld();
  }
  m_ready = true;
  if (settle) {
    m_held.clear();
    m_dropped = 0;
    m_settled = true;
  }
}

void CLogManager::WriteHeld() {
  for (const Held& h : m_held)
    m_logger.Write(h.file.c_str(), h.line, h.code, h.level, h.category.c_str(), h.subCategory.c_str(),
                   h.message.c_str());
  if (m_dropped > 0) {
    CString note;
    note.Format("%zu records dropped before the action log was set up.", m_dropped);
    m_logger.Write(__FILE__, __LINE__, 0, 'w', "", "", note);
  }
}

void CLogManager::WriteLog(const char* file, unsigned line, int code, char level, const char* category,
                           const char* subCategory, const char* message) {
  if (!m_settled) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked again under the lock, since SettingsRead may have settled the logger in between; a
    // record held after that would stay unwritten.
    if (!m_settled) {
      if (m_held.size() < kHeldRecords)
        m_held.push_back({file ? file : "", category ? category : "", subCategory ? subCategory : "",
                          message ? message : "", line, code, level});
      else
        ++m_dropped;
      // The record is written at once and also kept, so that it can be repeated if SettingsRead
      // brings another path.
      if (m_ready) m_logger.Write(file, line, code, level, category, subCategory, message);
      return;
    }
  }
  m_logger.Write(file, line, code, level, category, subCategory, message);
}

void CLogManager::WriteInt(const char* file, unsigned line, int code, const char* name, int value) {
  CString message;
  message.Format("%s[%d]", name ? name : "", value);
  WriteLog(file, line, code, 'i', "", "", message);
}
