// One other-cost item: a price with a name per language and the add-up flag ("1": added to every
// job's other cost).
#pragma once

#include <cstdint>
#include <string>

#include "LangNum.h"

class CEtc {
 public:
  CEtc() = default;
  CEtc(int64_t value, const tagMEDIA_NAMES_t& names, std::string addUp)
      : m_names(NamesFromSlots(names)), m_value(value), m_addUp(std::move(addUp)) {}

  int64_t GetValue() const { return m_value; }
  const std::string& GetAddUp() const { return m_addUp; }
  std::string GetName(LANG_NUM lang) const { return NameOf(m_names, lang); }
  const LangNames& GetNames() const { return m_names; }
  // The item has exactly this (non-null) name under `lang`.
  bool HasName(const char* name, LANG_NUM lang) const {
    auto it = m_names.find(lang);
    return name && it != m_names.end() && it->second == name;
  }
  // The name equals one of the item's names in any language; an empty name matches nothing.
  bool IsNamed(const char* name) const {
    if (!name || !*name) return false;
    for (const auto& [lang, text] : m_names)
      if (text == name) return true;
    return false;
  }
  // Both have the same non-empty name in one of the languages.
  bool SharesNameWith(const CEtc& other) const {
    for (const auto& [lang, text] : m_names)
      if (!text.empty() && other.GetName(lang) == text) return true;
    return false;
  }

 private:
  LangNames m_names;
  int64_t m_value = 0;
  std::string m_addUp;
};
