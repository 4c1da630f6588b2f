// Where the suite keeps its data: registry-like settings over preferences and the plug-in path
// table, the data folders, temporary files and the pipe folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "MacUtility.h"

constexpr const char* kRegistryKey = "SOFTWARE\\Quorix\\Pellgrove";
constexpr const char* kSuiteFolderName = "/Quorix/Pellgrove";

enum MANAGEMENT_DATA_TYPE : int {
  MANAGEMENT_DATA_TYPE_0 = 0,  // database setting file
  MANAGEMENT_DATA_TYPE_1,
  MANAGEMENT_DATA_TYPE_2,      // user settings
  MANAGEMENT_DATA_TYPE_3,      // unit-cost files
  MANAGEMENT_DATA_TYPE_4,      // printer list
  MANAGEMENT_DATA_TYPE_5,      // capability files
  MANAGEMENT_DATA_TYPE_6,      // logs and fetch resume files
  MANAGEMENT_DATA_TYPE_7,
  MANAGEMENT_DATA_TYPE_8,      // job-log database base
  MANAGEMENT_DATA_TYPE_9,
  MANAGEMENT_DATA_TYPE_10,     // none
  MANAGEMENT_DATA_TYPE_11,
  MANAGEMENT_DATA_TYPE_12,     // the shared container itself
};

enum PATH_KIND : int {
  PATH_KIND_SYSTEMSETTING = 0,
  PATH_KIND_BNT,
  PATH_KIND_DETCH,
  PATH_KIND_SCONP,
  PATH_KIND_RIZAJOBLOG,
  PATH_KIND_RIZAMEDIA,
  PATH_KIND_XMLPARSER,
  PATH_KIND_ADMUTIL,
  PATH_KIND_INSTALL,
  PATH_KIND_PIPSDEVICE,
  PATH_KIND_JOBLOGDRIVER,
  PATH_KIND_APPLOGGER,
  PATH_KIND_PDISCOVERY,
  PATH_KIND_JOBCOSTEXPORTER,
  PATH_KIND_RIZAPRINT,
  PATH_KIND_RIZACOUNTER,
  PATH_KIND_IPTRACKER,
};

class CCommonUtility {
 public:
  CCommonUtility() = delete;

  static bool GetRegistryValue(const std::string& key, const std::string& name, std::string* value);
  static bool GetRegistryHKCUValue(const std::string& key, const std::string& name, std::string* value);
  static bool SetRegistryValue(const std::string& key, const std::string& name, const std::string& value);
  static std::string GetLibPath(int kind);

  static bool GetDataFolderBase(int type, std::string* folder);
  static bool GetTempFolderPath(std::string* out);
  // Forms a name only; whoever creates the file does so with O_EXCL.
  static bool GetTempFilePath(std::string* out, const std::string& prefix, const std::string& suffix,
                              const std::string& extension);
  static bool GetTempFileName(std::string* out, const std::string& prefix, const std::string& suffix,
                              const std::string& extension);
  static bool CheckFolderExists(const char* path);
  static bool CheckFileExists(const char* path);
  static bool CreateFolder(const char* path);
  static bool CreateIfFolderIsNotExists(const char* path, const char* secondPath);
  static bool CopyPGUsingFile(const char* source, const char* target);
  static void GetFileList(const std::string& folder, std::vector<std::string>* names);
  static bool CreatePipeName(const std::string& name, std::string* path);

  static bool StartProcessAsMidiumRid(const std::string& modulePath, const std::string& parameter,
                                      PROCESS_INFORMATION* info);
  static int ExecuteProcess(const std::string& modulePath, const std::string& parameter,
                            const std::optional<std::string>& standardInput = std::nullopt);
  static void Sleep(unsigned milliseconds) { ::Sleep(milliseconds); }

  // ---- threads, events and the database-move lock ----

  // Starts function(argument); *handle (release with CloseHandle) is left alone on failure.
  static bool StartThread(unsigned (*function)(void*), void* argument, void** handle);
  // A new unnamed event in *handle (release with CloseHandle), null on failure.
  static bool CreateEvent(void** handle);
  static bool SendEvent(void* handle);
  static unsigned WaitSingleEvent(void* handle, unsigned milliseconds);
  // Pending signals stay.
  static void ResetEvent(void* handle);
  // Whether someone holds the database-move lock "T5M3XW8QKR.KW.zarvet/DBMOVE" right now.
  static bool IsJobLogDBMoving();

  // ---- database setting file ----
  // The setting file lives in data folder 0; a file name is taken relative to it ("" means the
  // default "/db_settings").
  static std::string GetDBSettingsFileName();
  static std::string GetDefaultDBSettingsFilePath();
  // Makes sure the file exists (copied from the shipped default) and names a database folder.
  static bool CheckDBSettingFile(std::string fileName);
  static bool initializeDBPath(const std::string& fileName);
  static bool GetDBSetting(const std::string& fileName, std::string* databaseFolder, std::string* volume);
  static bool CreateDBSettingFile(const std::string& fileName, const std::string& databaseFolder,
                                  const std::string& volume);
};

// Removes the fetch resume file of a printer; a missing file counts as removed.
bool DeleteConnectionJobLog(const char* printerId);
