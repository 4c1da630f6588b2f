// CCommonUtility: the steps that make sure the job-log database setting file exists and read or
// write it. Every file name is taken inside data folder 0, never as a path of its own.
#include <cerrno>
#include <cstdio>
#include <memory>

#include "CCMLibLogger.h"
#include "CCommonBNTUtility.h"
#include "CCommonUtility.h"
#include "CommonXmlPxd.h"
#include "CommonXmlPxdInternal.h"

namespace {

constexpr const char* kDBSettingsFileName = "/db_settings";
constexpr const char* kDefaultDBSettingsFile = "/xmls/db_settings";

// The setting file's full path: data folder 0 followed by the name. The core hands over the full
// path it keeps (already inside data folder 0), which is taken as it is.
bool SettingFilePath(std::string fileName, std::string* path) {
  if (fileName.empty()) fileName = kDBSettingsFileName;
  std::string folder;
  if (!CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_0, &folder) || folder.empty()) return false;
  if (!commonxmlpxd::StaysInsideFolder(fileName)) {
    CMLOG('e', 0, "illegal database setting file name.");
    return false;
  }
  *path = fileName.compare(0, folder.size() + 1, folder + "/") == 0 ? fileName : folder + fileName;
  return true;
}

std::unique_ptr<CCommonXmlPxd, void (*)(CCommonXmlPxd*)> NewXmlPxd() {
  CCommonXmlPxd* xml = nullptr;
  CCommonBNTUtility::CreateXmlPxd(&xml);
  return {xml, &CCommonBNTUtility::DeleteXmlPxd};
}

}  // namespace

std::string CCommonUtility::GetDBSettingsFileName() { return kDBSettingsFileName; }

std::string CCommonUtility::GetDefaultDBSettingsFilePath() {
  std::string resources = GetPluginResourcesPath();
  if (resources.empty()) return {};
  return resources + kDefaultDBSettingsFile;
}

bool CCommonUtility::CheckDBSettingFile(std::string fileName) {
  std::string folder, path;
  if (!GetDataFolderBase(MANAGEMENT_DATA_TYPE_0, &folder) || folder.empty()) return false;
  if (!CheckFolderExists(folder.c_str()) && !CreateFolder(folder.c_str())) return false;
  if (!SettingFilePath(fileName, &path)) return false;
  if (CheckFileExists(path.c_str())) return true;
  std::string source = GetDefaultDBSettingsFilePath();
  // Fails for all but the first when several processes get here at once.
  if (source.empty() || !CopyFile(source.c_str(), path.c_str(), true)) return false;
  if (!initializeDBPath(fileName)) {
    if (std::remove(path.c_str()) != 0) CMLOG('e', errno, "remove() failed.");
    return false;
  }
  return true;
}

bool CCommonUtility::initializeDBPath(const std::string& fileName) {
  std::string databaseFolder, volume;
  if (!GetDBSetting(fileName, &databaseFolder, &volume)) {
    CMLOG('e', 0, "GetDBSetting() failed.");
    databaseFolder.clear();
  }
  if (!databaseFolder.empty()) return true;
  std::string base;
  if (!GetDataFolderBase(MANAGEMENT_DATA_TYPE_8, &base)) {
    CMLOG('e', 0, "failed to get joblogDB base path.");
    return false;
  }
  char buffer[kMaxPath];
  if (strcpy_s(buffer, sizeof buffer, base.c_str()) != 0) {
    CMLOG('e', 0, "U_STRCPY_S() failed.");
    return false;
  }
  if (!PathAppend(buffer, "/joblog")) {
    CMLOG('e', 0, "PathAppend failed.");
    return false;
  }
  return CreateDBSettingFile(fileName, buffer, "0");
}

bool CCommonUtility::GetDBSetting(const std::string& fileName, std::string* databaseFolder, std::string* volume) {
  if (!databaseFolder || !volume) {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  std::string path;
  if (!SettingFilePath(fileName, &path)) return false;
  auto xml = NewXmlPxd();
  if (!xml) return false;
  if (!xml->GetDBSetting(path, databaseFolder, volume)) {
    CMLOG('e', 0, "failed to get joblogDB settings.");
    return false;
  }
  return true;
}

bool CCommonUtility::CreateDBSettingFile(const std::string& fileName, const std::string& databaseFolder,
                                         const std::string& volume) {
  std::string path;
  if (!SettingFilePath(fileName, &path)) return false;
  auto xml = NewXmlPxd();
  if (!xml) return false;
  int rc = xml->CreateDBSettingFile(path, databaseFolder, volume);
  if (rc < 0) {
    CMLOG('e', rc, "failed to create joblogDB settings.");
    return false;
  }
  return true;
}
