// Language numbers: Windows language identifiers. Names per language travel in ten slots of a
// fixed order; a language outside the ten has no slot.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "zarvetCoreIF.h"

using LANG_NUM = uint16_t;

inline constexpr LANG_NUM kLangNums[10] = {1041, 1033, 1036, 1031, 1040, 3082, 1046, 1049, 2052, 1042};
inline constexpr LANG_NUM kDefaultLangNum = 1041;

using LangNames = std::map<LANG_NUM, std::string>;

// All ten languages with their slots' texts, empty ones included.
LangNames NamesFromSlots(const tagMEDIA_NAMES_t& names);
// The ten slots from the map; a name that does not fit its slot, or is missing, is left empty.
void NamesToSlots(const LangNames& names, tagMEDIA_NAMES_t* slots);
// The name under `lang`, "" when there is none.
std::string NameOf(const LangNames& names, LANG_NUM lang);
