/*
 * Turns the fixed-size entries of a field-set record into owned CDBField objects and compares a
 * stored set with a list of names. The constructor and NamesOf cut names with the same helper, so
 * the result of NamesOf can go straight to IsCompare.
 */
#include "CDBFieldSet.h"

#include <cstring>

namespace {

// Text of a fixed-size field, which need not hold a terminator.
template <size_t N>
std::string Bounded(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

}  // namespace

CDBFieldSet::CDBFieldSet(uint32_t id, const tagJOBLOGDB_FIELDSET_t* record) : m_id(id) {
  if (!record || !record->fields) return;
  // A zero or negative count runs no iteration and leaves the set without fields.
  for (int32_t i = 0; i < record->count; ++i) {
    const tagJOBLOGDB_FIELD_t& f = record->fields[i];
    m_fields.push_back(
        std::make_unique<CDBField>(Bounded(f.name), Bounded(f.type), Bounded(f.unit), f.factor, f.meta));
  }
}

std::vector<std::string> CDBFieldSet::NamesOf(const tagJOBLOGDB_FIELDSET_t& record) {
  std::vector<std::string> names;
  if (!record.fields) return names;
  for (int32_t i = 0; i < record.count; ++i) names.push_back(Bounded(record.fields[i].name));
  return names;
}

void CDBFieldSet::GetFieldSet(std::vector<CDBField*>* fields) const {
  if (!fields) return;
  fields->clear();
  for (const auto& f : m_fields) fields->push_back(f.get());
}

bool CDBFieldSet::IsCompare(const std::vector<std::string>& names) const {
  // Equal lengths keep the index below within m_fields.
  if (names.size() != m_fields.size()) return false;
  for (size_t i = 0; i < names.size(); ++i)
    if (m_fields[i]->GetName() != names[i]) return false;
  return true;
}
