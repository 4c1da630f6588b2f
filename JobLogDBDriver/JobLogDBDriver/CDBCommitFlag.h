// The flag file "flgbkfile.tmp" of the two-phase commit. While it exists the data files may be
// half written and the "_bk" backups hold the state before the commit; it also lists the files
// that the commit creates (they had no state before it), so a repair can remove them.
#pragma once

#include <string>
#include <vector>

class CDBCommitFlag {
 public:
  CDBCommitFlag() = delete;

  static constexpr const char* kFileName = "flgbkfile.tmp";

  static std::string Path(const std::string& folder);
  static bool Exists(const std::string& folder);
  // Written whole (temporary file, sync, rename), so it is either absent or complete.
  static bool Create(const std::string& folder, const std::vector<std::string>& createdNames);
  static bool Remove(const std::string& folder);
  // The names the flag lists; entries that are not plain file names are dropped.
  static std::vector<std::string> CreatedNames(const std::string& folder);
  // Names in the folder ending in "_bk".
  static std::vector<std::string> Backups(const std::string& folder);
  // Leftover temporary files of interrupted writes.
  static std::vector<std::string> Temporaries(const std::string& folder);
};
