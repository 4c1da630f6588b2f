// One entry of a name list: the stored name bytes and the number of records that carry them.
#pragma once

#include <cstdint>
#include <string>

class COwnerSection {
 public:
  // `data` is the name exactly as stored (any bytes); a new entry carries one reference.
  explicit COwnerSection(std::string data) : m_data(std::move(data)) {}

  int Add() { return ++m_count; }
  // Never goes below 0.
  int Sub() {
    if (m_count > 0) --m_count;
    return m_count;
  }
  int GetCount() const { return m_count; }
  const std::string& GetUtf8Data() const { return m_data; }
  // The bytes up to the first zero byte.
  std::string GetName() const { return std::string(m_data.c_str()); }
  bool IsSameData(const std::string& bytes) const { return bytes == m_data; }

 private:
  std::string m_data;
  int32_t m_count = 1;
};
