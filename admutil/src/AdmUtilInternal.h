// Declarations shared by the plug-in's sources (the exports themselves are typed in molvinadmutil.h).
#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "PluginExport.h"

ZARVET_EXPORT uint32_t OptionMask;

ZARVET_EXPORT uint16_t convertLocalizationIdToWindowsLocaleCode(const char* localization);
ZARVET_EXPORT const char* convertLanguageIdToKwsManualLanguageString(uint16_t langId);
ZARVET_EXPORT const char* convertLanguageIdToShortSymbolString(uint16_t langId);

namespace admutil {
// "zh-hans" -> "zh_Hans", "en-us" -> "en_US": language lower case, script title case, region upper
// case, joined by '_'.
std::string StandardLocaleIdentifier(const std::string& localization);

void LogOutOfMemory(const char* what);
// Runs an export's body; running out of memory logs `what` and gives `failure`, so no exception
// leaves the plug-in.
template <typename Body>
int Guarded(int failure, const char* what, Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    LogOutOfMemory(what);
    return failure;
  }
}
}  // namespace admutil
