// One field of the reshaped field set that goes to the database with the records.
#pragma once

#include <cstdint>
#include <string>

class CDetchField {
 public:
  CDetchField(std::string name, std::string type, std::string unit, uint32_t factor, uint32_t meta)
      : m_name(std::move(name)), m_type(std::move(type)), m_unit(std::move(unit)), m_factor(factor), m_meta(meta) {}
  virtual ~CDetchField() = default;

  std::string GetName() const { return m_name; }
  std::string GetType() const { return m_type; }
  std::string GetUnit() const { return m_unit; }
  uint32_t GetFactor() const { return m_factor; }
  uint32_t GetMeta() const { return m_meta; }

 private:
  std::string m_name;
  std::string m_type;
  std::string m_unit;
  uint32_t m_factor;
  uint32_t m_meta;
};
