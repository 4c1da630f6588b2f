/*
 * Resolves paths and settings by name, supplies the data, temporary and pipe folders, and wraps
 * file and process calls of the platform layer. The registry-style functions accept the single key
 * kRegistryKey; on reading, ErrorLogConfirmTime is a stored preference and any other name is
 * looked up with GetPluginFilePath. GetDataFolderBase, GetTempFolderPath and CreatePipeName join
 * their paths through AppendToBuffer, which fails when the base does not fit into its buffer.
 */
#include "CCommonUtility.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "CCMLibLogger.h"
#include "PrinterIdFileName.h"

namespace {

constexpr const char* kPreferenceName = "ErrorLogConfirmTime";

// GetLibPath uses its kind as the index here, so the order is fixed: 0 gives systemsetting_path
// and 16 gives ipTracker_path.
const char* const kPathKindKeys[] = {
    "systemsetting_path", "bnt_path",       "detch_path",        "sconp_path",
    "rizaJoblog_path",    "rizaMedia_path", "xmlParser_path",    "admutil_path",
    "install_path",       "pipsdevice_path", "joblogdriver_path", "applogger_path",
    "PDiscovery_path",    "JobCostExporter_path", "rizaPrint_path", "rizaCounter_path",
    "ipTracker_path",
};

// Copies `base` into a path buffer and appends `component`, logging as the callers expect.
bool AppendToBuffer(const std::string& base, const char* component, std::string* out,
                    const char* appendFailure) {
  // PathAppend extends the text in place, so it works on a local buffer, and out is set only after
  // both steps succeed.
  char buffer[kMaxPath];
  errno_t rc = strcpy_s(buffer, sizeof buffer, base.c_str());
  if (rc != 0) {
    CMLOG('e', rc, "U_STRCPY_S() failed.");
    return false;
  }
  if (component && !PathAppend(buffer, component)) {
    CMLOG('e', 0, "%s", appendFailure);
    return false;
  }
  *out = buffer;
  return true;
}

}  // namespace

bool CCommonUtility::GetRegistryValue(const std::string& key, const std::string& name, std::string* value) {
  if (key != kRegistryKey || !value) return false;
  // For the preference, true is returned whatever GetPreferenceValue does, so it does not prove
  // that a value was stored.
  if (name == kPreferenceName) {
    GetPreferenceValue(name.c_str(), value);
    return true;
  }
  return GetPluginFilePath(name, value);
}

bool CCommonUtility::GetRegistryHKCUValue(const std::string& key, const std::string& name, std::string* value) {
  if (key != kRegistryKey || !value || name != kPreferenceName) return false;
  GetPreferenceValue(name.c_str(), value);
  return true;
}

bool CCommonUtility::SetRegistryValue(const std::string& key, const std::string& name, const std::string& value) {
  // Only the preference can be written; the path names are read-only and give false.
  if (key != kRegistryKey || name != kPreferenceName) return false;
  SetPreferenceValue(name.c_str(), value.c_str());
  return true;
}

std::string CCommonUtility::GetLibPath(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kPathKindKeys))) return {};
  std::string value;
  if (!GetRegistryValue(kRegistryKey, kPathKindKeys[kind], &value)) return {};
  return value;
}

bool CCommonUtility::GetDataFolderBase(int type, std::string* folder) {
  if (!folder) return false;
  // Cleared first, so a failing call leaves an empty string rather than an old path.
  folder->clear();
  std::string platform;
  bool found = false;
  switch (type) {
    case 2:
    case 3:
    case 5:
      found = GetApplicationDataLocalPath(&platform);
      break;
    case 12:
      if (!GetApplicationDataGroupContainerPath(&platform)) {
        CMLOG('e', 0, "GetApplicationDataGroupContainerPath() failed.");
        return false;
      }
      *folder = platform;
      // Type 12 is the container itself: no suite folder is appended and RestrictOwnFolder is not
      // called.
      return true;
    case 0:
    case 1:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
      found = GetApplicationDataGroupContainerAppSupportPath(&platform);
      break;
    // Type 10 is accepted but has no folder, so found stays false and the call fails below.
    case 10:
      break;
    default:
      CMLOG('e', 0, "receive illegal type. type=%d", type);
      return false;
  }
  if (!found) {
    CMLOG('e', 0, "GetFolderPath failed.");
    return false;
  }
  if (!AppendToBuffer(platform, kSuiteFolderName, folder, "PathAppend failed.")) return false;
  // Folders an earlier version made open to every user are closed as soon as they are used.
  RestrictOwnFolder(folder->substr(0, folder->rfind('/')));
  RestrictOwnFolder(*folder);
  return true;
}

bool CCommonUtility::GetTempFolderPath(std::string* out) {
  std::string platform;
  if (!out || !GetTempPath(&platform)) return false;
  std::string folder;
  if (!AppendToBuffer(platform, "Quorix", &folder, "PathAppend() failed.")) return false;
  // Per user and ours: a link or someone else's folder here is not used.
  if (!CreatePrivateFolder(folder)) {
    CMLOG('e', errno, "the temporary folder cannot be used.");
    return false;
  }
  *out = folder;
  return true;
}

// The extension comes without its dot: prefix "a", suffix "b" and extension "csv" give "a", a new
// UUID, then "b.csv". Nothing is created or reserved on disk.
bool CCommonUtility::GetTempFileName(std::string* out, const std::string& prefix, const std::string& suffix,
                                     const std::string& extension) {
  if (!out) return false;
  *out = prefix + NewUuidText() + suffix + "." + extension;
  return true;
}

bool CCommonUtility::GetTempFilePath(std::string* out, const std::string& prefix, const std::string& suffix,
                                     const std::string& extension) {
  std::string folder, name, path;
  if (!out || !GetTempFolderPath(&folder)) return false;
  GetTempFileName(&name, prefix, suffix, extension);
  if (!AppendToBuffer(folder, name.c_str(), &path, "PathAppend() failed.")) return false;
  *out = path;
  return true;
}

bool CCommonUtility::CheckFolderExists(const char* path) { return path && *path && PathIsDirectory(path); }

bool CCommonUtility::CheckFileExists(const char* path) {
  bool folder = false;
  // The flag filled by IsFileExist makes a folder at this path count as no file.
  return path && *path && IsFileExist(path, &folder) && !folder;
}

bool CCommonUtility::CreateFolder(const char* path) { return path && *path && ::CreateFolder(path); }

bool CCommonUtility::CreateIfFolderIsNotExists(const char* path, const char*) {
  if (!path || !*path) return false;
  return CheckFolderExists(path) || ::CreateFolder(path);
}

// The last argument makes the copy fail when the target already exists.
bool CCommonUtility::CopyPGUsingFile(const char* source, const char* target) { return CopyFile(source, target, true); }

// Names are added to those already in the vector, and a folder that cannot be opened adds none.
// The order is that of readdir, unsorted.
void CCommonUtility::GetFileList(const std::string& folder, std::vector<std::string>* names) {
  if (!names) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    // The entry name is relative to folder; without the prefix the test would look in the current
    // directory.
    std::string path = folder + "/" + entry->d_name;
    if (!PathIsDirectory(path.c_str())) names->emplace_back(entry->d_name);
  }
  closedir(dir);
}

bool CCommonUtility::CreatePipeName(const std::string& name, std::string* path) {
  // The name is one file name inside the pipe folder: a separator or a ".." would lead out of it.
  if (!path || name.find('/') != std::string::npos || name == "..") {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  std::string container, folder;
  if (!GetDataFolderBase(12, &container)) {
    CMLOG('e', 0, "GetDataFolderBase() failed.");
    return false;
  }
  if (!AppendToBuffer(container, "pipe", &folder, "PathAppend() failed.")) return false;
  // An empty name asks for the pipe folder itself.
  if (name.empty()) {
    *path = folder;
    return true;
  }
  return AppendToBuffer(folder, name.c_str(), path, "PathAppend() failed.");
}

bool CCommonUtility::StartProcessAsMidiumRid(const std::string& modulePath, const std::string& parameter,
                                             PROCESS_INFORMATION* info) {
  if (modulePath.empty()) return false;
  int pid = CreateProcessAsUser(modulePath, parameter);
  // Success means only that the process was started; nothing here waits for it, and of info only
  // dwProcessId is filled.
  if (pid < 0) return false;
  if (info) info->dwProcessId = static_cast<uint32_t>(pid);
  return true;
}

int CCommonUtility::ExecuteProcess(const std::string& modulePath, const std::string& parameter,
                                   const std::optional<std::string>& standardInput) {
  // The :: reaches the free function; without it this method would call itself.
  return ::ExecuteProcess(modulePath, parameter, standardInput);
}

bool DeleteConnectionJobLog(const char* printerId) {
  if (!printerId) {
    CMLOG('e', 0, "pPrinterId is NULL.");
    return false;
  }
  std::string fileName;
  if (!PrinterIdToFileName(printerId, &fileName)) {
    CMLOG('e', 0, "illegal printer id.");
    return false;
  }
  std::string folder;
  if (!CCommonUtility::GetDataFolderBase(6, &folder)) {
    CMLOG('e', 0, "GetDataFolderBase() failed.");
    return false;
  }
  std::string path = folder + "/logs/join/" + fileName;
  // A log that does not exist is as good as deleted, so ENOENT counts as success.
  if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
    CMLOG('e', errno, "_tremove() failed. connectJobLogPath=%s", path.c_str());
    return false;
  }
  return true;
}
