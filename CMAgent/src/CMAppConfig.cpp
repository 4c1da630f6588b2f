/*
 * Builds the paths of the log, settings and printer-list files, all below one suite folder in the
 * local application data.
 */
#include "CMAppConfig.h"

#include "CCommonUtility.h"
#include "MacUtility.h"

std::string CMAppConfig::systemResourcesDirPath() {
  std::string data;
  if (!GetApplicationDataLocalPath(&data)) return {};
  // Joined without a separator, so one of the two parts has to bring the slash.
  return data + kSuiteFolderName;
}

std::string CMAppConfig::getLogFilePath() { return systemResourcesDirPath() + "/logs/CMActLog_Ser.log"; }

std::string CMAppConfig::systemSettingFilePath() { return systemResourcesDirPath() + "/CMSystemSetting.cfg"; }

std::string CMAppConfig::printerListFilePathWithName(const std::string& name) {
  return systemResourcesDirPath() + "/" + name;
}
