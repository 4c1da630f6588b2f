// Starts the configuration as the application does at launch, from the tree it stands in, with
// action-log records written before the configuration is built, before the core has read its
// settings and after; the last one at the debug level.
#include "CLogManager.h"
#include "CMConfigManagerWrapper.h"
#include "ConfigManager.h"

int main() {
  CLogManager* log = CLogManager::getInstance();
  log->WriteLog(__FILE__, __LINE__, 1, 'i', "", "", "written before the configuration");
  CConfigManager::getInstance();
  log->WriteLog(__FILE__, __LINE__, 2, 'w', "", "", "written before the settings were read");
  CMConfigManagerWrapper::sharedConfigManagerWrap();
  log->WriteLog(__FILE__, __LINE__, 3, 'e', "", "", "written after start-up");
  log->WriteLog(__FILE__, __LINE__, 4, 'd', "", "", "written at the debug level");
  return 0;
}
