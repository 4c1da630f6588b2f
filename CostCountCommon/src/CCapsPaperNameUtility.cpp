/*
 * Converts paper names per media type between a C++ map and a C list built from calloc and strdup
 * blocks, and frees such lists. The list owns its strings and arrays, so
 * ReleaseCapsMediaTypePaperNameList has to be called when it is no longer needed. Each pair takes
 * two neighbouring slots: the key, then the name.
 */
#include "CCapsPaperNameUtility.h"

#include <cstdlib>
#include <cstring>

namespace {

bool ReleaseAndFail(CAPS_MEDIATYPE_PAPER_NAME_LIST* list) {
  CCapsPaperNameUtility::ReleaseCapsMediaTypePaperNameList(list);
  return false;
}

}  // namespace

bool CCapsPaperNameUtility::ConvertToCapsMediaTypePaperNameList(const CapsPaperNameMap& map,
                                                                CAPS_MEDIATYPE_PAPER_NAME_LIST* list) {
  if (!list) return false;
  // The old content is freed first, so the list must be zeroed or come from an earlier conversion;
  // uninitialised pointers would be passed to free.
  ReleaseCapsMediaTypePaperNameList(list);
  if (map.empty()) return true;
  // The zeros from calloc let ReleaseAndFail run at any point: entries not reached yet hold null
  // pointers and a pairCount of 0.
  auto* entries = static_cast<CAPS_MEDIATYPE_PAPER_NAME_ENTRY*>(std::calloc(map.size(), sizeof(CAPS_MEDIATYPE_PAPER_NAME_ENTRY)));
  if (!entries) return false;
  list->entries = entries;
  list->count = static_cast<int>(map.size());
  size_t i = 0;
  for (const auto& [mediaType, papers] : map) {
    CAPS_MEDIATYPE_PAPER_NAME_ENTRY& entry = entries[i++];
    entry.mediaTypeName = strdup(mediaType.c_str());
    if (!entry.mediaTypeName) return ReleaseAndFail(list);
    if (papers.empty()) continue;
    entry.pairs = static_cast<char**>(std::calloc(2 * papers.size(), sizeof(char*)));
    if (!entry.pairs) return ReleaseAndFail(list);
    entry.pairCount = static_cast<int>(papers.size());
    size_t slot = 0;
    for (const auto& [key, name] : papers) {
      // An empty key leaves its two slots null but still counts. Papers {"": "x", "A4": "Plain"}
      // give pairCount 2, nulls in slots 0 and 1, and "A4" and "Plain" in slots 2 and 3.
      if (!key.empty()) {
        entry.pairs[2 * slot] = strdup(key.c_str());
        entry.pairs[2 * slot + 1] = strdup(name.c_str());
        if (!entry.pairs[2 * slot] || !entry.pairs[2 * slot + 1]) return ReleaseAndFail(list);
      }
      ++slot;
    }
  }
  return true;
}

bool CCapsPaperNameUtility::ConvertToCapsMediaTypePaperMap(const CAPS_MEDIATYPE_PAPER_NAME_LIST& list,
                                                           CapsPaperNameMap* map) {
  if (!map) return false;
  map->clear();
  // An empty list is reported as false, although the opposite conversion accepts an empty map.
  if (list.count <= 0 || !list.entries) return false;
  for (int i = 0; i < list.count; ++i) {
    const CAPS_MEDIATYPE_PAPER_NAME_ENTRY& entry = list.entries[i];
    if (!entry.mediaTypeName || !*entry.mediaTypeName) continue;
    std::map<std::string, std::string> papers;
    for (int p = 0; entry.pairs && p < entry.pairCount; ++p) {
      const char* key = entry.pairs[2 * p];
      const char* name = entry.pairs[2 * p + 1];
      if (key && *key && name) papers.emplace(key, name);
    }
    map->emplace(entry.mediaTypeName, std::move(papers));
  }
  return true;
}

void CCapsPaperNameUtility::ReleaseCapsMediaTypePaperNameList(CAPS_MEDIATYPE_PAPER_NAME_LIST* list) {
  if (!list || !list->entries) return;
  for (int i = 0; i < list->count; ++i) {
    CAPS_MEDIATYPE_PAPER_NAME_ENTRY& entry = list->entries[i];
    std::free(entry.mediaTypeName);
    for (int p = 0; entry.pairs && p < 2 * entry.pairCount; ++p) std::free(entry.pairs[p]);
    std::free(entry.pairs);
  }
  std::free(list->entries);
  list->entries = nullptr;
  list->count = 0;
}
