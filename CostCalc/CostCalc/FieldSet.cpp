/*
 * Rebuilds the lists from a driver record; each field lands in m_all and in exactly one other
 * list.
 */
#include "FieldSet.h"

#include <algorithm>

namespace {
bool CompareFields(const std::shared_ptr<CField>& a, const std::shared_ptr<CField>& b) {
  return a->GetFieldId() < b->GetFieldId();
}
}  // namespace

void CFieldSet::SetField(const tagJOBLOGDB_FIELDSET_t& fieldSet) {
  m_all.clear();
  m_named.clear();
  m_unrecognised.clear();
  m_inkUsed.clear();
  for (int32_t i = 0; fieldSet.fields && i < fieldSet.count; ++i) {
    auto field = std::make_shared<CField>(fieldSet.fields[i]);
    m_all.push_back(field);
    // Tested first, because ink columns have the valid id 13 and would otherwise join the named
    // fields.
    if (field->IsInkUsedField())
      m_inkUsed.push_back(field);
    else if (field->GetFieldId() < 0)
      m_unrecognised.push_back(field);
    else
      m_named.push_back(field);
  }
  // Stable, so columns sharing an id stay in column order.
  std::stable_sort(m_named.begin(), m_named.end(), CompareFields);
}
