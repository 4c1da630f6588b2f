/*
 * Keeps the distinct field sets in m_sets, ordered by id, and converts them to and from fixed
 * 272-byte records, one for each field. The constructor loads the file: consecutive records with
 * one set id are gathered into a group, which AddFieldSets turns into a set. GetFieldSetId looks
 * up or registers sets in memory only; they reach the disk when the base class calls Serialize for
 * a commit or a direct write.
 */
#include "CFieldSetList.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "CCMLibLogger.h"
#include "CDBFile.h"
#include "CDBFileReader.h"
#include "CDBFileWriter.h"
#include "CStringUtils.h"

namespace {

// UTF-16 text of a stored field (which need not be terminated) into an API text field.
template <size_t N, size_t M>
void FromStored(const char16_t (&stored)[N], char (&out)[M]) {
  // The extra unit stays zero and ends a text that fills the whole field, as when a 64-unit name
  // is copied into 65 units.
  char16_t bounded[N + 1] = {};
  std::memcpy(bounded, stored, sizeof stored);
  const int result = CStringUtils::CopyString(out, M, bounded);
  if (result != 0) {
    CMLOG('e', result, "CopyString() Failed.");
    out[0] = '\0';
  }
}

// An API text into its stored UTF-16 field; false when it does not fit or is not UTF-8.
template <size_t N>
bool ToStored(const std::string& text, char16_t (&stored)[N]) {
  const int result = CStringUtils::CopyString(stored, N, text.c_str());
  if (result != 0) {
    CMLOG('e', result, "CopyString() Failed.");
    return false;
  }
  return true;
}

}  // namespace

CFieldSetList::CFieldSetList(const std::string& folder)
    : CDBSingleFileStore(folder, kFileName, "CFieldSetList::PreCommit() Failed (file copy error).") {
  ReadFieldSetList();
}

// Sets are matched by what NamesOf returns, in a linear search. A new set gets the highest id plus
// one, so ids 1, 2 and 7 lead to 8 and gaps are not filled.
uint32_t CFieldSetList::GetFieldSetId(const tagJOBLOGDB_FIELDSET_t* record) {
  if (!record || record->count <= 0 || !record->fields) return 0;
  const std::vector<std::string> names = CDBFieldSet::NamesOf(*record);
  for (const auto& [id, set] : m_sets)
    if (set->IsCompare(names)) return id;

  uint32_t id = 1;
  if (!m_sets.empty()) {
    // One more than 4294967295 would wrap to 0, the value that stands for no set.
    if (m_sets.rbegin()->first == std::numeric_limits<uint32_t>::max()) {
      CMLOG('e', 0, "no free field-set id; the field set is not stored.");
      return 0;
    }
    id = m_sets.rbegin()->first + 1;
  }
  std::unique_ptr<CDBFieldSet> set;
  try {
    set = std::make_unique<CDBFieldSet>(id, record);
  } catch (const std::bad_alloc&) {
    CMLOG('e', 0, "new CFieldSet() failed.");
    return 0;
  }
  // A set the file cannot hold would make every later commit fail: refuse it now.
  std::vector<CDBField*> fields;
  set->GetFieldSet(&fields);
  tagDBFILE_FIELDSET_t probe;
  for (const CDBField* f : fields)
    if (!ToStored(f->GetName(), probe.name) || !ToStored(f->GetType(), probe.type) ||
        !ToStored(f->GetUnit(), probe.unit))
      return 0;
  m_sets.emplace(id, std::move(set));
  return id;
}

const CDBFieldSet* CFieldSetList::GetFieldSet(uint32_t id) const {
  if (id == 0) return nullptr;
  auto it = m_sets.find(id);
  return it == m_sets.end() ? nullptr : it->second.get();
}

void CFieldSetList::GetAllFieldSet(std::vector<const CDBFieldSet*>* sets) const {
  if (!sets) return;
  for (const auto& [id, set] : m_sets) sets->push_back(set.get());
}

// The map hands the fields over in index order, whatever their order in the file. Indexes 1 and 3
// become the first and second field, and Serialize later numbers them 1 and 2.
void CFieldSetList::AddFieldSets(const std::map<uint32_t, tagDBFILE_FIELDSET_t>& group) {
  if (group.empty()) return;
  const uint32_t id = group.begin()->second.fieldSetId;
  if (id == 0 || m_sets.count(id)) return;
  std::vector<tagJOBLOGDB_FIELD_t> fields(group.size());
  size_t i = 0;
  for (const auto& [index, stored] : group) FromStoredRecord(stored, &fields[i++]);
  const tagJOBLOGDB_FIELDSET_t record{static_cast<int32_t>(fields.size()), fields.data()};
  try {
    m_sets.emplace(id, std::make_unique<CDBFieldSet>(id, &record));
  } catch (const std::bad_alloc&) {
    CMLOG('e', 0, "new CFieldSet() failed.");
  }
}

// A missing file also returns -1, but is noted as Missing, so a later commit may create it.
int CFieldSetList::ReadFieldSetList() {
  using State = CDBStoredForm::ReadState;
  m_sets.clear();
  CDBFileReader reader;
  if (!reader.Open(FilePath())) {
    const State state = CDBStoredForm::OpenFailure(errno);
    if (state == State::Unreadable) CMLOG('e', errno, "fieldSetList cannot be opened.");
    NoteRead(state);
    return -1;
  }
  State state = State::Whole;
  std::map<uint32_t, tagDBFILE_FIELDSET_t> group;
  for (;;) {
    tagDBFILE_FIELDSET_t record;
    const size_t got = reader.Read(&record, sizeof record);
    if (reader.Failed()) {
      CMLOG('e', errno, "fieldSetList cannot be read.");
      // Sets read before the error are dropped, so a partly read list is not taken for the whole;
      // the Unreadable state then blocks commits.
      m_sets.clear();
      NoteRead(State::Unreadable);
      return -1;
    }
    // A 600-byte file holds two whole records (544 bytes) and 56 bytes of a third: the two are
    // kept, offset 544 is logged and the state becomes Partial.
    if (got < sizeof record) {
      if (got > 0) {
        CMLOG('e', 0, "fieldSetList ends inside a record at offset %llu.",
              static_cast<unsigned long long>(reader.Position() - got));
        state = State::Partial;
      }
      break;
    }
    // A change of id closes the group. With ids 1, 1, 2, 1 the last record forms a group of its
    // own, which AddFieldSets ignores because id 1 is already present.
    if (!group.empty() && group.begin()->second.fieldSetId != record.fieldSetId) {
      AddFieldSets(group);
      group.clear();
    }
    // When an index occurs twice in a group, the first record stays.
    group.emplace(record.index, record);
  }
  // The last group has no following record to close it; for an empty file the group is empty and
  // nothing is added.
  AddFieldSets(group);
  NoteRead(state);
  return 0;
}

bool CFieldSetList::ToStoredRecord(uint32_t setId, uint32_t index, const CDBField& f, tagDBFILE_FIELDSET_t* record) {
  // Zeroing gives the units behind each text a fixed value, so equal content yields equal bytes
  // and PreCommit can skip the write.
  std::memset(record, 0, sizeof *record);
  record->fieldSetId = setId;
  record->index = index;
  if (!ToStored(f.GetName(), record->name) || !ToStored(f.GetType(), record->type) ||
      !ToStored(f.GetUnit(), record->unit))
    return false;
  record->factor = f.GetFactor();
  record->meta = f.GetMeta();
  return true;
}

void CFieldSetList::FromStoredRecord(const tagDBFILE_FIELDSET_t& stored, tagJOBLOGDB_FIELD_t* f) {
  std::memset(f, 0, sizeof *f);
  FromStored(stored.name, f->name);
  FromStored(stored.type, f->type);
  FromStored(stored.unit, f->unit);
  f->factor = stored.factor;
  f->meta = stored.meta;
}

// Records follow ascending set id, then field order with indexes from 1, so a set of three fields
// takes 816 bytes. After false the output may hold only the records before the failing one and
// must not be used.
bool CFieldSetList::Serialize(std::string* bytes) const {
  bytes->clear();
  for (const auto& [id, set] : m_sets) {
    std::vector<CDBField*> fields;
    set->GetFieldSet(&fields);
    uint32_t index = 0;
    for (const CDBField* f : fields) {
      tagDBFILE_FIELDSET_t record;
      if (!ToStoredRecord(id, ++index, *f, &record)) return false;
      bytes->append(reinterpret_cast<const char*>(&record), sizeof record);
    }
  }
  return true;
}
