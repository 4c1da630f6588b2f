#include "LogLocker.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>

#include "CDistributedLock.h"
#include "MacUtility.h"

namespace {

constexpr const char* kLockFolderName = "T5M3XW8QKR.KW.molvinLogger";

// FNV-1a, 64 bits: stable across processes, builds and machines.
uint64_t HashPath(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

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
  return p.lexically_normal().string();
}

std::string GetHashFilePath(const std::string& path) {
  std::string standard = StandardizeLogPath(path);
  std::string temp;
  if (standard.empty() || !GetTempPath(&temp)) return {};
  // The user id keeps the folder per user also when the temporary folder is shared.
  std::string folder = temp + "/" + kLockFolderName + "-" + std::to_string(getuid());
  if (!CreatePrivateFolder(folder)) return {};
  return folder + "/" + std::to_string(HashPath(standard));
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const unsigned pause = timeoutMs / 10 ? timeoutMs / 10 : 1;
  do {
    if (lock->TryLock()) {
      *handle = lock;
      return 0;
    }
    if (errno != EWOULDBLOCK) {
      delete lock;
      return 2;
    }
    Sleep(pause);
  } while (std::chrono::steady_clock::now() < deadline);
  delete lock;
  return 1;
}

void LogLocker::Unlock(Handle handle) { delete static_cast<CDistributedLock*>(handle); }
