// Points the runtime's library logger at the recording stand-in plug-in and reads back what was
// logged. Header-only so every test suite that links the runtime can use it.
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

#include "AppLoggerInfo.h"
#include "CCMLibLogger.h"

namespace zarvet::test {

struct LoggedRecord {
  std::string message;
  char level;
  unsigned code;
  tagAPPLOGGER_INFO_t info;
  std::string category;
  std::string subCategory;
};

class LogRecorder {
 public:
  // Initialises the library logger with level "*" (unless told otherwise) and the recorder.
  explicit LogRecorder(const std::string& level = "*", const std::string& appId = "TEST") {
    CCMLibLogger::getInstance()->InitLibLogger("test.log", level, appId, TEST_RECORDING_LOGGER);
    handle_ = dlopen(TEST_RECORDING_LOGGER, RTLD_NOW | RTLD_LOCAL);
    if (handle_) {
      count_ = reinterpret_cast<int (*)()>(dlsym(handle_, "RecorderCount"));
      get_ = reinterpret_cast<GetFn>(dlsym(handle_, "RecorderGet"));
      clear_ = reinterpret_cast<void (*)()>(dlsym(handle_, "RecorderClear"));
      categories_ = reinterpret_cast<CategoriesFn>(dlsym(handle_, "RecorderGetCategories"));
      if (clear_) clear_();
    }
  }
  ~LogRecorder() {
    if (handle_) dlclose(handle_);
  }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  std::vector<LoggedRecord> Records() const {
    std::vector<LoggedRecord> out;
    if (!count_ || !get_) return out;
    for (int i = 0, n = count_(); i < n; ++i) {
      LoggedRecord r{};
      std::vector<char> text(8192);
      if (get_(i, text.data(), text.size(), &r.level, &r.code, &r.info)) {
        r.message = text.data();
        char category[256] = {}, subCategory[256] = {};
        if (categories_ && categories_(i, category, sizeof category, subCategory, sizeof subCategory)) {
          r.category = category;
          r.subCategory = subCategory;
        }
        out.push_back(r);
      }
    }
    return out;
  }

  // True when some record's message contains `text`.
  bool Contains(const std::string& text) const {
    for (const auto& r : Records())
      if (r.message.find(text) != std::string::npos) return true;
    return false;
  }

  void Clear() {
    if (clear_) clear_();
  }

 private:
  using GetFn = bool (*)(int, char*, size_t, char*, unsigned*, tagAPPLOGGER_INFO_t*);
  using CategoriesFn = bool (*)(int, char*, size_t, char*, size_t);
  void* handle_ = nullptr;
  int (*count_)() = nullptr;
  GetFn get_ = nullptr;
  void (*clear_)() = nullptr;
  CategoriesFn categories_ = nullptr;
};

}  // namespace zarvet::test
