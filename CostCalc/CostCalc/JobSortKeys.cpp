#include "JobSortKeys.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string_view>

namespace {

template <typename Compare>
void ShellSort(std::vector<uint32_t>* positions, JOBLOG_SORT_ORDER order, Compare compare) {
  auto& e = *positions;
  const size_t n = e.size();
  size_t h = 0;
  while (h < n) h = static_cast<size_t>(static_cast<double>(h) * 2.25 + 1);
  while (h > 1) {
    h = static_cast<size_t>(static_cast<double>(h) / 2.25);
    if (h >= n) continue;
    for (size_t i = h; i < n; ++i) {
      const uint32_t taken = e[i];
      size_t j = i;
      while (j >= h && order * compare(e[j - h], taken) > 0) {
        e[j] = e[j - h];
        j -= h;
      }
      e[j] = taken;
    }
  }
}

int Sign(int value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

}  // namespace

CJobSortKeys::CJobSortKeys(size_t count) {
  m_offsets.reserve(count + 1);
  m_offsets.push_back(0);
}

void CJobSortKeys::Add(const char* value) {
  if (value) m_text.append(value, strnlen(value, kValueLength));
  m_offsets.push_back(static_cast<uint32_t>(m_text.size()));
}

std::vector<uint32_t> CJobSortKeys::Order(JOBLOG_SORT_ORDER order, bool numeric) const {
  std::vector<uint32_t> positions(Count());
  std::iota(positions.begin(), positions.end(), 0u);
  auto text = [this](uint32_t i) {
    return std::string_view(m_text.data() + m_offsets[i], m_offsets[i + 1] - m_offsets[i]);
  };
  if (numeric) {
    std::vector<unsigned long long> numbers(Count());
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = std::strtoull(std::string(text(i)).c_str(), nullptr, 10);
    ShellSort(&positions, order, [&](uint32_t a, uint32_t b) {
      return numbers[a] > numbers[b] ? 1 : (numbers[a] < numbers[b] ? -1 : 0);
    });
  } else {
    // Byte by byte as unsigned values, a prefix first: what strncmp gives for these values.
    ShellSort(&positions, order, [&](uint32_t a, uint32_t b) {
      const std::string_view x = text(a), y = text(b);
      const int common = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
      if (common != 0) return Sign(common);
      return x.size() > y.size() ? 1 : (x.size() < y.size() ? -1 : 0);
    });
  }
  return positions;
}
