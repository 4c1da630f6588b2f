/*
 * Thin wrappers over POSIX calls, with whole-file helpers built on top of them. The helpers reach
 * the wrappers through Files(), which returns the current layer from one atomic pointer, so a test
 * can swap in its own layer and make chosen calls fail. Only the lstat calls in MoveAsideDamaged
 * go straight to the system. Failures come back as false with the cause in errno, which is why the
 * helpers save errno around their clean-up calls.
 */
#include "FileLayer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "MacUtility.h"

namespace zfile {

// O_CLOEXEC is added to whatever flags the caller gives, so descriptors opened here do not leak
// into programs started with exec.
int FileLayer::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }
ssize_t FileLayer::Read(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }
ssize_t FileLayer::Write(int fd, const void* buffer, size_t count) { return ::write(fd, buffer, count); }
off_t FileLayer::Seek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int FileLayer::Truncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int FileLayer::Sync(int fd) { return ::fsync(fd); }
int FileLayer::Close(int fd) { return ::close(fd); }
int FileLayer::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileLayer::Link(const char* existing, const char* link) { return ::link(existing, link); }
int FileLayer::Remove(const char* path) { return ::unlink(path); }
int FileLayer::MakeDir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
DIR* FileLayer::OpenDir(const char* path) { return ::opendir(path); }
struct dirent* FileLayer::ReadDir(DIR* dir) { return ::readdir(dir); }
int FileLayer::CloseDir(DIR* dir) { return ::closedir(dir); }
int FileLayer::DataSync(int fd) { return ::fdatasync(fd); }

namespace {
FileLayer g_posix;
std::atomic<FileLayer*> g_current{&g_posix};
}  // namespace

FileLayer& Files() { return *g_current.load(); }

// Null puts the POSIX layer back. The pointer is not owned: the given layer must outlive its use
// by any thread that calls Files().
void SetFileLayerForTesting(FileLayer* layer) { g_current = layer ? layer : &g_posix; }

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    // Cleared first because a write that returns 0 sets no errno; a stale value would otherwise be
    // reported, or a stale EINTR mistaken for the cause. Such a write ends as EIO.
    errno = 0;
    ssize_t n = Files().Write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (errno == 0) errno = EIO;
      return false;
    }
    // A write may take only part of the data: of 10 bytes with 4 written, the next round offers
    // the remaining 6.
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The bytes are gathered in a local string and moved to the output only at end of file, so a
// failed read leaves the caller's string as it was.
bool ReadWholeFile(const std::string& path, std::string* out) {
  if (!out) return false;
  int fd = Files().Open(path.c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = Files().Read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Close may overwrite errno, and the caller needs the cause of the failed read.
      int saved = errno;
      Files().Close(fd);
      errno = saved;
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  Files().Close(fd);
  *out = std::move(bytes);
  return true;
}

// Names come in the folder's own order, without "." and "..". On a read error the names found so
// far stay in the list although the result is false.
bool ListFolder(const std::string& folder, std::vector<std::string>* names) {
  if (!names) return false;
  names->clear();
  DIR* dir = Files().OpenDir(folder.c_str());
  if (!dir) return false;
  for (;;) {
    // ReadDir returns null both at the end and on an error; only errno tells them apart, so it has
    // to be zero before each call.
    errno = 0;
    const struct dirent* entry = Files().ReadDir(dir);
    if (!entry) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  const int saved = errno;
  Files().CloseDir(dir);
  errno = saved;
  return saved == 0;
}

// Makes changes to the folder's entries, such as a rename, durable. An empty name means the
// current folder.
bool SyncFolder(const std::string& folder) {
  int fd = Files().Open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return false;
  bool ok = Files().Sync(fd) == 0;
  Files().Close(fd);
  return ok;
}

// Readers see either the old file or the complete new one: the bytes go to a temporary file beside
// the target, are synced, and only then take the name by rename. On failure the temporary file is
// removed and the target stays untouched.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode) {
  size_t slash = path.rfind('/');
  // "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string temp = path + ".tmp-" + NewUuidText();
  int fd = Files().Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && Files().Sync(fd) == 0;
  int saved = errno;
  // A close can still report a write error, so it counts as failure, but it must not hide an
  // earlier cause.
  if (Files().Close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && Files().Rename(temp.c_str(), path.c_str()) == 0) {
    // The rename has already taken effect, so the result of this sync does not change the outcome.
    SyncFolder(folder);
    return true;
  }
  if (ok) saved = errno;
  Files().Remove(temp.c_str());
  errno = saved;
  return false;
}

bool MoveAsideDamaged(const std::string& path, std::string* aside) {
  // snprintf rather than std::to_string: the latter's digit table is a unique symbol that would
  // keep every plug-in linking this runtime from being unloaded.
  char number[32];
  std::snprintf(number, sizeof number, "%lld", static_cast<long long>(std::time(nullptr)));
  const std::string stem = path + ".damaged-" + number;
  std::string name = stem;
  struct stat st {};
  // Link fails when the name exists, where a rename would silently replace an earlier damaged
  // copy. Names tried are the stem, then stem-1 up to stem-100.
  for (int n = 1; Files().Link(path.c_str(), name.c_str()) != 0; ++n) {
    if (errno == EPERM || errno == ENOTSUP) {
      // A file system without hard links: a rename to a name nobody holds.
      if (lstat(name.c_str(), &st) == 0) errno = EEXIST;
      else if (Files().Rename(path.c_str(), name.c_str()) == 0) break;
    }
    if (errno != EEXIST || n > 100) return false;
    std::snprintf(number, sizeof number, "-%d", n);
    name = stem + number;
  }
  // After the rename branch the old name is gone and nothing is left to remove. After a link,
  // failing to remove the old name takes the new one back, so the file keeps a single name.
  if (lstat(path.c_str(), &st) == 0 && Files().Remove(path.c_str()) != 0) {
    const int saved = errno;
    Files().Remove(name.c_str());
    errno = saved;
    return false;
  }
  if (aside) *aside = name;
  return true;
}

}  // namespace zfile
