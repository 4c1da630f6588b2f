// Syncs several files and folders of the database at once. Each sync waits for the disk to take
// the bytes, and the disk takes the syncs that are pending together in one flush, so syncs that
// the commit needs at the same point cost about one wait instead of one each. Every sync still
// goes through the file layer, and Run() returns only when all of them have.
#pragma once

#include <string>
#include <vector>

class CDBSyncGroup {
 public:
  // The descriptor stays the caller's.
  void AddFile(int fd) { m_files.push_back(fd); }
  void AddFolder(const std::string& folder) { m_folders.push_back(folder); }
  bool Empty() const { return m_files.empty() && m_folders.empty(); }
  // Runs every sync and waits for all; false with errno set when one failed.
  bool Run() const;

 private:
  std::vector<int> m_files;
  std::vector<std::string> m_folders;
};
