// The rules every typed unit-cost value passes, and the stored forms typed numbers become:
// prices in thousandths of the currency, lengths in micrometres, both as digit texts.
#include <algorithm>
#include <string>
#include <utility>

#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "NumberText.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// An empty text passes both.
bool DigitsAndPoints(const std::string& t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return c == '.' || IsDigit(c); });
}
bool Digits(const std::string& t) { return std::all_of(t.begin(), t.end(), IsDigit); }

// Digits with at most one point that has digits on both sides.
bool WellFormedDecimal(const std::string& t) {
  if (t.empty() || !DigitsAndPoints(t)) return false;
  const size_t point = t.find('.');
  if (point == std::string::npos) return true;
  return point > 0 && point + 1 < t.size() && t.find('.', point + 1) == std::string::npos;
}

std::string UnsetText() { return CConfigManager::GetResourceString("ID_NONE_SETTING_STR").str(); }

// Typed input may use the comma of the separator choices as its decimal mark.
std::string WithPoints(std::string text) {
  const std::string mark = CConfigManager::GetResourceString("IDS_CM161").str();
  if (mark.empty()) return text;
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
    text.replace(at, mark.size(), ".");
  return text;
}

}  // namespace

bool CCostCalculateManager::CheckCostDataLimit(CString text, LIMIT_INDEX index) {
  if (index < 0 || index >= kCostDataLimitCount) return false;
  const COST_DATA_LIMIT& row = CostDataLimitList[index];
  std::string t = text.str();
  if (row.isTextLength != 0) {
    const double bytes = static_cast<double>(t.size());
    return bytes <= row.upperLimit && bytes >= row.lowerLimit;
  }
  const std::string unset = UnsetText();
  if (!DigitsAndPoints(t) && (unset.empty() || t != unset)) return false;
  if (row.decimalDigits > 0) {
    if (std::count(t.begin(), t.end(), '.') > 1) return false;
    if (const size_t point = t.find('.'); point != std::string::npos) {
      const std::string integer = t.substr(0, point), fraction = t.substr(point + 1);
      if (integer.empty() || fraction.empty() || (integer.size() > 1 && integer[0] == '0')) return false;
      // Surplus fraction digits are cut here; CheckDecimalLimit warns of them.
      if (fraction.size() > static_cast<size_t>(row.decimalDigits))
        t = GetDecimalLimitedValue(t.c_str(), row.decimalDigits).str();
    }
  } else if (!Digits(t)) {
    return false;
  }
  if (index == LIMIT_PAPER_WIDTH || index == LIMIT_PAPER_LENGTH) return CheckInputPaperLimit(t.c_str(), index);
  const double value = ReadDecimal(t);
  return value >= row.lowerLimit && value <= row.upperLimit;
}

bool CCostCalculateManager::CheckDecimalLimit(CString text, LIMIT_INDEX index, int32_t* digits) {
  const size_t point = text.str().rfind('.');
  if (point == std::string::npos) return true;
  const int32_t allowed = index >= 0 && index < kCostDataLimitCount ? CostDataLimitList[index].decimalDigits : 0;
  if (text.GetLength() - point - 1 <= static_cast<size_t>(allowed)) return true;
  if (digits) *digits = allowed;
  return false;
}

CString CCostCalculateManager::GetDecimalLimitedValue(CString text, int32_t digits) {
  const std::string& t = text.str();
  if (!DigitsAndPoints(t) || std::count(t.begin(), t.end(), '.') != 1) return text;
  const size_t point = t.find('.');
  return (t.substr(0, point + 1) + t.substr(point + 1, static_cast<size_t>(std::max(digits, 0)))).c_str();
}

// A text that is not a well-formed decimal ("1.2.3", ".5", "5.", the unset text) is handed back as
// typed, not converted, so that the check of the stored text refuses it instead of storing a
// made-up price.
CString CCostCalculateManager::CalcSaveCost(CString price) {
  if (price.IsEmpty()) return price;
  const std::string c = WithPoints(price.str());
  if (!WellFormedDecimal(c)) return price;
  const size_t point = c.find('.');
  if (point == std::string::npos) return (c + "000").c_str();
  return (c.substr(0, point) + (c.substr(point + 1) + "000").substr(0, 3)).c_str();
}

CString CCostCalculateManager::CalcSaveLength(CString length, const CLengthAreaUnit& unit) {
  if (length.IsEmpty()) return length;
  const std::string c = WithPoints(length.str());
  if (!WellFormedDecimal(c)) return length;
  static constexpr std::pair<CLengthAreaUnit::UNIT_TYPE, double> kMicrometres[] = {
      {CLengthAreaUnit::UNIT_M, 1000000},         {CLengthAreaUnit::UNIT_CM, 10000},
      {CLengthAreaUnit::UNIT_MM, 1000},           {CLengthAreaUnit::UNIT_FT, 1000 * 304.8},
      {CLengthAreaUnit::UNIT_INCH, 1000 * 25.4},
  };
  const CLengthAreaUnit::UNIT_TYPE type = unit.GetUnitType(CLengthAreaUnit::USAGE_UNIT_COST);
  for (const auto& [unitType, factor] : kMicrometres)
    if (unitType == type) return FixedText(ReadDecimal(c) * factor, 0).c_str();
  return length;  // not a length unit
}

bool CCostCalculateManager::CheckMinus(CString text) {
  if (text.IsEmpty()) return true;
  const std::string t = WithPoints(text.str());
  if (!std::all_of(t.begin(), t.end(), [](char c) { return c == '-' || c == '.' || IsDigit(c); })) return false;
  return ReadDecimal(t) < 0;
}

CString CCostCalculateManager::GetDispEtcPriceString(CString price) const {
  if (!price.IsEmpty() && CheckMinus(price)) return UnsetText().c_str();
  // Only a digit text has a display price; anything else is shown as it is.
  if (!Digits(price.str())) return price;
  return GetDelimitCString(CalcViewCost(price, true), true, false, 3);
}
