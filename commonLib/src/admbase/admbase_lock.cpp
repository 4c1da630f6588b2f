// The named lock: a lock file per application and name in a private folder of the temporary
// folder, locked through a fresh lock object (its own open file) for every lock call. Separate
// opens exclude each other even inside one process, and the kernel drops the lock of a holder that
// died. Lock files are never removed (see CDistributedLock).
#include <cerrno>
#include <new>
#include <string>

#include "CDistributedLock.h"
#include "MacUtility.h"
#include "admbase.h"
#include "comlog.h"

namespace {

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
  return folder + "/" + std::to_string(CDistributedLock::StableHash(bundle.bundlePath + "/" + name));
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
  auto* held = new (std::nothrow) CDistributedLock(path);
  if (!held || !held->Open()) {
    COMLOG('e', errno, "lock file could not be opened. path[%s]", path.c_str());
    delete held;
    return 2;
  }
  int result = held->LockWithin(timeoutMs, false);
  if (result == 0) {
    *handle = held;
    return 0;
  }
  if (result == 2) COMLOG('e', errno, "flock failed. path[%s]", path.c_str());
  delete held;
  return result;
}

bool unlock(void* handle) {
  delete static_cast<CDistributedLock*>(handle);
  return true;
}

}  // namespace admbase
