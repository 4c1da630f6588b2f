// Amounts used by jobs (ink in microlitres, paper in square centimetres), added plainly.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CUsedAmount {
 public:
  CUsedAmount() = default;
  explicit CUsedAmount(uint64_t value) : m_value(value) {}
  uint64_t value() const { return m_value; }
  CUsedAmount& operator+=(const CUsedAmount& other) {
    // Unsigned arithmetic: a sum beyond the 64-bit range wraps round to a small number without any
    // sign of it.
    m_value += other.m_value;
    return *this;
  }

 private:
  uint64_t m_value = 0;
};

class CUsedAmountSet {
 public:
  CUsedAmountSet() = default;
  CUsedAmountSet(CUsedAmount ink, CUsedAmount paper, std::map<std::string, CUsedAmount> inkDetails)
      : m_ink(ink), m_paper(paper), m_inkDetails(std::move(inkDetails)) {}
  const CUsedAmount& ink() const { return m_ink; }
  const CUsedAmount& paper() const { return m_paper; }
  // The pointer refers into the map, so it must not be used after the set is assigned to or
  // destroyed. Null means the colour has no entry, which differs from an amount of 0.
  const CUsedAmount* inkDetail(const std::string& color) const {
    auto it = m_inkDetails.find(color);
    return it == m_inkDetails.end() ? nullptr : &it->second;
  }
  std::vector<std::string> GetinkDetailColorList() const {
    std::vector<std::string> colors;
    for (const auto& [color, amount] : m_inkDetails) colors.push_back(color);
    return colors;
  }
  CUsedAmountSet& operator+=(const CUsedAmountSet& other) {
    m_ink += other.m_ink;
    m_paper += other.m_paper;
    // A colour that only the other set holds starts from 0 here: cyan 5 plus cyan 3 and magenta 2
    // gives cyan 8 and magenta 2.
    for (const auto& [color, amount] : other.m_inkDetails) m_inkDetails[color] += amount;
    return *this;
  }

 private:
  CUsedAmount m_ink;
  CUsedAmount m_paper;
  std::map<std::string, CUsedAmount> m_inkDetails;
};
