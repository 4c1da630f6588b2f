/*
 * Fills the path members from the registry emulation and the resources helpers, and builds further
 * paths from them on request. GetSystemCommonFilePath falls back on the resources folder, so
 * ImportFile or the setter of that folder has to run before it.
 */
#include "BaseSettings.h"

#include "CCommonUtility.h"
#include "MacUtility.h"

int CBaseSettings::ImportFile() {
  struct Key {
    const char* name;
    std::string* field;
  };
  // Ties each registry name to the member it fills; another plug-in path needs its pair here.
  const Key keys[] = {
      {"rizaJoblog_path", &m_rizaJobLogPath}, {"rizaMedia_path", &m_rizaMediaPath},
      {"xmlParser_path", &m_xmlParserPath},   {"admutil_path", &m_admUtilPath},
      {"pipsdevice_path", &m_rizaDevicePath}, {"joblogdriver_path", &m_jobLogDBDriverPath},
      {"applogger_path", &m_appLoggerPath},
  };
  int result = 0;
  for (const Key& key : keys) {
    std::string value;
    if (CCommonUtility::GetRegistryValue(kRegistryKey, key.name, &value)) {
      *key.field = value;
    } else {
      // Emptying the member keeps a path from an earlier import from surviving a failed lookup.
      // The loop goes on, so one missing key costs only its own path.
      key.field->clear();
      result = -1;
    }
  }
  m_installPath = ::GetPluginResourcesPath();
  std::string resources;
  // Assigned only on success, so a failed lookup keeps the folder set before and does not change
  // the result.
  if (::GetResourcesPath(&resources)) m_resourcesPath = resources;
  return result;
}

std::string CBaseSettings::GetSystemCommonFilePath() const {
  std::string name;
  CCommonUtility::GetRegistryValue(kRegistryKey, "systemsetting_path", &name);
  std::string folder;
  if (CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_1, &folder) && !folder.empty()) {
    std::string candidate = folder + "/" + name;
    if (CCommonUtility::CheckFileExists(candidate.c_str())) return candidate;
  }
  return m_resourcesPath + "/" + name;
}

std::string CBaseSettings::GetDataFolderBasePath(int kind) {
  std::string folder;
  if (!CCommonUtility::GetDataFolderBase(kind, &folder)) return {};
  return folder;
}
