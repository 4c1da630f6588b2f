// The fields of one field-set id, sorted into the lists that parsing and the ink columns need.
#pragma once

#include <memory>
#include <vector>

#include "Field.h"

class CFieldSet {
 public:
  using FieldList = std::vector<std::shared_ptr<CField>>;

  void SetField(const tagJOBLOGDB_FIELDSET_t& fieldSet);
  // Column order: the list index is the column of a job-log line.
  const FieldList& GetAllFields() const { return m_all; }
  // Known fields by field id ascending.
  const FieldList& GetNamedFields() const { return m_named; }
  const FieldList& GetUnrecognisedFields() const { return m_unrecognised; }
  const FieldList& GetInkUsedFields() const { return m_inkUsed; }

 private:
  FieldList m_all;
  FieldList m_named;
  FieldList m_unrecognised;
  FieldList m_inkUsed;
};
