/*
 * Adds costs part by part, each part keeping its own flags, so an ink that is not fixed leaves the
 * paper total usable.
 */
#include "CostSet.h"

CCost& CCost::operator+=(const CCost& other) {
  if (!m_fixed || !other.m_fixed) {
    m_fixed = false;
  } else if (m_overflowed || other.m_overflowed) {
    m_overflowed = true;
  } else {
    const uint64_t sum = m_value + other.m_value;
    // Unsigned addition wraps, so a carry shows as a sum below the old value.
    if (sum < m_value) m_overflowed = true;
    m_value = sum;
  }
  return *this;
}

const CCost* CCostSet::inkDetail(const std::string& color) const {
  auto it = m_inkDetails.find(color);
  return it == m_inkDetails.end() ? nullptr : &it->second;
}

std::vector<std::string> CCostSet::GetinkDetailColorList() const {
  std::vector<std::string> colors;
  for (const auto& [color, cost] : m_inkDetails) colors.push_back(color);
  return colors;
}

CCostSet& CCostSet::operator+=(const CCostSet& other) {
  m_ink += other.m_ink;
  m_paper += other.m_paper;
  m_etc += other.m_etc;
  for (const auto& [color, cost] : other.m_inkDetails) {
    auto it = m_inkDetails.find(color);
    // A new colour is copied, not added to a default CCost: that one is not fixed and would turn
    // the total unfixed.
    if (it == m_inkDetails.end())
      m_inkDetails.emplace(color, cost);
    else
      it->second += cost;
  }
  return *this;
}
