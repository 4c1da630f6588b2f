// The job-log database setting as the core reads it: the database folder and its volume limit.
#pragma once

#include <cstdint>
#include <string>

class CBaseSettings;
class CSystemCommonSettings;

class CDBSetting {
 public:
  CDBSetting(CBaseSettings* base, CSystemCommonSettings* system) : m_base(base), m_system(system) {}

  // Reads "joblogdb_path" and "joblogdb_volume"; a missing or empty value keeps the old one (a
  // missing path also the volume). -1 when a reference is missing or the file cannot be opened.
  int ImportFile();
  const std::string& GetFolderPath() const { return m_folderPath; }
  // In memory only; the file is written by CreateDBSettingFileIF.
  void SetFolderPath(const std::string& folder) { m_folderPath = folder; }
  // Bytes; a limit above 4 GiB stays whole.
  uint64_t GetVolumeLimit() const { return m_volumeLimit; }

 private:
  CBaseSettings* m_base;
  CSystemCommonSettings* m_system;
  std::string m_folderPath;
  uint64_t m_volumeLimit = 0;
};
