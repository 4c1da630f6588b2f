// The values the core takes from the suite's system settings file, and the full paths it forms
// from them in the data folders.
#pragma once

#include <string>

class CBaseSettings;

class CSystemCommonSettings {
 public:
  explicit CSystemCommonSettings(CBaseSettings* base) : m_base(base) {}

  // Reads the file the base settings name, in a fixed order up to the first element that is
  // missing, doubled or empty; what follows keeps its value. -1 when the file cannot be opened.
  int ImportFile();

  std::string GetDBSettingFilePath() const;
  std::string GetUserSettingFilePath() const;
  std::string GetUnitCostFilePath() const;
  std::string GetPrinterListFilePath() const;
  std::string GetPrinterCapsFolderPath() const;
  std::string GetActionLogFilePath() const;
  std::string GetStoreLogFilePath() const;
  const std::string& GetActionLogLevel() const { return m_actionLogLevel; }
  const std::string& GetStoreLogLevel() const { return m_storeLogLevel; }
  const std::string& GetLastGetLogFolderPath() const { return m_lastGetLogPath; }
  int GetJoblogErrorCheckinterval() const { return m_checkJobLogErrInterval; }

 private:
  std::string InDataFolder(int kind, const std::string& relative) const;

  CBaseSettings* m_base;
  std::string m_serviceName;
  int m_baseCycle = 0;
  std::string m_pipeNameAppOut;
  std::string m_pipeNameAppIn;
  int m_maxDetch = 0;
  int m_defaultPrinterCycle = 0;
  int m_usbRetryCount = 0;
  int m_usbRetryInterval = 0;
  int m_commuRetryCount = 0;
  int m_commuRetryInterval = 0;
  int m_checkCMSInterval = 0;
  int m_checkJobLogErrInterval = 0;
  std::string m_printerListPath;
  std::string m_printerCapsPath;
  std::string m_jobLogDBSettingPath;
  std::string m_actionLogPath;
  std::string m_getErrJobLogPath;
  std::string m_actionLogLevel;
  std::string m_storeLogLevel;
  std::string m_lastGetLogPath;
  std::string m_costSettingPath;
  std::string m_userSettingPath;
};
