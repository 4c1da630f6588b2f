/*
 * Does the arithmetic of a ring of record numbers, in which m_min follows m_max.
 */
#include "CJoblogQueue.h"

bool CJoblogQueue::IsValid() const {
  return m_min <= m_max && m_first >= m_min && m_first <= m_max && m_last >= m_min && m_last <= m_max;
}

// The neighbour is set even when n is the last number; only the result tells that the queue ends
// there.
bool CJoblogQueue::GetNextNumber(uint32_t n, uint32_t* next) const {
  *next = n == m_max ? m_min : n + 1;
  return n != m_last;
}

bool CJoblogQueue::GetPreviousNumber(uint32_t n, uint32_t* previous) const {
  *previous = n == m_min ? m_max : n - 1;
  return n != m_first;
}

uint32_t CJoblogQueue::GetCountInRange(uint32_t a, uint32_t b) const {
  if (b >= a) return b - a + 1;
  // The range wraps: in a ring of 1 to 100, from 99 to 2 is 2 + 2 = 4 numbers.
  return (m_max - a + 1) + (b - m_min + 1);
}

bool CJoblogQueue::IsNumberInRange(uint32_t n, uint32_t first, uint32_t last) {
  if (last >= first) return first <= n && n <= last;
  return n >= first || n <= last;
}
