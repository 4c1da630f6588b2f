/*
 * Builds the single configuration object, binds the core's settings functions by name and copies
 * settings and job-cost columns out of the core. The constructor fills the view-string table and
 * then binds the functions; if the core is not loaded, they stay null and the getters here answer
 * with empty texts. SetDefaultSetting brings the core's column list and the application's own
 * names together in m_columns, which GetItemNameBy later searches. The text getters share CopyOut,
 * which gives the core a zeroed buffer to fill.
 */
#include "ConfigManager.h"

#include <cstdio>
#include <cstring>

#include "CLogManager.h"
#include "CostCalculateManager.h"

namespace {

// An entry's index is its id in m_viewStrings, so inserting or reordering names changes the ids.
// The count has to match kViewStringCount, since a shorter list would leave null pointers at the
// end. The spelling matters too: SetDefaultSetting compares these names with the core's.
constexpr const char* kViewStrings[CConfigManager::kViewStringCount] = {
    "Cost",          "PrinterName",          "job_account_item_id1",   "job_name",
    "job_complete_state", "job_media_type_name", "job_data_size_name", "job_used_area",
    "job_used_size_width", "job_used_size_height", "job_used_ink_total", "job_owner",
    "job_time_at_processing", "job_time_at_completed", "job_impressions_completed", "job_printquality",
    "job_description", "job_printpurpose", "job_inputbin_logical_name", "PaperCost",
    "InkCostTotal",  "InkCostTotalEtc",      "InkCostDetail",          "InkUsedDetail",
    "job_account_item_id2",
};

}  // namespace

CConfigManager* CConfigManager::getInstance() {
  // Building the configuration loads the core, whose loader logs: the action log waits for the
  // configuration and is handed it here, so nothing asks for this instance while it is built.
  static CConfigManager* instance = [] {
    // The new object is passed on by reference because the static is not set yet: calling
    // getInstance from within its own initializer would be undefined behaviour.
    auto* config = new CConfigManager();
    CLogManager::getInstance()->ConfigurationReady(*config);
    return config;
  }();
  return instance;
}

CConfigManager::CConfigManager() {
  // The column names are the application's own: rows keep their keys without a core too.
  InitializeViewStringSetting();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  m_module = manager ? manager->GetLibWrapper().GetInstanceHandle() : nullptr;
  if (!m_module) {
    std::fputs("\n##Error## Failed Load zarvetcore. In Config Man. #Error#", stdout);
    std::fflush(stdout);
    return;
  }
// Each export is looked up under its own name and cast to its declared type. One that is not found
// stays null, which is why callers test the pointer before each use.
#define ZARVET_CC_BIND(name) m_fn.name = reinterpret_cast<decltype(&::name)>(GetProcAddress(m_module, #name));
  ZARVET_CORE_SETTINGS_EXPORTS(ZARVET_CC_BIND)
#undef ZARVET_CC_BIND
}

void CConfigManager::InitializeViewStringSetting() {
  for (int id = 0; id < kViewStringCount; ++id) m_viewStrings[id] = kViewStrings[id];
}

// Rebuilds the columns from the core and then adds the names the core does not know yet. If the
// core reports 23 columns and two of the 25 names are missing, those two get positions 23 and 24.
void CConfigManager::SetDefaultSetting(bool) {
  m_columns.clear();
  m_periodCodes = {"1d", "1w", "1m", "3m", "6m", "1y"};
  InitializeViewStringSetting();
  std::map<int32_t, CString> unknown = m_viewStrings;
  const int count = m_fn.CC_GetJobCostColumnCountIF ? m_fn.CC_GetJobCostColumnCountIF() : 0;
  for (int i = 0; i < count; ++i) {
    // Zeroed for each column, so that without the getter the entry has an empty name and is hidden
    // instead of repeating the previous one.
    tagJOBCOST_VIEWDATA_t record{};
    if (m_fn.CC_GetJobCostIF) m_fn.CC_GetJobCostIF(i, &record);
    // The name is read as a C string below, so it must end inside the field even if the core
    // filled it completely.
    record.name[sizeof record.name - 1] = '\0';
    m_columns[i] = {record.id, record.name, record.visible, record.width};
    // Names the core already has are struck off, and what is left is to be added. The loop must
    // stop after the erase, which invalidates the iterator.
    for (auto it = unknown.begin(); it != unknown.end(); ++it) {
      if (std::strcmp(it->second, record.name) == 0) {
        unknown.erase(it);
        break;
      }
    }
  }
  // Moves on only after the core has accepted a column, so a name that is skipped leaves no gap in
  // the positions.
  int position = count;
  for (const auto& [id, name] : unknown) {
    tagJOBCOST_VIEWDATA_t record{};
    record.id = position;
    record.width = 100;
    if (strcpy_s(record.name, sizeof record.name, name) != 0) {
      CLogManager::getInstance()->WriteLog("ConfigManager", __LINE__, 10, 'w', name, "", "failed U_STRCPY_S().");
      continue;
    }
    if (!m_fn.CC_SetJobCostIF || m_fn.CC_SetJobCostIF(&record) != 0) {
      CLogManager::getInstance()->WriteLog("ConfigManager", __LINE__, 10, 'w', record.name, "",
                                           "failed SetJobCostIF().");
      continue;
    }
    // Reached only when the core took the record, which keeps both lists alike: hidden, since the
    // record was zeroed, and 100 wide.
    m_columns[position] = {position, name, false, 100};
    ++position;
  }
  // GetInitialLanguage and GetLanguageSymbol answer from this copy, so a later language change in
  // the core does not show in them.
  m_initialLanguage = GetLanguageWrap();
}

// m_columns is keyed by position, not by id, so the positions up to the core's current count are
// searched. The result is empty when no column has the id.
CString CConfigManager::GetItemNameBy(LIST_VIEW_ID id) const {
  const int count = m_fn.CC_GetJobCostColumnCountIF ? m_fn.CC_GetJobCostColumnCountIF() : 0;
  for (int i = 0; i < count; ++i) {
    auto it = m_columns.find(i);
    if (it != m_columns.end() && it->second.id == id) return it->second.name;
  }
  return {};
}

// The buffer is always at least one byte larger than the size told to the getter, so a zero
// remains behind the text even if the getter fills its whole share. The default of 1000 leaves 24
// spare bytes on the stack; from 1024 on, the heap buffer adds one.
CString CConfigManager::CopyOut(void (*getter)(char*, int), int size) {
  if (!getter || size <= 0) return {};
  // Settings are read many times per table row: the usual sizes need no allocation.
  constexpr int kOnStack = 1024;
  if (size < kOnStack) {
    char buffer[kOnStack] = {};
    getter(buffer, size);
    return buffer;
  }
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  getter(buffer.data(), size);
  return buffer.data();
}

CString CConfigManager::GetCurrentLanguageSetting() const { return CopyOut(m_fn.CC_GetLanguageIF, 100); }
CString CConfigManager::GetPaperWidthUnit() const { return CopyOut(m_fn.CC_GetPaperWidthIF); }
CString CConfigManager::GetPaperLengthUnit() const { return CopyOut(m_fn.CC_GetPaperLengthIF); }
CString CConfigManager::GetAreaWrap() const { return CopyOut(m_fn.CC_GetAreaIF); }
CString CConfigManager::GetCurrencyWrap() const { return CopyOut(m_fn.CC_GetCurrencyIF); }
CString CConfigManager::GetDateWrap() const { return CopyOut(m_fn.CC_GetDateIF); }
CString CConfigManager::GetSeparatorWrap() const { return CopyOut(m_fn.CC_GetSeparatorIF); }
CString CConfigManager::GetDecimalpointMarkWrap() const { return CopyOut(m_fn.CC_GetDecimalpointMarkIF); }
CString CConfigManager::GetAggregationPeriodFlgWrap() const { return CopyOut(m_fn.CC_GetAggregationPeriodFlgIF); }
CString CConfigManager::GetInstallPathWrap() const { return CopyOut(m_fn.CC_GetInstallPathIF); }
CString CConfigManager::GetActionLogFilePathWrap() const { return CopyOut(m_fn.CC_GetActionLogFilePathIF); }
CString CConfigManager::GetActionLogLevelWrap() const { return CopyOut(m_fn.CC_GetActionLogLevelIF, 20); }
CString CConfigManager::GetPrinterCapsFolderPathWrap() const { return CopyOut(m_fn.CC_GetPrinterCapsFolderPathIF); }
CString CConfigManager::GetDBSettingFilePathWrap() const { return CopyOut(m_fn.CC_GetDBSettingFilePathIF); }
CString CConfigManager::GetStoreLogFilePathWrap() const { return CopyOut(m_fn.CC_GetStoreLogFilePathIF); }
CString CConfigManager::GetUnitCostFilePathWrap() const { return CopyOut(m_fn.CC_GetUnitCostFilePathIF); }
CString CConfigManager::GetUserSettingFilePathWrap() const { return CopyOut(m_fn.CC_GetUserSettingFilePathIF); }
CString CConfigManager::GetFolderPathWrap() const { return CopyOut(m_fn.CC_GetFolderPathIF); }

// Does not use CopyOut because this getter takes the data type as an extra argument. It is told
// the full buffer size, so the last byte is set to zero afterwards and at most 999 bytes of text
// remain.
CString CConfigManager::GetDataFolderBasePathWrap(MANAGEMENT_DATA_TYPE type) const {
  if (!m_fn.CC_GetDataFolderBasePathIF) return {};
  char buffer[1000] = {};
  m_fn.CC_GetDataFolderBasePathIF(type, buffer, sizeof buffer);
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}
