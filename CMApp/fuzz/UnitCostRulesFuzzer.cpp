// The unit-cost input rules over arbitrary typed texts: every limit row, the fraction cut and
// the stored forms of prices and lengths answer without reading outside the text or the table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CostCalculateManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int selector = static_cast<int8_t>(data[0]);
  const CString text(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (int row = 0; row < kCostDataLimitCount; ++row) {
    const auto index = static_cast<LIMIT_INDEX>(row);
    if (index != LIMIT_PAPER_WIDTH && index != LIMIT_PAPER_LENGTH)
      CCostCalculateManager::CheckCostDataLimit(text, index);
    int32_t digits = 0;
    CCostCalculateManager::CheckDecimalLimit(text, index, &digits);
  }
  CCostCalculateManager::CheckCostDataLimit(text, static_cast<LIMIT_INDEX>(selector));
  CCostCalculateManager::GetDecimalLimitedValue(text, selector);
  CCostCalculateManager::CalcSaveCost(text);
  for (auto unit : {CLengthAreaUnit::UNIT_M, CLengthAreaUnit::UNIT_INCH, CLengthAreaUnit::UNIT_M2})
    CCostCalculateManager::CalcSaveLength(text, CLengthAreaUnit(unit, CLengthAreaUnit::PHYSICAL_WIDTH));
  CCostCalculateManager::CheckMinus(text);
  return 0;
}
