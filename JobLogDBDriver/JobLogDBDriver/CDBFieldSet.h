// One stored field set: its id and its column definitions in column order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CDBField.h"
#include "JobLogDBInterface.h"

class CDBFieldSet {
 public:
  // One field per entry, in entry order; a null record gives a set without fields.
  CDBFieldSet(uint32_t id, const tagJOBLOGDB_FIELDSET_t* record);

  // The entry names of a record, each read up to its terminator within its 64 bytes.
  static std::vector<std::string> NamesOf(const tagJOBLOGDB_FIELDSET_t& record);

  uint32_t GetFieldSetId() const { return m_id; }
  // Empties `fields`, then appends the set's fields in column order; the set keeps them.
  void GetFieldSet(std::vector<CDBField*>* fields) const;
  // True when the names are the set's field names, one by one and in order. Names are compared
  // as a list, never as one joined text: {"a", "b,c"} is not {"a", "b", "c"}.
  bool IsCompare(const std::vector<std::string>& names) const;

 private:
  uint32_t m_id;
  std::vector<std::unique_ptr<CDBField>> m_fields;
};
