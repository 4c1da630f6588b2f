/*
 * Turns keyword lists into 16-bit flag sets and back by walking the table that each subclass
 * constructor fills. No other state is kept, so a table object can be made for a single
 * conversion.
 */
#include "CHmiParam.h"

#include <vector>

#include "admbase.h"

bool CHmiParam::ConvertStringToInt(std::string text, uint16_t& flags, uint32_t* count) const {
  std::vector<std::string> items;
  admbase::split(text, ',', &items);
  uint16_t result = 0;
  uint32_t known = 0;
  for (const std::string& item : items) {
    auto row = m_table.find(item);
    if (row == m_table.end()) continue;
    // "photo,cad" gives 0x1 | 0x4 = 0x5 and a count of 2; a repeated keyword adds no flag but is
    // counted again.
    result |= row->second;
    ++known;
  }
  flags = result;
  if (count) *count = known;
  return true;
}

bool CHmiParam::ConvertIntToString(uint16_t flags, std::string& text) const {
  // Tested before the table, so tables without an "all" keyword answer the same.
  if (flags == 0xFFFF) {
    text = "all";
    return true;
  }
  std::string joined;
  for (const auto& [keyword, value] : m_table) {
    // Resolution flags 0x7 come out as "1200,300,600".
    if (keyword == "all" || (value & flags) == 0) continue;
    if (!joined.empty()) joined += ',';
    joined += keyword;
  }
  text = joined;
  return true;
}

CPrintColorModeParam::CPrintColorModeParam() { m_table = {{"color", 0x1}, {"monochrome", 0x2}, {"all", 0xFFFF}}; }
CBorderlessPrintParam::CBorderlessPrintParam() { m_table = {{"OFF", 0x1}, {"ON", 0x2}, {"all", 0xFFFF}}; }
CPrintPurposeParam::CPrintPurposeParam() {
  m_table = {{"photo", 0x1}, {"proof", 0x2}, {"cad", 0x4}, {"all", 0xFFFF}};
}
CResolutionParam::CResolutionParam() { m_table = {{"300", 0x1}, {"600", 0x2}, {"1200", 0x4}}; }
CBlackInkParam::CBlackInkParam() { m_table = {{"PBk", 0x0}, {"MBk", 0x1}}; }
CPrintQualityParam::CPrintQualityParam() { m_table = {{"1", 0x1}, {"2", 0x2}, {"3", 0x4}, {"4", 0x8}, {"5", 0x10}}; }
CLocaleParam::CLocaleParam() { m_table = {{"WW", 0x1}, {"JA", 0x2}, {"US", 0x4}, {"EU", 0x8}}; }
CClearCoat::CClearCoat() { m_table = {{"none", 0x1}, {"auto", 0x2}, {"all", 0x4}}; }
