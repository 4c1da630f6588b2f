// A printer's circular record numbering: records first..last along min..max, wrapping at max.
#pragma once

#include <cstdint>

class CJoblogQueue {
 public:
  CJoblogQueue(uint32_t first, uint32_t last, uint32_t min, uint32_t max)
      : m_first(first), m_last(last), m_min(min), m_max(max) {}

  bool IsValid() const;
  // `next` is always written; false when `n` is the newest record.
  bool GetNextNumber(uint32_t n, uint32_t* next) const;
  // `previous` is always written; false when `n` is the oldest record.
  bool GetPreviousNumber(uint32_t n, uint32_t* previous) const;
  uint32_t GetCountInRange(uint32_t a, uint32_t b) const;
  static bool IsNumberInRange(uint32_t n, uint32_t first, uint32_t last);

  uint32_t First() const { return m_first; }
  uint32_t Last() const { return m_last; }

 private:
  uint32_t m_first;
  uint32_t m_last;
  uint32_t m_min;
  uint32_t m_max;
};
