// The small file layer under every store (job-log database, resume files, XML saves): all of
// their opens, writes, syncs, renames and removes go through it, so a test can fail the N-th call.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zfile {

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  // Each returns what the POSIX call returns, with errno set on failure.
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buffer, size_t count);
  virtual ssize_t Write(int fd, const void* buffer, size_t count);
  virtual off_t Seek(int fd, off_t offset, int whence);
  virtual int Truncate(int fd, off_t length);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Link(const char* existing, const char* link);
  virtual int Remove(const char* path);
  virtual int MakeDir(const char* path, mode_t mode);
  // Folder reads; ReadDir answers null with errno unchanged at the end, null with errno set on failure.
  virtual DIR* OpenDir(const char* path);
  virtual struct dirent* ReadDir(DIR* dir);
  virtual int CloseDir(DIR* dir);
  // A sync of the file's bytes and of what reading them needs (its size), not of its times.
  virtual int DataSync(int fd);
};

// The layer in use (the plain POSIX one unless a test set another).
FileLayer& Files();
// Test seam: `layer` serves every later call of this copy of the runtime; null restores POSIX.
void SetFileLayerForTesting(FileLayer* layer);

// Writes everything; a short write that sets no errno counts as EIO. False with errno set.
bool WriteAll(int fd, const void* data, size_t size);
// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* out);
// The names of the folder's entries without "." and ".."; false with errno set when the folder
// cannot be read to its end.
bool ListFolder(const std::string& folder, std::vector<std::string>* names);
// Makes the folder's entries (a rename, a new file) durable.
bool SyncFolder(const std::string& folder);
// Writes `bytes` to a new temporary file in the target's folder (O_EXCL), syncs it and renames
// it over `path`, so readers see the old or the new file, never a partial one.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode);
// Moves a file that could not be read to "<path>.damaged-<Unix time>" (with "-<n>" added when
// that name is taken; an existing file is never replaced), so that writing a new one loses
// nothing. False with errno set; `aside` receives the new name.
bool MoveAsideDamaged(const std::string& path, std::string* aside);

}  // namespace zfile
