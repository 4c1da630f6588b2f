/*
 * Lists a folder as full paths and joins path components in a caller's buffer. Both helpers check
 * their arguments first and log what they reject.
 */
#include "CpipsMediaObjcUtil.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "TarFileSystem.h"
#include "comlog.h"

std::vector<std::string> CpipsMediaObjcUtil::contentsOfDirectory(const char* folder, unsigned* result) {
  std::vector<std::string> out;
  if (!folder) {
    COMLOG('e', 6, "parameter error");
    *result = 6;
    return out;
  }
  struct stat info{};
  // A missing path gets the same 3005 as a plain file; stat follows links, so a link to a
  // directory is accepted.
  if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
    COMLOG('e', 3005, "fail not directory");
    *result = 3005;
    return out;
  }
  *result = 0;
  DIR* dir = opendir(folder);
  if (!dir) return out;
  while (dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      out.push_back(tarLib::StandardizePath(std::string(folder) + "/" + entry->d_name));
  closedir(dir);
  return out;
}

bool CpipsMediaObjcUtil::PathAppend(char* buffer, size_t size, const char* component) {
  if (!buffer || !component || size == 0) {
    COMLOG('e', 0, "invalid parameter.");
    return false;
  }
  // The join is built aside, so the buffer keeps its old text on failure.
  std::string joined = buffer;
  if (!joined.empty() && joined.back() != '/') joined += '/';
  // One leading slash is dropped after a non-empty buffer: "/a" and "/b" give "/a/b", while an
  // empty buffer keeps "/b".
  joined += (*component == '/' && !joined.empty()) ? component + 1 : component;
  // An equal length fails too, because the NUL needs a byte: "/a/b" needs a size of 5.
  if (joined.size() >= size) {
    COMLOG('e', 0, "insufficient buffer. pathMaxLength[%u] need[%u]", static_cast<unsigned>(size),
           static_cast<unsigned>(joined.size() + 1));
    return false;
  }
  std::memcpy(buffer, joined.c_str(), joined.size() + 1);
  return true;
}
