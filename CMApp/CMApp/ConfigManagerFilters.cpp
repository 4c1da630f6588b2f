// The two job-log filter sets the core keeps: copied out of and into its flat arrays.
#include "ConfigManager.h"

namespace {

// The core hands out an array that has to be given back, so nothing is read unless the release
// function is bound too. The selector pack lets the section getter, which takes one more argument
// after the type, share this code with the others.
template <typename Get, typename Release, typename... Selector>
BasicFilterList ReadBasic(Get get, Release release, FILTERING_TYPE type, Selector... selector) {
  BasicFilterList list;
  if (!get || !release) return list;
  tagBASIC_FILTER_t* entries = nullptr;
  unsigned count = 0;
  get(type, selector..., &entries, &count);
  // A null array counts as empty whatever the count says, and a null name becomes an empty text,
  // as std::string cannot be built from null.
  for (unsigned i = 0; entries && i < count; ++i)
    list.emplace_back(entries[i].name ? entries[i].name : "", entries[i].selected);
  // Released only after the last entry is copied. The list owns its strings and does not depend on
  // the array.
  release(entries);
  return list;
}

// The selector comes last here so that it can be left out, but is passed to the core right after
// the type. An empty list is still sent, as null with count 0.
template <typename Set, typename... Selector>
void WriteBasic(Set set, FILTERING_TYPE type, const BasicFilterList& list, Selector... selector) {
  if (!set) return;
  std::vector<tagBASIC_FILTER_t> entries;
  // The entries only borrow the text of the list, so it must stay unchanged until the set call
  // returns. Binding by reference matters: with a copy, c_str would point into a loop variable
  // that is already gone.
  for (const auto& [text, checked] : list) entries.push_back({text.c_str(), checked});
  set(type, selector..., entries.empty() ? nullptr : entries.data(), static_cast<unsigned>(entries.size()));
}

}  // namespace

BasicFilterList CConfigManager::GetPrinterFilter(FILTERING_TYPE type) const {
  return ReadBasic(m_fn.CC_GetPrinterFilterIF, m_fn.CC_FreeBasicFilterIF, type);
}
void CConfigManager::SetPrinterFilter(FILTERING_TYPE type, const BasicFilterList& list) {
  WriteBasic(m_fn.CC_SetPrinterFilterIF, type, list);
}
BasicFilterList CConfigManager::GetOwnerFilter(FILTERING_TYPE type) const {
  return ReadBasic(m_fn.CC_GetOwnerFilterIF, m_fn.CC_FreeBasicFilterIF, type);
}
void CConfigManager::SetOwnerFilter(FILTERING_TYPE type, const BasicFilterList& list) {
  WriteBasic(m_fn.CC_SetOwnerFilterIF, type, list);
}
// Sections and second account ids go through the same core function and differ only in the
// selector, which the public methods below fill in.
BasicFilterList CConfigManager::GetSectionList(FILTERING_TYPE type, OTHER_FILTER_TYPE selector) const {
  return ReadBasic(m_fn.CC_GetSectionFilterIF, m_fn.CC_FreeBasicFilterIF, type, selector);
}
void CConfigManager::SetSectionList(FILTERING_TYPE type, OTHER_FILTER_TYPE selector, const BasicFilterList& list) {
  WriteBasic(m_fn.CC_SetSectionFilterIF, type, list, selector);
}
BasicFilterList CConfigManager::GetSectionFilter(FILTERING_TYPE type) const {
  return GetSectionList(type, OTHER_FILTER_TYPE_SECTION);
}
void CConfigManager::SetSectionFilter(FILTERING_TYPE type, const BasicFilterList& list) {
  SetSectionList(type, OTHER_FILTER_TYPE_SECTION, list);
}
BasicFilterList CConfigManager::GetAccountId2Filter(FILTERING_TYPE type) const {
  return GetSectionList(type, OTHER_FILTER_TYPE_ACCOUNTID2);
}
void CConfigManager::SetAccountId2Filter(FILTERING_TYPE type, const BasicFilterList& list) {
  SetSectionList(type, OTHER_FILTER_TYPE_ACCOUNTID2, list);
}

// Follows the steps of ReadBasic, but each entry has two texts and the array goes back through its
// own release function. A null end of a span becomes an empty text.
SpanFilterList CConfigManager::GetSpanDateFilter(FILTERING_TYPE type) const {
  SpanFilterList list;
  if (!m_fn.CC_GetSpanDateFilterIF || !m_fn.CC_FreeSpanFilterIF) return list;
  tagSPAN_FILTER_t* entries = nullptr;
  unsigned count = 0;
  m_fn.CC_GetSpanDateFilterIF(type, &entries, &count);
  for (unsigned i = 0; entries && i < count; ++i)
    list.push_back({{entries[i].from ? entries[i].from : "", entries[i].to ? entries[i].to : ""}, entries[i].selected});
  m_fn.CC_FreeSpanFilterIF(entries);
  return list;
}

// As in WriteBasic, the entries point into the caller's strings and are valid only during the
// call, and an empty list is sent as null with count 0.
void CConfigManager::SetSpanFilter(FILTERING_TYPE type, const SpanFilterList& list) {
  if (!m_fn.CC_SetSpanDateFilterIF) return;
  std::vector<tagSPAN_FILTER_t> entries;
  for (const auto& [span, checked] : list) entries.push_back({span.first.c_str(), span.second.c_str(), checked});
  m_fn.CC_SetSpanDateFilterIF(type, entries.empty() ? nullptr : entries.data(), static_cast<unsigned>(entries.size()));
}

// Without the core function the section filter counts as selected, so callers get a usable
// selector in that case too.
OTHER_FILTER_TYPE CConfigManager::GetSelectedOtherFilterType(FILTERING_TYPE type) const {
  return m_fn.CC_GetSelectedOtherFilterTypeIF ? m_fn.CC_GetSelectedOtherFilterTypeIF(type) : OTHER_FILTER_TYPE_SECTION;
}

// Without the core function the choice is dropped, and the getter keeps answering with its own
// result.
void CConfigManager::SetSelectedOtherFilterType(FILTERING_TYPE type, OTHER_FILTER_TYPE other) {
  if (m_fn.CC_SetSelectedOtherFilterTypeIF) m_fn.CC_SetSelectedOtherFilterTypeIF(type, other);
}
