// Where the plug-ins and folders the core's settings need are: resolved through the registry
// emulation, plus the two resources folders and the system settings file.
#pragma once

#include <string>

class CBaseSettings {
 public:
  // Resolves every plug-in key (each is tried), then takes the core's and the application's
  // resources folders. 0 when every key resolved, -1 otherwise.
  int ImportFile();
  // The system settings file: the copy in data folder 1 when there is one, else the one in the
  // resources folder.
  std::string GetSystemCommonFilePath() const;
  // The data folder of that kind; empty when it cannot be determined.
  static std::string GetDataFolderBasePath(int kind);

  const std::string& GetResourcesPath() const { return m_resourcesPath; }
  const std::string& GetSconpPath() const { return m_sconpPath; }
  const std::string& GetRizaJobLogPath() const { return m_rizaJobLogPath; }
  const std::string& GetRizaMediaPath() const { return m_rizaMediaPath; }
  const std::string& GetXMLParserPath() const { return m_xmlParserPath; }
  const std::string& GetAdmUtilPath() const { return m_admUtilPath; }
  const std::string& GetInstallPath() const { return m_installPath; }
  const std::string& GetRizaDevicePath() const { return m_rizaDevicePath; }
  const std::string& GetJobLogDBDriverPath() const { return m_jobLogDBDriverPath; }
  const std::string& GetAppLoggerPath() const { return m_appLoggerPath; }

  void SetSystemCommonFilePath(const std::string& folder) { m_resourcesPath = folder; }
  void SetSconpPath(const std::string& path) { m_sconpPath = path; }
  void SetRizaJobLogPath(const std::string& path) { m_rizaJobLogPath = path; }
  void SetRizaMediaPath(const std::string& path) { m_rizaMediaPath = path; }
  void SetXMLParserPath(const std::string& path) { m_xmlParserPath = path; }
  void SetAdmUtilPath(const std::string& path) { m_admUtilPath = path; }

 private:
  std::string m_resourcesPath;
  std::string m_sconpPath;
  std::string m_rizaJobLogPath;
  std::string m_rizaMediaPath;
  std::string m_xmlParserPath;
  std::string m_admUtilPath;
  std::string m_installPath;
  std::string m_rizaDevicePath;
  std::string m_jobLogDBDriverPath;
  std::string m_appLoggerPath;
};
