// Two-way tables between the keywords of one HMI print setting and their flag values; one
// subclass per setting fills its table once, when it is made.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CHmiParam {
 public:
  virtual ~CHmiParam() = default;
  // Comma-separated keywords (exact, untrimmed) to their OR; unknown ones are skipped and not
  // counted. Always true.
  bool ConvertStringToInt(std::string text, uint16_t& flags, uint32_t* count) const;
  // The keywords sharing a flag with the set, in ascending byte order; 0xFFFF gives "all".
  bool ConvertIntToString(uint16_t flags, std::string& text) const;

 protected:
  CHmiParam() = default;
  std::map<std::string, uint16_t> m_table;
};

class CPrintColorModeParam : public CHmiParam { public: CPrintColorModeParam(); };
class CBorderlessPrintParam : public CHmiParam { public: CBorderlessPrintParam(); };
class CPrintPurposeParam : public CHmiParam { public: CPrintPurposeParam(); };
class CResolutionParam : public CHmiParam { public: CResolutionParam(); };
class CBlackInkParam : public CHmiParam { public: CBlackInkParam(); };
class CPrintQualityParam : public CHmiParam { public: CPrintQualityParam(); };
class CLocaleParam : public CHmiParam { public: CLocaleParam(); };
class CClearCoat : public CHmiParam { public: CClearCoat(); };

// The flags of a keyword list, for storing straight into a packed record's field.
inline uint16_t ToFlags(const CHmiParam& table, const std::string& text) {
  uint16_t flags = 0;
  table.ConvertStringToInt(text, flags, nullptr);
  return flags;
}
