// Costs as totals add them up: a cost that is not fixed or is overflowed counts as 0 and passes
// its flag on when added.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCost {
 public:
  CCost() = default;
  CCost(uint64_t value, bool fixed, bool overflowed) : m_value(value), m_fixed(fixed), m_overflowed(overflowed) {}
  uint64_t value() const { return m_fixed && !m_overflowed ? m_value : 0; }
  bool isFixed() const { return m_fixed; }
  bool isOverflowed() const { return m_overflowed; }
  // Not fixed wins, then overflowed; a carry makes the sum overflowed.
  CCost& operator+=(const CCost& other);

 private:
  uint64_t m_value = 0;
  bool m_fixed = false;
  bool m_overflowed = false;
};

class CCostSet {
 public:
  CCostSet() = default;
  CCostSet(CCost ink, CCost paper, CCost etc, std::map<std::string, CCost> inkDetails)
      : m_ink(ink), m_paper(paper), m_etc(etc), m_inkDetails(std::move(inkDetails)) {}
  const CCost& ink() const { return m_ink; }
  const CCost& paper() const { return m_paper; }
  const CCost& etc() const { return m_etc; }
  const CCost* inkDetail(const std::string& color) const;
  std::vector<std::string> GetinkDetailColorList() const;
  CCostSet& operator+=(const CCostSet& other);

 private:
  CCost m_ink;
  CCost m_paper;
  CCost m_etc;
  std::map<std::string, CCost> m_inkDetails;
};
