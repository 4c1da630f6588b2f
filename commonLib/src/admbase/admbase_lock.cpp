// The named lock: a lock file per application and name, locked with flock on a descriptor opened
// afresh for every lock call. Separate opens exclude each other even inside one process, and the
// kernel drops the lock of a holder that died. Lock files are never removed: removing one while
// another process waits on it would let a third lock a new file beside it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <new>
#include <string>
#include <thread>

#include "MacUtility.h"
#include "admbase.h"
#include "comlog.h"

namespace {

struct LockHandle {
  int fd;
};

// FNV-1a: stable across builds and processes, unlike std::hash.
uint64_t StableHash(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string LastComponent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ApplicationFolderName(const MainBundleInfo& bundle) {
  std::string name = bundle.identifier.empty() ? LastComponent(bundle.executablePath) : bundle.identifier;
  // The name becomes one path component.
  for (char& c : name)
    if (c == '/') c = '_';
  if (name.empty() || name == "." || name == "..") name = "_";
  return name;
}

}  // namespace

namespace admbase {

std::string lockFilePath(const char* name) {
  if (!name) return {};
  MainBundleInfo bundle;
  std::string temp;
  if (!GetMainBundleInfo(&bundle) || !GetTempPath(&temp)) return {};
  std::string folder = temp + "/" + ApplicationFolderName(bundle);
  return folder + "/" + std::to_string(StableHash(bundle.bundlePath + "/" + name));
}

int lock(const char* name, void** handle, unsigned timeoutMs) {
  if (!name || !handle) return 3;
  std::string path = lockFilePath(name);
  if (path.empty()) {
    COMLOG('e', 0, "lock path could not be made. name[%s]", name);
    return 2;
  }
  std::string folder = path.substr(0, path.find_last_of('/'));
  // The application's lock folder must be ours alone: 0700, owned by us, not a link.
  if (!CreatePrivateFolder(folder)) {
    COMLOG('e', errno, "lock folder could not be made. path[%s]", folder.c_str());
    return 2;
  }
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    COMLOG('e', errno, "lock file could not be opened. path[%s]", path.c_str());
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const auto pause = std::chrono::milliseconds(timeoutMs / 10 ? timeoutMs / 10 : 1);
  while (Clock::now() < deadline) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      auto* held = new (std::nothrow) LockHandle{fd};
      if (!held) {
        close(fd);
        return 2;
      }
      *handle = held;
      return 0;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      COMLOG('e', errno, "flock failed. path[%s]", path.c_str());
      close(fd);
      return 2;
    }
    std::this_thread::sleep_for(pause);
  }
  close(fd);
  return 1;
}

bool unlock(void* handle) {
  if (!handle) return true;
  auto* held = static_cast<LockHandle*>(handle);
  flock(held->fd, LOCK_UN);
  close(held->fd);
  delete held;
  return true;
}

}  // namespace admbase
