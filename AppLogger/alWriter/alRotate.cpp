/*
 * Shrinks or moves away a log that has reached its size limit. alRotate skips logs without
 * rotation, takes the log's lock, measures the file under it and lets doRotation pick the mode.
 * Mode 2 renames the log to a backup; mode 4 copies all but the first line to a work file and
 * swaps that in. The locking is done in alRotate alone, so the rotate functions rely on their
 * caller to hold the lock.
 */
#include "alRotate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "CBulkWriter.h"
#include "CLogReader.h"
#include "DogfoodLog.h"
#include "LogLocker.h"

namespace {

constexpr uint64_t kDefaultMaxSize = 104857600;
constexpr unsigned kRotateLockTimeoutMs = 1000;
constexpr size_t kWorkPathSize = 1024;

bool Exists(const char* path) {
  // lstat does not follow links, so a dangling link also counts as a taken name.
  struct stat st {};
  return lstat(path, &st) == 0;
}

}  // namespace

bool create_uniq_path(const char* source, char* destination, size_t size) {
  if (!source || !destination || size == 0) return false;
  const unsigned base = static_cast<unsigned>(clock());
  for (unsigned i = 0; i < 1000; ++i) {
    char suffix[8];
    // Starts at the last three digits of the clock value and wraps: a base of 1234998 tries .998,
    // .999, then .000.
    int n = std::snprintf(suffix, sizeof suffix, ".%03u", (base + i) % 1000);
    if (n != 4) {
      ALDF_LOG('e', "failed to create unique suffix.");
      return false;
    }
    // The suffix and terminator need five bytes, so a 1024-byte buffer takes a source of up to
    // 1019.
    if (std::strlen(source) + 4 >= size) {
      ALDF_LOG('e', "failed to copy or concatenate file path.");
      continue;
    }
    std::strcpy(destination, source);
    std::strcat(destination, suffix);
    if (!Exists(destination)) return true;
  }
  ALDF_LOG('e', "digits for unique suffix exhausted.");
  return false;
}

bool rotate_mode_2(const char* path) {
  std::string backup = std::string(path) + ".bak";
  // A missing backup is no error here; the rename alone decides the result.
  std::remove(backup.c_str());
  return std::rename(path, backup.c_str()) == 0;
}

bool rotate_mode_4(const char* path) {
  char work[kWorkPathSize];
  if (!create_uniq_path(path, work, sizeof work)) return false;
  struct stat st {};
  mode_t mode = stat(path, &st) == 0 ? (st.st_mode & 07777) : 0600;

  CLogReader reader;
  if (!reader.start(path)) {
    ALDF_LOG('e', "reader.start() failed.");
    return false;
  }
  CBulkWriter writer;
  // The work file is created exclusively: an entry that appeared under its name is never reused.
  if (!writer.Init(work, true, mode) || !writer.start()) {
    ALDF_LOG('e', "writer.Init() or writer.start() failed.");
    return false;
  }

  bool first = true;
  bool writeFailed = false;
  int status = 0;
  char* line = nullptr;
  while (reader.readLine(&line, &status)) {
    if (!first && writer.write(line) != 0) writeFailed = true;
    first = false;
    std::free(line);
    line = nullptr;
    if (writeFailed) break;
  }
  reader.end();
  bool closed = writer.end();
  // Only status 0 shows that the whole log was read, and only a good close shows that the copy was
  // flushed; otherwise the original stays in place.
  if (!closed || writeFailed || status != 0) {
    ALDF_LOG('e', "write failed or read did not reach to EOF.");
    std::remove(work);
    return false;
  }

  char escape[kWorkPathSize];
  // The original is moved aside, not deleted, so it can be put back if the work file cannot take
  // its name.
  if (!create_uniq_path(path, escape, sizeof escape) || std::rename(path, escape) != 0) {
    ALDF_LOG('e', "create_uniq_path() or rename() for escape file failed.");
    std::remove(work);
    return false;
  }
  if (std::rename(work, path) == 0) {
    std::remove(escape);
    return true;
  }
  ALDF_LOG('e', "rename(work -> org) failed.");
  std::rename(escape, path);
  std::remove(work);
  return false;
}

bool doRotation(const char* path, unsigned mode) {
  if (mode == 2) return rotate_mode_2(path);
  if (mode == 4) return rotate_mode_4(path);
  return false;
}

ZARVET_EXPORT int alRotate(const tagAPPLOGGER_INFO_t* info) {
  if (!info || info->rotation == 0) return 1;
  const std::string path(info->path, strnlen(info->path, sizeof info->path));
  if (path.empty() || !Exists(path.c_str())) return 1;
  // A maxsize of 0 means 104857600 bytes; a file of exactly the limit is already rotated.
  const int64_t limit = static_cast<int64_t>(info->maxsize ? info->maxsize : kDefaultMaxSize);

  LogLocker::Handle lock = nullptr;
  if (LogLocker::Lock(info, &lock, kRotateLockTimeoutMs) != 0) return 2;
  int rc;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    // Another process may have rotated it away while we waited for the lock.
    rc = errno == ENOENT ? 1 : 2;
  } else if (static_cast<int64_t>(st.st_size) < limit) {
    rc = 1;
  } else {
    rc = doRotation(path.c_str(), info->rotation) ? 0 : 2;
  }
  LogLocker::Unlock(lock);
  return rc;
}
