// Converts between the paper-name list that crosses the core's function interface and a map of
// media types to (paper key -> paper name).
#pragma once

#include <cstddef>
#include <map>
#include <string>

extern "C" {

struct CAPS_MEDIATYPE_PAPER_NAME_ENTRY {
  char* mediaTypeName;
  char** pairs;  // 2 x pairCount texts: key, name, key, name, ...
  int pairCount;
};

struct CAPS_MEDIATYPE_PAPER_NAME_LIST {
  CAPS_MEDIATYPE_PAPER_NAME_ENTRY* entries;
  int count;
};

static_assert(sizeof(CAPS_MEDIATYPE_PAPER_NAME_ENTRY) == 24);
static_assert(offsetof(CAPS_MEDIATYPE_PAPER_NAME_ENTRY, pairs) == 8);
static_assert(offsetof(CAPS_MEDIATYPE_PAPER_NAME_ENTRY, pairCount) == 16);
static_assert(sizeof(CAPS_MEDIATYPE_PAPER_NAME_LIST) == 16);
static_assert(offsetof(CAPS_MEDIATYPE_PAPER_NAME_LIST, count) == 8);

}  // extern "C"

using CapsPaperNameMap = std::map<std::string, std::map<std::string, std::string>>;

class CCapsPaperNameUtility {
 public:
  CCapsPaperNameUtility() = delete;

  // Fills `list` (its old content released first); free it with ReleaseCapsMediaTypePaperNameList.
  static bool ConvertToCapsMediaTypePaperNameList(const CapsPaperNameMap& map, CAPS_MEDIATYPE_PAPER_NAME_LIST* list);
  static bool ConvertToCapsMediaTypePaperMap(const CAPS_MEDIATYPE_PAPER_NAME_LIST& list, CapsPaperNameMap* map);
  static void ReleaseCapsMediaTypePaperNameList(CAPS_MEDIATYPE_PAPER_NAME_LIST* list);
};
