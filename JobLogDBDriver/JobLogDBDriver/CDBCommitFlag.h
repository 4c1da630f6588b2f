// The flag file "flgbkfile.tmp" of the two-phase commit. While it exists the data files may be
// half written and the "_bk" backups hold the state before the commit; it also lists the files
// that the commit creates (they had no state before it), so a repair can remove them, the files
// the commit appends to with their lengths before it, so a repair can cut them back, and the
// bytes of the small files it writes in place, so a repair can write them back. Nothing is written
// before the flag is complete and synced, so a flag cut short by a crash names no change that was
// made.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CDBSyncGroup;

class CDBCommitFlag {
 public:
  CDBCommitFlag() = delete;

  static constexpr const char* kFileName = "flgbkfile.tmp";

  // A file appended to and its length before the commit.
  using Appended = std::pair<std::string, uint64_t>;
  // A small file the commit writes in place, and its bytes before the commit.
  using Undo = std::pair<std::string, std::string>;
  struct Entries {
    std::vector<std::string> created;
    std::vector<Appended> appended;
    std::vector<Undo> undo;
  };

  static std::string Path(const std::string& folder);
  static bool Exists(const std::string& folder);
  // Written and synced with its folder before it returns; its last line checks the others. A
  // flag a crash cut short reads as the entries it holds whole, or as none when its check fails.
  // `syncs` runs the syncs (a group of its own when null). With `opened`, the folder's descriptor
  // `folderFd` (the caller's) is synced instead of opening the folder again, and the flag's own
  // descriptor is kept open in *opened for the caller to close after the flag is removed.
  static bool Create(const std::string& folder, const std::vector<std::string>& createdNames,
                     const std::vector<Appended>& appended = {}, const std::vector<Undo>& undo = {},
                     CDBSyncGroup* syncs = nullptr, int folderFd = -1, int* opened = nullptr);
  // Removes the flag and syncs the folder, through `folderFd` when it is not -1.
  static bool Remove(const std::string& folder, int folderFd = -1);
  // What the flag lists; entries that are not plain file names are dropped. False when the flag
  // exists but cannot be read.
  static bool Read(const std::string& folder, Entries* entries);

  // True for the names of the database's own files: the fixed store names and "<id>.jld".
  static bool IsStoreName(const std::string& name);
  // True for the temporary files the writers make: a store's name (or its backup's, or its
  // kept-aside copy's) followed by ".tmp-" and a lower-case UUID.
  static bool IsTemporaryName(const std::string& name);

  // Names in the folder ending in "_bk"; false with errno set when the folder cannot be read.
  static bool Backups(const std::string& folder, std::vector<std::string>* names);
  // Leftover temporary files of interrupted writes; false when the folder cannot be read.
  static bool Temporaries(const std::string& folder, std::vector<std::string>* names);
};
