// Where the agent finds the suite's files of the user.
#pragma once

#include <string>

class CMAppConfig {
 public:
  CMAppConfig() = delete;

  // <suite resources of the user>/logs/CMActLog_Ser.log
  static std::string getLogFilePath();
  // $XDG_DATA_HOME/Quorix/Pellgrove
  static std::string systemResourcesDirPath();
  static std::string systemSettingFilePath();
  static std::string printerListFilePathWithName(const std::string& name);
};
