// The manager's job-cost column headers, extra job-log fields, ink field names and window
// preference pass-throughs.
#include <cstring>
#include <mutex>

#include "CLogManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"

// Keeps the job-cost columns consistent between the configuration, the core library and the
// manager's cached headers and visible flags, and passes job-log fields and window preferences to
// and from the core. The collect methods take the column count from the core and the details from
// the configuration, then fill the caches under m_lock. GetJobCostListVisibleState reads only that
// cache, so a collect has to run first for real answers. Methods that go through
// m_costCalcLibWrapper return a default, do nothing or log when it is not initialized. Text from
// the core arrives in fixed buffers that are terminated here before they become strings.
bool CCostCalculateManager::CollectJobCostListHeader() {
  {
    // The lock covers just the clearing, because the loop below takes it again for each column,
    // once here and once inside SetListHeader.
    std::lock_guard<CLockObject> lock(m_lock);
    m_jobCostHeaders.RemoveAll();
  }
  CConfigManager* config = CConfigManager::getInstance();
  config->InitializeViewStringSetting();
  const auto& fn = config->Functions();
  // Without the core function the count is 0, so the headers stay empty and the method still
  // returns true.
  const int count = fn.CC_GetJobCostColumnCountIF ? fn.CC_GetJobCostColumnCountIF() : 0;
  for (int i = 0; i < count; ++i) {
    // A position the configuration lacks keeps the default column values, so each index below
    // count still gets a header and a visible flag.
    CConfigManager::CViewItemValue column;
    auto it = config->Columns().find(i);
    if (it != config->Columns().end()) column = it->second;
    {
      std::lock_guard<CLockObject> lock(m_lock);
      m_visibleColumns[i] = column.show;
    }
    SetListHeader(i, column.width, config->GetJobCostHeaderLocalizeString(column.name), &m_jobCostHeaders, i);
  }
  return true;
}

// headerMap must point to a HeaderMap, since the cast from void* is unchecked. The lock is taken
// here, so callers need not hold it.
void CCostCalculateManager::SetListHeader(int index, int width, CString caption, void* headerMap, int id) {
  if (!headerMap) return;
  CListHeaderData header{index, width, caption, id};
  std::lock_guard<CLockObject> lock(m_lock);
  static_cast<HeaderMap*>(headerMap)->SetAt(index, header);
}

// Refreshes only the visible flags and leaves the headers alone. A column missing from the
// configuration counts as hidden, and flags at positions of count or above keep their old value.
bool CCostCalculateManager::CollectJobCostListVisibleState() {
  CConfigManager* config = CConfigManager::getInstance();
  const auto& fn = config->Functions();
  const int count = fn.CC_GetJobCostColumnCountIF ? fn.CC_GetJobCostColumnCountIF() : 0;
  std::lock_guard<CLockObject> lock(m_lock);
  for (int i = 0; i < count; ++i) {
    auto it = config->Columns().find(i);
    m_visibleColumns[i] = it != config->Columns().end() && it->second.show;
  }
  return true;
}

// A column whose name is already configured, compared with case, is left as it is. A new one goes
// to the configuration, then the core, then the visible cache.
void CCostCalculateManager::InsertViewItemList(CString name, bool visible, int width) {
  CConfigManager* config = CConfigManager::getInstance();
  for (const auto& [position, column] : config->Columns())
    if (column.name.str() == name.str()) return;
  // The size serves as the next free position, which relies on positions running from 0 without
  // gaps: with columns 0, 1 and 2 the new one becomes 3.
  const int n = static_cast<int>(config->Columns().size());
  config->SetColumn(n, {n, name, visible, width});
  tagJOBCOST_VIEWDATA_t record{};
  record.id = n;
  record.visible = visible;
  strcpy_s(record.name, sizeof record.name, name);
  record.width = width;
  const auto& fn = config->Functions();
  // A missing function and a refused record are both only logged. The configuration entry stays
  // and the flag below is still set.
  if (!fn.CC_SetJobCostIF || fn.CC_SetJobCostIF(&record) != 0) Log(__LINE__, 9, "Failed insert Unknown Item.");
  std::lock_guard<CLockObject> lock(m_lock);
  m_visibleColumns[n] = visible;
}

// The row is stored under its own listID, not under the unnamed first argument; a null row is
// ignored.
void CCostCalculateManager::SetJobCostList(int, std::shared_ptr<CJobCostListData>& row) {
  if (!row) return;
  std::lock_guard<CLockObject> lock(m_lock);
  int key = row->listID;
  m_jobCostRows.SetAt(key, row);
}

// ---- extra job-log fields and ink field names ---------------------------------------------------

std::map<std::string, std::string> CCostCalculateManager::GetUnKnownDataMap(long index) {
  std::map<std::string, std::string> fields;
  if (!m_costCalcLibWrapper.IsInitialized()) return fields;
  tagCCMap_t record{};
  CORE_FN(m_costCalcLibWrapper, GetUnKnownDataMapIF)(static_cast<int>(index), &record);
  for (int i = 0; record.entries && i < record.count; ++i) {
    // The pair is copied so that the terminators below go into the copy and not into the core's
    // record.
    tagCCMapPair_t pair = record.entries[i];
    pair.key[sizeof pair.key - 1] = pair.value[sizeof pair.value - 1] = '\0';
    // emplace keeps the first value when a key occurs twice.
    fields.emplace(pair.key, pair.value);
  }
  // Worked out before the release, after which the record's contents can no longer be relied on.
  const bool none = !record.entries || record.count <= 0;
  CORE_FN(m_costCalcLibWrapper, ReleaseUnKnownDataMapIF)(&record);
  if (none) Log(__LINE__, 4, "Unknown Data is 0 Count.", 'i');
  return fields;
}

// Returns the field names as keys with empty values, the same map type GetUnKnownDataMap returns.
// Repeated names collapse, so the map can be smaller than the core's count.
std::map<std::string, std::string> CCostCalculateManager::GetUnKnownFindListWrap() {
  std::map<std::string, std::string> fields;
  if (!m_costCalcLibWrapper.IsInitialized()) return fields;
  const int count = CORE_FN(m_costCalcLibWrapper, GetUnknownDataFieldSizeIF)();
  for (int i = 0; i < count; ++i) {
    char name[256] = {};
    CORE_FN(m_costCalcLibWrapper, GetUnknownDataFieldsIF)(name, sizeof name, i);
    name[sizeof name - 1] = '\0';
    fields.emplace(name, "");
  }
  return fields;
}

// A result of 0 can also mean that the wrapper is not initialized.
int CCostCalculateManager::GetUnKnownDataCount(long index) {
  if (!m_costCalcLibWrapper.IsInitialized()) return 0;
  return CORE_FN(m_costCalcLibWrapper, GetUnKnownDataCountIF)(static_cast<int>(index));
}

std::string CCostCalculateManager::GetUnknownJobLogViewingWrap() {
  if (!m_costCalcLibWrapper.IsInitialized()) return {};
  char text[256] = {};
  CORE_FN(m_costCalcLibWrapper, GetUnknownJobLogViewingIF)(text, sizeof text);
  text[sizeof text - 1] = '\0';
  return text;
}

bool CCostCalculateManager::GetFieldNameList(std::vector<std::string>* names,
                                             decltype(&::GetInkUsedFieldNameListCountIF) count,
                                             decltype(&::GetInkUsedFieldNameIF) name, const char* failure) {
  if (!names) {
    Log(__LINE__, 10, "pNameList is NULL.");
    return false;
  }
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 10, "m_costCalcLibWrapper.IsInitialized() failed.");
    return false;
  }
  // The count is asked for again on each pass, so the loop follows a list whose size changes
  // meanwhile.
  for (int i = 0; i < count(); ++i) {
    char buffer[256] = {};
    if (name(buffer, sizeof buffer, static_cast<unsigned>(i)) != 0) {
      Log(__LINE__, 10, failure);
      // A name that cannot be read is skipped and the result is still true, so positions in names
      // need not match the core's indexes. Names are appended to whatever the vector already
      // holds.
      continue;
    }
    buffer[sizeof buffer - 1] = '\0';
    names->push_back(buffer);
  }
  return true;
}

bool CCostCalculateManager::GetInkUsedFieldNameList(std::vector<std::string>* names) {
  return GetFieldNameList(names, CORE_FN(m_costCalcLibWrapper, GetInkUsedFieldNameListCountIF),
                          CORE_FN(m_costCalcLibWrapper, GetInkUsedFieldNameIF),
                          "m_costCalcLibWrapper.GetInkUsedFieldNameIF() failed.");
}

bool CCostCalculateManager::GetInkCostFieldNameList(std::vector<std::string>* names) {
  return GetFieldNameList(names, CORE_FN(m_costCalcLibWrapper, GetInkCostFieldNameListCountIF),
                          CORE_FN(m_costCalcLibWrapper, GetInkCostFieldNameIF),
                          "m_costCalcLibWrapper.GetInkCostFieldNameIF() failed.");
}

// ---- window preferences -------------------------------------------------------------------------

void CCostCalculateManager::GetFirstTime(int* flag) {
  // Without an initialized wrapper *flag is not written, so the caller should give it a value
  // beforehand.
  if (m_costCalcLibWrapper.IsInitialized()) CORE_FN(m_costCalcLibWrapper, GetFirstTimeIF)(flag);
}

void CCostCalculateManager::SetFirstTime(int flag) {
  if (m_costCalcLibWrapper.IsInitialized()) CORE_FN(m_costCalcLibWrapper, SetFirstTimeIF)(flag);
}

void CCostCalculateManager::GetWindowInfo(int* x, int* y, int* width, int* height, int* maxMin) {
  // One null pointer is enough to refuse the whole call; none of the outputs is then written, and
  // the log text is the same as for an uninitialized wrapper.
  if (!x || !y || !width || !height || !maxMin || !m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 8, "GetWindowInfo Error.");
    return;
  }
  CORE_FN(m_costCalcLibWrapper, GetWindowInfoIF)(x, y, width, height, maxMin);
  CString text;
  text.Format("Getted WindowState LocaleX[%d] LocaleY[%d] SizeX[%d] SizeX[%d] MaxMinFlg[%d]", *x, *y, *width,
              *height, *maxMin);
  Log(__LINE__, 4, text, 'i');
}

void CCostCalculateManager::SetWindowInfo(int x, int y, int width, int height, int maxMin) {
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 1, "SetWindowInfoIF is not exists.");
    return;
  }
  CORE_FN(m_costCalcLibWrapper, SetWindowInfoIF)(x, y, width, height, maxMin);
  CString text;
  text.Format("Setted WindowState LocaleX[%d] LocaleY[%d] SizeX[%d] SizeX[%d] MaxMinFlg[%d]", x, y, width, height,
              maxMin);
  Log(__LINE__, 4, text, 'i');
}

void CCostCalculateManager::GetBarInfo(int* page, int* buttons, int* status) {
  // All three outputs are required, because each is dereferenced for the log line after the core
  // call.
  if (!page || !buttons || !status || !m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 8, "GetBarInfo Error.");
    return;
  }
  CORE_FN(m_costCalcLibWrapper, GetBarInfoIF)(page, buttons, status);
  CString text;
  text.Format("Getted BarState PageToolBar[%d] ButtonsToolBar[%d] StatusToolBar[%d]", *page, *buttons, *status);
  Log(__LINE__, 4, text, 'i');
}

void CCostCalculateManager::SetBarInfo(int page, int buttons, int status) {
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 1, "SetBarInfoIF is not exists.");
    return;
  }
  CORE_FN(m_costCalcLibWrapper, SetBarInfoIF)(page, buttons, status);
  CString text;
  text.Format("Setted BarState PageToolBar[%d] ButtonsToolBar[%d] StatusToolBar[%d]", page, buttons, status);
  Log(__LINE__, 4, text, 'i');
}

// *name is assigned only on success, so a caller's earlier value survives each failure. At most
// 255 characters are taken over.
bool CCostCalculateManager::GetCommunityName(std::string* name) {
  if (!name) {
    Log(__LINE__, 1, "pCommunityName is NULL.");
    return false;
  }
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 1, "GetCommunityNameIF is not exists.");
    return false;
  }
  char buffer[256] = {};
  if (CORE_FN(m_costCalcLibWrapper, GetCommunityNameIF)(buffer, sizeof buffer) != 0) {
    Log(__LINE__, 10, "GetCommunityNameIF failed.");
    return false;
  }
  buffer[sizeof buffer - 1] = '\0';
  *name = buffer;
  return true;
}

bool CCostCalculateManager::SetCommunityName(const std::string& name) {
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 1, "SetCommunityNameIF is not exists.");
    return false;
  }
  // The core signals success with 0; any other result becomes false here.
  if (CORE_FN(m_costCalcLibWrapper, SetCommunityNameIF)(name.c_str()) != 0) {
    Log(__LINE__, 10, "SetCommunityNameIF failed.");
    return false;
  }
  return true;
}

bool CCostCalculateManager::GetJobCostListVisibleState(int id) {
  std::lock_guard<CLockObject> lock(m_lock);
  // Asking for an unknown id also stores it as hidden, which is why even this read needs the lock.
  // A later collect overwrites the entry if the id is below its count.
  return m_visibleColumns.try_emplace(id, false).first->second;
}
