/*
 * Looks field sets up in a map and reads missing ones from the database; calling FetchFiledSet
 * directly bypasses that map.
 */
#include "FieldSetProvider.h"

#include "JobCostMaker.h"

std::shared_ptr<CFieldSet> CFieldSetProvider::FindFieldSet(unsigned id) {
  auto it = m_fieldSets.find(id);
  if (it != m_fieldSets.end()) return it->second;
  auto fieldSet = FetchFiledSet(id);
  m_fieldSets[id] = fieldSet;
  return fieldSet;
}

std::shared_ptr<CFieldSet> CFieldSetProvider::FetchFiledSet(unsigned id) {
  auto fieldSet = std::make_shared<CFieldSet>();
  if (!m_maker || !m_maker->StartJobLogDB()) return fieldSet;
  const JobLogDBFunctions& db = m_maker->Driver();
  tagJOBLOGDB_FIELDSET_t record{};
  if (db.GetFieldSet && db.GetFieldSet(id, &record) == 0) {
    fieldSet->SetField(record);
    // Released only after SetField has copied the fields, and before the database session ends.
    if (db.ReleaseFieldSet) db.ReleaseFieldSet(&record);
  }
  m_maker->EndJobLogDB();
  return fieldSet;
}
