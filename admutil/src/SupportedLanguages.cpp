// GetSupportedLanguages: the localizations of the application bundle with their locale ids.
#include <cstring>
#include <type_traits>

#include "AdmUtilInternal.h"
#include "MacUtility.h"
#include "comlog.h"
#include "molvinadmutil.h"

// On entry *count is the array's capacity, on success the number of entries filled. Result 4 means
// the array is too small, with the needed size put in *count.
ZARVET_EXPORT int GetSupportedLanguages(tagSUPPORTED_LANGUAGE_t* languages, int* count) {
  if (!count) {
    COMLOG('e', 0, "GetSupportedLanguages received NULL pointer for pNumInfo.");
    return 2;
  }
  return admutil::Guarded(3, "GetSupportedLanguages", [&] {
    MainBundleInfo bundle;
    if (!GetMainBundleInfo(&bundle)) return 1;
    const std::vector<std::string> localizations = BundleLocalizations();
    if (localizations.empty()) {
      COMLOG('e', 0, "[bundle localizations] is empty or invalid.");
      return 3;
    }
    const int needed = static_cast<int>(localizations.size());
    // Checked before the array pointer, so a caller can pass null with a count of 0 to learn the
    // size.
    if (*count < needed) {
      *count = needed;
      return 4;
    }
    if (!languages) {
      COMLOG('e', 0, "GetSupportedLanguages received valid count-number for array but the array pointer is NULL.");
      return 2;
    }
    for (int i = 0; i < needed; ++i) {
      const std::string& id = localizations[static_cast<size_t>(i)];
      tagSUPPORTED_LANGUAGE_t& element = languages[i];
      // Zeroing first supplies the terminators, since both copies below stop one byte short of
      // their fields.
      std::memset(&element, 0, sizeof element);
      // Standardising first lets the case-sensitive script test match: "zh-hant-my" arrives as
      // "zh_Hant_MY" and gives 1028.
      element.langId = convertLocalizationIdToWindowsLocaleCode(admutil::StandardLocaleIdentifier(id).c_str());
      std::strncpy(element.shortSymbol, convertLanguageIdToShortSymbolString(element.langId),
                   sizeof element.shortSymbol - 1);
      // Keeps the bundle's own spelling, cut to fit the field.
      std::memcpy(element.localization, id.data(), std::min(id.size(), sizeof element.localization - 1));
    }
    *count = needed;
    return 0;
  });
}

static_assert(std::is_same_v<decltype(&GetSupportedLanguages), GETSUPPORTEDLANGUAGES_FN>);
