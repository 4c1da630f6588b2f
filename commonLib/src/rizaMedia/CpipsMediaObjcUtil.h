// File-system helpers of the MiniPOP exports.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CpipsMediaObjcUtil {
 public:
  // The folder's entries (hidden ones included) as full paths; *result 6 for null, 3005 when the
  // folder is not a directory, else 0 (an unreadable listing gives an empty list).
  static std::vector<std::string> contentsOfDirectory(const char* folder, unsigned* result);
  // buffer = buffer "/" component; false when it does not fit in size bytes with its NUL.
  static bool PathAppend(char* buffer, size_t size, const char* component);
};
