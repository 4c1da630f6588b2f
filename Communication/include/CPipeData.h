// One message's transfer buffer: its size is its capacity, the effective count the message length.
#pragma once

#include <vector>

class CPipeData {
 public:
  CPipeData() = default;
  explicit CPipeData(unsigned size) { AllocateData(size); }

  // Resizes (new bytes zero, old bytes kept; 0 releases); the effective count becomes 0.
  void AllocateData(unsigned size);
  void FreeData();
  // Zeroes the bytes; the effective count stays.
  void ClearData();
  bool IsAllocated() const { return !m_data.empty(); }
  unsigned char* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
  const unsigned char* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  unsigned GetNumberOfDataBytes() const { return static_cast<unsigned>(m_data.size()); }
  // Copies the bytes and zero-fills the rest; false (buffer unchanged) for null bytes or more
  // bytes than the buffer holds.
  bool SetData(const unsigned char* bytes, unsigned length);
  unsigned GetNumberOfEffectiveBytes() const { return m_effective; }

 private:
  std::vector<unsigned char> m_data;
  unsigned m_effective = 0;
};
