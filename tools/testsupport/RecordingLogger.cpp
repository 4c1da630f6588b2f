// Test plug-in: records alWrite calls. Accessors are exported for the test that loaded it.
#include <cstring>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "AppLoggerInfo.h"

namespace {

// Holds its own copies of the texts, so a record stays valid after the caller of alWrite has
// released its buffers.
struct Record {
  std::string file, category, subCategory, message;
  int line;
  unsigned code;
  char level;
  tagAPPLOGGER_INFO_t info;
};

// Guards g_records; each exported function takes it before touching the list, so records may come
// from several threads.
std::mutex g_mutex;
std::vector<Record> g_records;

}  // namespace

// C linkage keeps the plain name for lookup by string, and default visibility exports it even from
// a build that hides its symbols.
#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))

RECORDER_EXPORT int alWrite(const char* file, int line, const tagAPPLOGGER_INFO_t* info, const char* category,
                            const char* subCategory, unsigned int code, char level, const char* message) {
  // A call without info is refused before anything is stored, so the count stays as it was. Null
  // texts, in contrast, are recorded as empty ones.
  if (!info) return 3;
  Record r{file ? file : "", category ? category : "", subCategory ? subCategory : "", message ? message : "",
           line, code, level, *info};
  // The texts are copied before the lock is taken, so other threads wait only for the move into
  // the list.
  std::lock_guard<std::mutex> lock(g_mutex);
  g_records.push_back(std::move(r));
  return 0;
}

RECORDER_EXPORT int RecorderCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(g_records.size());
}

// Copies record i into the caller's buffers; false when there is no such record.
RECORDER_EXPORT bool RecorderGet(int i, char* message, size_t size, char* level, unsigned* code,
                                 tagAPPLOGGER_INFO_t* info) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (i < 0 || i >= static_cast<int>(g_records.size())) return false;
  const Record& r = g_records[static_cast<size_t>(i)];
  // strncpy writes no terminator when the text fills the space, so the last byte is set by hand:
  // "warning" with size 4 arrives as "war". A null buffer or size 0 skips only the message.
  if (message && size) {
    std::strncpy(message, r.message.c_str(), size - 1);
    message[size - 1] = '\0';
  }
  if (level) *level = r.level;
  if (code) *code = r.code;
  if (info) *info = r.info;
  return true;
}

// The category and sub-category of record i; false when there is no such record.
RECORDER_EXPORT bool RecorderGetCategories(int i, char* category, size_t categorySize, char* subCategory,
                                           size_t subCategorySize) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (i < 0 || i >= static_cast<int>(g_records.size())) return false;
  const Record& r = g_records[static_cast<size_t>(i)];
  for (auto [text, buffer, size] : {std::tuple{&r.category, category, categorySize},
                                    std::tuple{&r.subCategory, subCategory, subCategorySize}}) {
    if (buffer && size) {
      std::strncpy(buffer, text->c_str(), size - 1);
      buffer[size - 1] = '\0';
    }
  }
  return true;
}

// Indexes start again at 0 afterwards.
RECORDER_EXPORT void RecorderClear() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_records.clear();
}
