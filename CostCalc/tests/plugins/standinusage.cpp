// Stands in for the usage-information plug-in where the real one cannot see the fixture tree:
// it reports two languages, Japanese and Korean, or 4 when the caller has room for fewer.
#include <cstring>

#include "PluginExport.h"
#include "molvinadmutil.h"

ZARVET_EXPORT int GetSupportedLanguages(tagSUPPORTED_LANGUAGE_t* languages, int* count) {
  static const tagSUPPORTED_LANGUAGE_t kLanguages[] = {{1041, "", "JP", "ja"}, {1042, "", "KO", "ko"}};
  if (!count || !languages) return 2;
  if (*count < 2) {
    *count = 2;
    return 4;
  }
  std::memcpy(languages, kLanguages, sizeof kLanguages);
  *count = 2;
  return 0;
}
