/*
 * Carries language names between the ten fixed slots and a map, pairing slot i with kLangNums[i]
 * in both directions.
 */
#include "LangNum.h"

#include <cstring>

#include "MacUtility.h"

LangNames NamesFromSlots(const tagMEDIA_NAMES_t& names) {
  LangNames map;
  // strnlen stops at 256, so a slot filled without a terminator is still read within its bounds.
  for (int slot = 0; slot < 10; ++slot) map[kLangNums[slot]] = std::string(names.names[slot], strnlen(names.names[slot], 256));
  return map;
}

void NamesToSlots(const LangNames& names, tagMEDIA_NAMES_t* slots) {
  for (int slot = 0; slot < 10; ++slot) strcpy_s(slots->names[slot], 256, NameOf(names, kLangNums[slot]).c_str());
}

std::string NameOf(const LangNames& names, LANG_NUM lang) {
  auto it = names.find(lang);
  return it == names.end() ? std::string() : it->second;
}
