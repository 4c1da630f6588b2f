/*
 * Holds a fixed-capacity message buffer together with the number of bytes in use.
 */
#include "CPipeData.h"

#include <algorithm>
#include <cstring>

void CPipeData::AllocateData(unsigned size) {
  if (size == 0) {
    FreeData();
    return;
  }
  m_data.resize(size, 0);
  m_effective = 0;
}

void CPipeData::FreeData() {
  // Swapping with an empty vector releases the memory, which clear() would keep.
  std::vector<unsigned char>().swap(m_data);
  m_effective = 0;
}

void CPipeData::ClearData() { std::fill(m_data.begin(), m_data.end(), 0); }

bool CPipeData::SetData(const unsigned char* bytes, unsigned length) {
  if (!bytes || length > m_data.size()) return false;
  // memmove allows the source to lie inside this buffer.
  if (length > 0) std::memmove(m_data.data(), bytes, length);
  std::fill(m_data.begin() + length, m_data.end(), 0);
  m_effective = length;
  return true;
}
