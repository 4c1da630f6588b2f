// The logger plug-in as both application loggers hold it: the loaded bundle, its alWrite and the
// settings block handed to every write.
#pragma once

#include <string>

#include "AppLoggerInfo.h"
#include "MacUtility.h"

class CAppLoggerBinding {
 public:
  CAppLoggerBinding() = default;
  ~CAppLoggerBinding();
  CAppLoggerBinding(const CAppLoggerBinding&) = delete;
  CAppLoggerBinding& operator=(const CAppLoggerBinding&) = delete;

  // Loads the plug-in at `path` and binds alWrite; false when the plug-in cannot be loaded.
  bool Load(const std::string& path);
  bool CanWrite() const { return m_module && m_write; }
  // Zeroes the block and sets what the application's loggers set; the path and the level are
  // cut to nothing (not to a prefix) when they do not fit their bounds.
  void SetBlock(const char* path, const char* level, size_t levelBound, uint64_t maxSize, uint32_t rotation);
  void Write(const char* file, unsigned line, int code, char level, const char* category,
             const char* subCategory, const char* message) const;
  const tagAPPLOGGER_INFO_t& Block() const { return m_block; }

 private:
  HMODULE m_module = nullptr;
  ALWRITE_FN m_write = nullptr;
  tagAPPLOGGER_INFO_t m_block{};
};
