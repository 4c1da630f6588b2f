/*
 * Holds the application's settings in one shared object and passes the stored filter lists across
 * a plain C-style interface. The settings parts are imported in a chain that stops at the first
 * failure. Filters leave as allocated arrays whose text pointers borrow from the stored strings,
 * and come back as copied lists that replace the stored ones. The numeric filter type picks the
 * user filter, and a second number chooses between its section and account-ID-2 lists.
 */
#include "ViewSettingManager.h"

#include <cstdlib>

#include "ActionLogWriter.h"
#include "CoreNumberText.h"

// The object is built on the first call and lives until the program ends, so callers must not
// delete the pointer.
CViewSettingManager* CViewSettingManager::getInstance() {
  static CViewSettingManager manager;
  return &manager;
}

// The language step is off here: it goes through the same m_user object that the user step has
// just imported.
bool CViewSettingManager::Initialize() { return Initialize2ndED(true, true, true, true, false); }

// Keep the order: the constructor gives m_system a pointer to m_base, and m_db and m_user pointers
// to both. With base and db set and a failing base import, the result is false and the database
// setting is not read.
bool CViewSettingManager::Initialize2ndED(bool base, bool system, bool db, bool user, bool language) {
  if (base && m_base.ImportFile() != 0) return false;
  if (system && m_system.ImportFile() != 0) return false;
  if (db && m_db.ImportFile() != 0) return false;
  if (user && m_user.ImportFile() != 0) return false;
  if (language && m_user.ImportLanguage() != 0) return false;
  return true;
}

bool CViewSettingManager::Uninitialize() {
  m_user.ExportFile("");
  return true;
}

namespace {

// A calloc'ed block of one entry per stored item, filled by `fill`; null with count 0 for an empty
// list or a failed allocation.
template <typename Entry, typename List, typename Fill>
void HandOut(const List& list, Entry** out, unsigned* count, Fill fill) {
  if (!out || !count) return;
  *count = 0;
  *out = nullptr;
  if (list.empty()) return;
  // The block comes from calloc, so it is released with free, not delete. Count and pointer are
  // published after the fill, so a caller sees either a complete block or null with 0.
  auto* block = static_cast<Entry*>(std::calloc(list.size(), sizeof(Entry)));
  if (!block) return;
  for (size_t i = 0; i < list.size(); ++i) fill(list[i], &block[i]);
  *count = static_cast<unsigned>(list.size());
  *out = block;
}

}  // namespace

void CViewSettingManager::GetBasicFilters(const CJobLogFilterSettings::NameList& list, tagBASIC_FILTER_t** out,
                                          unsigned* count) {
  HandOut(list, out, count, [](const auto& item, tagBASIC_FILTER_t* entry) {
    // The name is borrowed, not copied: it stays valid only while the stored string is unchanged,
    // and freeing the block does not free it.
    entry->name = item.first.c_str();
    entry->selected = item.second;
  });
}

void CViewSettingManager::GetSpanDateFilters(int type, tagSPAN_FILTER_t** out, unsigned* count) {
  HandOut(m_user.GetFilter(type).GetSpanFilters(), out, count, [](const auto& item, tagSPAN_FILTER_t* entry) {
    entry->from = item.first.first.c_str();
    entry->to = item.first.second.c_str();
    entry->selected = item.second;
  });
}

// The texts are copied into strings, so the caller may release its entries afterwards. Null
// entries give an empty list whatever the count, and a null name becomes an empty text.
CJobLogFilterSettings::NameList CViewSettingManager::CopyBasicFilters(const tagBASIC_FILTER_t* entries,
                                                                      unsigned count) {
  CJobLogFilterSettings::NameList list;
  if (!entries) return list;
  for (unsigned i = 0; i < count; ++i) list.emplace_back(entries[i].name ? entries[i].name : "", entries[i].selected);
  return list;
}

// Null entries with a count of 3 still reach SetSpanFilters, with an empty list.
void CViewSettingManager::SetSpanFilters(int type, const tagSPAN_FILTER_t* entries, unsigned count) {
  CJobLogFilterSettings::SpanList list;
  for (unsigned i = 0; entries && i < count; ++i)
    list.push_back({{entries[i].from ? entries[i].from : "", entries[i].to ? entries[i].to : ""}, entries[i].selected});
  m_user.GetFilter(type).SetSpanFilters(list);
}

bool CViewSettingManager::IsOtherFilterType(int other) {
  if (other == OTHER_FILTER_TYPE_SECTION || other == OTHER_FILTER_TYPE_ACCOUNTID2) return true;
  CORE_LOG_ERROR(0, ("receive illegal otherfilterType. otherfilterType=" + corenumber::Format(other)).c_str());
  return false;
}

// After the guard just two values remain, so whatever is not the section type means account ID 2.
// A third type would need its own branch here and in SetOtherFilters as well as in
// IsOtherFilterType.
void CViewSettingManager::GetOtherFilters(int type, int other, tagBASIC_FILTER_t** out, unsigned* count) {
  if (!IsOtherFilterType(other)) return;
  const CJobLogFilterSettings& filter = m_user.GetFilter(type);
  GetBasicFilters(other == OTHER_FILTER_TYPE_SECTION ? filter.GetSectionFilters() : filter.GetAccountId2Filters(),
                  out, count);
}

void CViewSettingManager::SetOtherFilters(int type, int other, const tagBASIC_FILTER_t* entries, unsigned count) {
  if (!IsOtherFilterType(other)) return;
  CJobLogFilterSettings& filter = m_user.GetFilter(type);
  if (other == OTHER_FILTER_TYPE_SECTION)
    filter.SetSectionFilters(CopyBasicFilters(entries, count));
  else
    filter.SetAccountId2Filters(CopyBasicFilters(entries, count));
}
