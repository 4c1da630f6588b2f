// Keeper of the version file "jobLogDbVer", which marks a database folder's storage format and is
// rewritten at every commit.
#pragma once

#include <cstdint>
#include <string>

class CJobLogDbVer {
 public:
  static constexpr const char* kFileName = "jobLogDbVer";
  static constexpr uint32_t kCurrentVersion = 2;

  // Reads the file; a missing or damaged file is logged and leaves version 0.
  explicit CJobLogDbVer(const std::string& folder);

  uint32_t GetJoblogDbVersion() const { return m_version; }
  void SetJoblogDbVersion(uint32_t version) { m_version = version; }

  int ReadDbVer();
  int WriteDbVer();

  int PreCommit();
  int Commit() { return WriteDbVer(); }
  int PostCommit(bool ok);

  void ChangeDBPath(const std::string& folder);
  uint64_t GetVolume() const;
  void GetFileName(std::string* name) const;

 private:
  uint32_t m_version = 0;
  std::string m_folder;
  std::string m_filePath;
};
