// The reshaped field set handed to the database, keyed by each field's order value.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "CDetchField.h"
#include "rizaJoblog.h"

class CDetchFieldSet {
 public:
  CDetchFieldSet() = default;
  ~CDetchFieldSet();
  CDetchFieldSet(const CDetchFieldSet&) = delete;
  CDetchFieldSet& operator=(const CDetchFieldSet&) = delete;

  void SetData(uint64_t count, std::shared_ptr<const tagJoblogField_t> fields, bool modified);
  uint64_t GetFieldNum() const { return m_count; }
  bool GetIsModify() const { return m_modified; }
  std::shared_ptr<const tagJoblogField_t> GetFieldPointer() const { return m_fields; }
  CDetchField* GetFieldClass(uint32_t order) const;
  // The fields in order of their order values.
  const std::map<uint32_t, CDetchField*>& Fields() const { return m_map; }

 private:
  void DeleteFields();

  uint64_t m_count = 0;
  std::shared_ptr<const tagJoblogField_t> m_fields;
  bool m_modified = false;
  std::map<uint32_t, CDetchField*> m_map;
};
