// The core plug-in's language exports as the background task sees them: the list of supported
// languages and its release, and no resource-name export.
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {

struct tagCCMap_t {
  void* PairDatas;
  int32_t count;
};

__attribute__((visibility("default"))) int AdmUtil_GetSupportedLanguagesIF(tagCCMap_t* shortSymbols, tagCCMap_t*,
                                                                          tagCCMap_t*) {
  if (!shortSymbols) return -2;
  char* entries = static_cast<char*>(std::calloc(1, 512));
  if (!entries) return -2;
  std::strcpy(entries, "1");
  std::strcpy(entries + 256, "EN");
  shortSymbols->PairDatas = entries;
  shortSymbols->count = 1;
  return 0;
}

__attribute__((visibility("default"))) void ReleaseUnKnownDataMapIF(tagCCMap_t* map) {
  if (!map) return;
  std::free(map->PairDatas);
  map->PairDatas = nullptr;
  map->count = 0;
}
}
