// Every setting the core keeps for the application: base settings (paths), system settings, the
// database setting and the user settings, read in that order.
#pragma once

#include <string>

#include "BaseSettings.h"
#include "DBSetting.h"
#include "SystemCommonSettings.h"
#include "UserSettings.h"
#include "zarvetCoreIF.h"

class CViewSettingManager {
 public:
  static CViewSettingManager* getInstance();

  // All four parts in order; false at the first that fails (earlier parts keep what they read).
  bool Initialize();
  // The same chain with each step only when its flag is set; `language` re-reads only the
  // user's language. True when no step that ran failed.
  bool Initialize2ndED(bool base, bool system, bool db, bool user, bool language);
  // Writes the user settings to their file; true whatever the write gave.
  bool Uninitialize();

  CBaseSettings& Base() { return m_base; }
  CSystemCommonSettings& System() { return m_system; }
  CDBSetting& DB() { return m_db; }
  CUserSettings& User() { return m_user; }

  // Filter hand-out: a calloc'ed block of entries pointing into the stored texts (null with count
  // 0 for an empty filter or a failed allocation); nothing when an out pointer is null.
  static void GetBasicFilters(const CJobLogFilterSettings::NameList& list, tagBASIC_FILTER_t** out,
                              unsigned* count);
  void GetSpanDateFilters(int type, tagSPAN_FILTER_t** out, unsigned* count);
  static CJobLogFilterSettings::NameList CopyBasicFilters(const tagBASIC_FILTER_t* entries, unsigned count);
  void SetSpanFilters(int type, const tagSPAN_FILTER_t* entries, unsigned count);
  // `other` 0 the section list, 1 the account-ID-2 list; any other value is logged and changes
  // nothing (the outputs stay as they were).
  void GetOtherFilters(int type, int other, tagBASIC_FILTER_t** out, unsigned* count);
  void SetOtherFilters(int type, int other, const tagBASIC_FILTER_t* entries, unsigned count);

 private:
  static bool IsOtherFilterType(int other);
  CViewSettingManager() : m_system(&m_base), m_db(&m_base, &m_system), m_user(&m_base, &m_system) {}

  CBaseSettings m_base;
  CSystemCommonSettings m_system;
  CDBSetting m_db;
  CUserSettings m_user;
};
