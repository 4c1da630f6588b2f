// The action log of the classes that work with the core manager. Its file and levels are the
// user's settings, read through the configuration manager; records written before that manager
// is built (the core loader logs while it is being built) are held and written once it is.
// The configuration manager is built before the core has read its system settings, so the path
// and level it gives then are provisional: the configuration wrapper hands the log over again
// once they are read, and the records written until then go to the configured log as well.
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
  // Called once by the configuration wrapper after the core has read its base and system
  // settings: takes the path and level again and, when they changed, writes the records kept
  // since the configuration was built to the log they name. Later records are no longer kept.
  void SettingsRead(const CConfigManager& config);

 private:
  CLogManager() { InitLogger(); }
  struct Held {
    std::string file, category, subCategory, message;
    unsigned line;
    int code;
    char level;
  };

  // Sets the block from the configuration unless it gives what is set already; with `settle`
  // records are no longer kept.
  void TakeSettings(const CConfigManager& config, bool settle);
  void WriteHeld();

  CAppLoggerBinding m_logger;
  std::mutex m_mutex;
  std::atomic<bool> m_ready{false};    // the block is set
  std::atomic<bool> m_settled{false};  // the block is the one of the core's read settings
  std::string m_path, m_level;         // what the block was set from
  std::deque<Held> m_held;             // written until settled, for a block that changes
  size_t m_dropped = 0;
};
