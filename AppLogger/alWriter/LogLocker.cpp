/*
 * Turns a log path into one lock file, so that relative and absolute spellings of a path meet at
 * the same lock. Lock normalises and hashes the path, opens the lock file and waits up to the
 * given time. The handle is the lock object itself, and Unlock releases it by deletion.
 */
#include "LogLocker.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include "CDistributedLock.h"
#include "MacUtility.h"

namespace {

constexpr const char* kLockFolderName = "T5M3XW8QKR.KW.molvinLogger";

}  // namespace

std::string StandardizeLogPath(const std::string& path) {
  if (path.empty()) return {};
  std::filesystem::path p(path);
  if (p.is_relative()) {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return {};
    p = cwd / p;
  }
  // Works on the text alone, so the log need not exist yet: /tmp/a/../x.log becomes /tmp/x.log.
  return p.lexically_normal().string();
}

std::string GetHashFilePath(const std::string& path) {
  std::string standard = StandardizeLogPath(path);
  std::string temp;
  if (standard.empty() || !GetTempPath(&temp)) return {};
  // The user id keeps the folder per user also when the temporary folder is shared.
  std::string folder = temp + "/" + kLockFolderName + "-" + std::to_string(getuid());
  if (!CreatePrivateFolder(folder)) return {};
  return folder + "/" + std::to_string(CDistributedLock::StableHash(standard));
}

int LogLocker::Lock(const tagAPPLOGGER_INFO_t* info, Handle* handle, unsigned timeoutMs) {
  if (!handle) return 3;
  if (!info) return 2;
  std::string lockPath = GetHashFilePath(std::string(info->path, strnlen(info->path, sizeof info->path)));
  if (lockPath.empty()) return 2;
  auto* lock = new (std::nothrow) CDistributedLock(lockPath);
  if (!lock || !lock->Open()) {
    delete lock;
    return 2;
  }
  // The handle is set only on success; a time-out or an error frees the object here, so there is
  // nothing to unlock.
  int result = lock->LockWithin(timeoutMs, true);
  if (result == 0) {
    *handle = lock;
  } else {
    delete lock;
  }
  return result;
}

void LogLocker::Unlock(Handle handle) { delete static_cast<CDistributedLock*>(handle); }
