// The action log of the classes that work with the core manager. Its file and levels are the
// user's settings, read through the configuration manager; records written before that manager
// is built (the core loader logs while it is being built) are held and written once it is.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "CAppLoggerBinding.h"

class CConfigManager;

class CLogManager {
 public:
  // Records held before the configuration is known; later ones are counted and dropped.
  static constexpr size_t kHeldRecords = 256;

  static CLogManager* getInstance();
  // Loads the logger plug-in; the settings block follows with ConfigurationReady.
  bool InitLogger();
  void WriteLog(const char* file, unsigned line, int code, char level, const char* category,
                const char* subCategory, const char* message);
  // "<name>[<value>]" at level 'i'.
  void WriteInt(const char* file, unsigned line, int code, const char* name, int value);
  // Called once by the configuration manager when it is built: takes the action-log path and
  // level from it (the application's own log file when the core gave no path) and writes the
  // held records.
  void ConfigurationReady(const CConfigManager& config);

 private:
  CLogManager() { InitLogger(); }
  struct Held {
    std::string file, category, subCategory, message;
    unsigned line;
    int code;
    char level;
  };

  CAppLoggerBinding m_logger;
  std::mutex m_mutex;
  std::atomic<bool> m_ready{false};
  std::deque<Held> m_held;
  size_t m_dropped = 0;
};
