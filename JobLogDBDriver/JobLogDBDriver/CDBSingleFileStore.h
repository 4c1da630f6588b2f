// A store of the job-log database kept in one file of the database folder: its path and its
// share of the two-phase commit (backup "_bk", restore), which the name lists and the field-set
// list have in common.
#pragma once

#include <cstdint>
#include <string>

class CDBSingleFileStore {
 public:
  // `copyFailedMessage` is logged when the backup copy of PreCommit fails.
  CDBSingleFileStore(const std::string& folder, const std::string& fileName, const char* copyFailedMessage)
      : m_folder(folder), m_fileName(fileName), m_copyFailedMessage(copyFailedMessage) {}

  // When the file exists, copies it to its backup; 0 or -1.
  int PreCommit() const;
  // ok: drops the backup. Otherwise puts the backup back, or removes the file when there was
  // none (the state before the commit). Memory is not touched. 0 or -1.
  int PostCommit(bool ok) const;

  void ChangeDBPath(const std::string& folder) { m_folder = folder; }
  // Size of the file in bytes, 0 when it does not exist.
  uint64_t GetVolume() const;
  void GetFileName(std::string* name) const;

 protected:
  std::string FilePath() const;
  const std::string& FileName() const { return m_fileName; }

 private:
  std::string m_folder;
  std::string m_fileName;
  const char* m_copyFailedMessage;
};
