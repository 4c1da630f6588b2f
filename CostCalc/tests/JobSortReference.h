// The page sort as it is specified: a shell sort of whole 256-byte value buffers, gaps shrinking
// by 2.25, each comparison converting or comparing the texts anew through CJobCostMaker::Compare.
// Kept beside the tests (and the page benchmark) as the order the page build must give.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "JobCostMaker.h"

namespace zarvet::test {

// The positions of `values` in the specified sort's order.
inline std::vector<uint32_t> SpecifiedSortOrder(const std::vector<std::string>& values, JOBLOG_SORT_ORDER order,
                                                bool numeric) {
  struct Entry {
    uint32_t position;
    char value[256];
  };
  std::vector<Entry> e(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    e[i].position = static_cast<uint32_t>(i);
    std::memset(e[i].value, 0, sizeof e[i].value);
    std::strncpy(e[i].value, values[i].c_str(), sizeof e[i].value - 1);
  }
  const size_t n = e.size();
  size_t h = 0;
  while (h < n) h = static_cast<size_t>(static_cast<double>(h) * 2.25 + 1);
  while (h > 1) {
    h = static_cast<size_t>(static_cast<double>(h) / 2.25);
    if (h >= n) continue;
    for (size_t i = h; i < n; ++i) {
      Entry taken = e[i];
      size_t j = i;
      while (j >= h && order * CJobCostMaker::Compare(e[j - h].value, taken.value, numeric) > 0) {
        e[j] = e[j - h];
        j -= h;
      }
      e[j] = taken;
    }
  }
  std::vector<uint32_t> positions;
  for (const Entry& entry : e) positions.push_back(entry.position);
  return positions;
}

}  // namespace zarvet::test
