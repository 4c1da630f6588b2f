/*
 * getInstance builds the one instance on first use, and its constructor runs InitLogger, which
 * loads the plug-in and sets a block with fixed levels and limits. WriteLog then passes each
 * record on unchanged, holding none back.
 */
#include "CMLogManager.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "CLoggerPlugIn.h"

CMLogManager* CMLogManager::getInstance() {
  static CMLogManager instance;
  return &instance;
}

std::string CMLogManager::LogFilePath() {
  std::string base;
  if (!GetApplicationDataLocalPath(&base) || base.empty()) return {};
  const std::string folder = base + "/Quorix/Pellgrove/logs";
  CreateFolder(folder.c_str());
  return folder + "/CMActLog_App.log";
}

// False only when the plug-in does not load, and then no block is set. An empty log path does not
// fail the call.
bool CMLogManager::InitLogger() {
  std::string path;
  CLoggerPlugIn::GetPath(&path);
  if (!m_logger.Load(path)) {
    std::fprintf(stderr, "Failed to load AppLogger plugin.\n");
    return false;
  }
  // A path that does not fit is cut to fit here, unlike the action log's.
  char file[sizeof(tagAPPLOGGER_INFO_t::path)] = {};
  std::snprintf(file, sizeof file, "%s", LogFilePath().c_str());
  m_logger.SetBlock(file, "iwe", sizeof(tagAPPLOGGER_INFO_t::level), 104857600, 1);
  return true;
}

void CMLogManager::WriteLog(const char* file, unsigned line, int code, char level, const char* category,
                            const char* subCategory, const char* message) {
  m_logger.Write(file, line, code, level, category, subCategory, message);
}
