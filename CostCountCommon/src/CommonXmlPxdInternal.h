// Helpers shared by the source files of CCommonXmlPxd.
#pragma once

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CCMLibLogger.h"

namespace commonxmlpxd {

// One diagnostic line, to the log at debug level: the programs the user runs use this layer, and
// their standard output and error are not the place for it.
inline void Diag(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Diag(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string line = text;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  CMLOG('d', 0, "%s", line.c_str());
}

// Leading white space, an optional sign and the leading digits; 0 when there are none. Values
// beyond the range of int are clamped rather than wrapped.
inline long ToLong(const std::string& text) {
  errno = 0;
  long v = std::strtol(text.c_str(), nullptr, 10);
  return v;
}
inline int ToInt(const std::string& text) {
  long v = ToLong(text);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// A pipe name from the settings file must name a file inside the pipe folder, nothing else.
inline bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// A relative path from the settings file is appended to a data folder; it must not climb out.
inline bool StaysInsideFolder(const std::string& relative) {
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    if (relative.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return relative.find('\0') == std::string::npos;
}

}  // namespace commonxmlpxd
