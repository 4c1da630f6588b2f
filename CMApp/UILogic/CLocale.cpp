/*
 * Copies out the string table's localization code, ignoring a null pointer.
 */
#include "CLocale.h"

#include "MacUtility.h"

void CLocale::GetLanguage(std::string* out) {
  if (out) *out = StringTableLocalization();
}
