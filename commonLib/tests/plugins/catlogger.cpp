// Test logger plug-in: keeps every alWrite call, category included, for the test that loaded it.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "AppLoggerInfo.h"
#include "PluginExport.h"

namespace {
// The texts are copied into strings, so a record stays readable after the caller's buffers are
// gone.
struct Call {
  std::string category, subCategory, message, file;
  int line;
  unsigned code;
  char level;
  tagAPPLOGGER_INFO_t info;
  std::string runtimeLevel;
  int runtimeLevelResult;
};
// Guards g_calls, which several threads may append to while a test reads it.
std::mutex g_mutex;
std::vector<Call> g_calls;
}  // namespace

ZARVET_EXPORT int alWrite(const char* file, int line, const tagAPPLOGGER_INFO_t* info, const char* category,
                          const char* subCategory, unsigned int code, char level, const char* message) {
  // Without an info block nothing is recorded, and the caller gets 3.
  if (!info) return 3;
  Call c{category ? category : "", subCategory ? subCategory : "", message ? message : "", file ? file : "",
         line, code, level, *info, "", 0};
  // The callback runs before the mutex is taken, so one that logs again cannot deadlock. A level
  // of "unset" means it wrote nothing; an empty one means there was no callback.
  if (info->levelCallback) {
    char buffer[64] = "unset";
    c.runtimeLevelResult = info->levelCallback(buffer, sizeof buffer);
    c.runtimeLevel = buffer;
  }
  std::lock_guard<std::mutex> guard(g_mutex);
  g_calls.push_back(c);
  return 0;
}

ZARVET_EXPORT int CatCount() {
  std::lock_guard<std::mutex> guard(g_mutex);
  return static_cast<int>(g_calls.size());
}

// Copies call i; the texts are cut to their buffers (256 bytes each).
ZARVET_EXPORT bool CatGet(int i, char* category, char* subCategory, char* message, char* file, char* runtimeLevel,
                          int* runtimeLevelResult, char* level, tagAPPLOGGER_INFO_t* info) {
  std::lock_guard<std::mutex> guard(g_mutex);
  if (i < 0 || i >= static_cast<int>(g_calls.size())) return false;
  const Call& c = g_calls[static_cast<size_t>(i)];
  // Needs 256 bytes at dst: strncpy pads short texts with zeros but does not terminate long ones,
  // so a text of 300 characters keeps 255 and the last byte ends it.
  auto put = [](char* dst, const std::string& s) {
    std::strncpy(dst, s.c_str(), 255);
    dst[255] = '\0';
  };
  put(category, c.category);
  put(subCategory, c.subCategory);
  put(message, c.message);
  put(file, c.file);
  put(runtimeLevel, c.runtimeLevel);
  *runtimeLevelResult = c.runtimeLevelResult;
  *level = c.level;
  *info = c.info;
  return true;
}
