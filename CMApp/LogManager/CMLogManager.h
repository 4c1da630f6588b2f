// The application's own log CMActLog_App.log in the user's log folder, with fixed levels; used by
// the window classes.
#pragma once

#include <string>

#include "CAppLoggerBinding.h"

class CMLogManager {
 public:
  static CMLogManager* getInstance();
  bool InitLogger();
  void WriteLog(const char* file, unsigned line, int code, char level, const char* category,
                const char* subCategory, const char* message);
  // .../Quorix/Pellgrove/logs/CMActLog_App.log under the user's data folder; the folder is
  // created when missing. Empty when there is no user data folder.
  static std::string LogFilePath();

 private:
  CMLogManager() { InitLogger(); }
  CAppLoggerBinding m_logger;
};
