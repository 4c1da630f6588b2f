// File steps shared by every store of the job-log database, all through the file layer so that
// faults can be injected: sizes, the "_bk" backups of the two-phase commit, the 0700 folder.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

class CDBFile {
 public:
  CDBFile() = delete;

  static constexpr mode_t kFileMode = 0600;
  static constexpr mode_t kFolderMode = 0700;

  static std::string Join(const std::string& folder, const std::string& name) { return folder + "/" + name; }
  static std::string BackupPath(const std::string& path) { return path + "_bk"; }
  static std::string FolderOf(const std::string& path);

  static bool Exists(const std::string& path);
  // Size in bytes, 0 when the file does not exist.
  static uint64_t Size(const std::string& path);
  // Copies the whole file over `target` (written as a new 0600 file, then renamed). False with
  // errno set.
  static bool Copy(const std::string& source, const std::string& target);
  // Removes the file; a missing file counts as removed. False with errno set.
  static bool Remove(const std::string& path);
  // Creates the folder and any missing parents with 0700. True when it exists as a folder.
  static bool CreateFolder(const std::string& path);

  // Gives the file its backup name as well (a copy where the file system has no hard links).
  // False with errno set.
  static bool MakeBackup(const std::string& path);
  // Puts the backup back over the file. False with errno set.
  static bool RestoreBackup(const std::string& path);
  // Cuts the file back to `length` bytes and syncs it; a missing file has nothing to cut. False
  // with errno set.
  static bool TruncateTo(const std::string& path, uint64_t length);
  // Writes `bytes` over the file in place (creating it when missing) and cuts it to their length,
  // unless the file is known to hold no more than `knownLength` bytes, which they cover; the sync
  // is left to a DeferSyncs scope of CDBFileWriter when one is alive. False with errno set.
  static bool WriteInPlace(const std::string& path, const std::string& bytes, uint64_t knownLength = UINT64_MAX);
  // The same through the file's descriptor `fd` (opened for writing), which it takes over: closed,
  // or handed to the DeferSyncs scope.
  static bool WriteInPlace(int fd, const std::string& bytes, uint64_t knownLength);
  // Reads from `fd` to the end of the file into `out`; `expected` is the length it likely has.
  // False with errno set.
  static bool ReadRest(int fd, size_t expected, std::string* out);
  // Copies a file that was read only in part to "<path>.damaged-<Unix time>" before anything
  // writes over it, and logs where it went. False with errno set.
  static bool KeepDamagedAside(const std::string& path);

  // The commit share of a store with one file. BackUp: copies the existing file to its backup,
  // logging `copyFailedMessage` on failure (a store without a file drops any stale backup
  // instead). PostCommit(true) drops the backup made; PostCommit(false) removes the file and moves
  // the backup back when one was made. 0 or -1.
  static bool BackUp(const std::string& path, const char* copyFailedMessage);
  static int PostCommit(const std::string& path, bool ok, bool backedUp);

 private:
  // Writes `bytes` at the descriptor's position and cuts the file after them unless it holds no
  // more than `knownLength` bytes; then as WriteInPlace.
  static bool WriteAt(int fd, const std::string& bytes, uint64_t knownLength);
};
