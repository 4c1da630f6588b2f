// The cross-process lock of one log file: a lock file in a per-user 0700 folder of the temporary
// folder, named by a hash of the log's absolute path, so every process that writes that file
// takes the same lock. A holder that dies releases it with its descriptors.
#pragma once

#include <string>

#include "AppLoggerInfo.h"

class LogLocker {
 public:
  using Handle = void*;

  // 0 locked (handle set), 1 time-out, 2 error, 3 no place for the handle.
  static int Lock(const tagAPPLOGGER_INFO_t* info, Handle* handle, unsigned timeoutMs);
  // Releases and frees the lock taken by Lock; a null handle is ignored.
  static void Unlock(Handle handle);
};

// Absolute, lexically normalised form of a log path (relative paths are taken from the current
// folder); empty when it cannot be made.
std::string StandardizeLogPath(const std::string& path);
// Lock file of a log path; empty when the temporary folder is unusable.
std::string GetHashFilePath(const std::string& path);
