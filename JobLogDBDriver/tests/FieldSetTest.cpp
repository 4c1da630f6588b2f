/*
 * Checks how CFieldSetList gives ids to sets of field definitions and keeps them in the
 * fieldSetList file. Register turns plain Field values into a caller's record and asks for its id,
 * while Fields and Names turn a stored set back into values that can be compared. Stored and Bytes
 * build the file's content directly, so the reading rules are tested with content that does not
 * come from the list's own writer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CFieldSetList.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

namespace {

// The defaults let a test that cares only about names write {"a"}, which means no type or unit,
// factor 1 and meta 0.
struct Field {
  Field(std::string n, std::string t = "", std::string u = "", uint32_t f = 1, uint32_t m = 0)
      : name(std::move(n)), type(std::move(t)), unit(std::move(u)), factor(f), meta(m) {}
  std::string name, type, unit;
  uint32_t factor, meta;
};

// A caller's field-set record over `storage`.
tagJOBLOGDB_FIELDSET_t Record(const std::vector<Field>& fields, std::vector<tagJOBLOGDB_FIELD_t>* storage) {
  // The returned record points into `storage`, so the caller must keep that vector alive and
  // unresized. The zeroed fields give shorter strings their terminator; one that fills its whole
  // array would get none.
  storage->assign(fields.size(), tagJOBLOGDB_FIELD_t{});
  for (size_t i = 0; i < fields.size(); ++i) {
    auto& f = (*storage)[i];
    std::strncpy(f.name, fields[i].name.c_str(), sizeof f.name);
    std::strncpy(f.type, fields[i].type.c_str(), sizeof f.type);
    std::strncpy(f.unit, fields[i].unit.c_str(), sizeof f.unit);
    f.factor = fields[i].factor;
    f.meta = fields[i].meta;
  }
  return {static_cast<int32_t>(fields.size()), storage->data()};
}

// The storage ends with this call, so definitions read back later have to come from the list's own
// copy.
uint32_t Register(CFieldSetList& list, const std::vector<Field>& fields) {
  std::vector<tagJOBLOGDB_FIELD_t> storage;
  tagJOBLOGDB_FIELDSET_t record = Record(fields, &storage);
  return list.GetFieldSetId(&record);
}

// A null set gives an empty vector, so a set that was not found shows up as a failed comparison.
std::vector<Field> Fields(const CDBFieldSet* set) {
  std::vector<Field> out;
  if (!set) return out;
  std::vector<CDBField*> fields;
  set->GetFieldSet(&fields);
  for (auto* f : fields) out.push_back({f->GetName(), f->GetType(), f->GetUnit(), f->GetFactor(), f->GetMeta()});
  return out;
}

// Comparing vectors of Field finds this operator through the namespace of Field, so the two must
// stay in the same one.
bool operator==(const Field& a, const Field& b) {
  return a.name == b.name && a.type == b.type && a.unit == b.unit && a.factor == b.factor && a.meta == b.meta;
}

// The last field has a name of 63 characters, the longest that fits 64 bytes with its terminator.
// The multibyte unit checks the conversion to the file's 16-bit units and back.
const std::vector<Field> kJob = {{"job_id", "int", "", 1, 1},
                                 {"job_end", "datetime", "s", 1, 0},
                                 {"ink_used", "int", "\xC2\xB5l", 1000, 0},
                                 {std::string(63, 'n'), std::string(31, 't'), std::string(31, 'u'), 7, 3}};

TEST(FieldSets, WriteAndReadKeepEveryDefinition) {
  const std::string dir = zarvet::test::MakeDir("db");
  const std::vector<Field> other = {{"job_owner", "text", "", 1, 0}, {"\xE6\x97\xA5", "int", "mm", 10, 2}};
  {
    CFieldSetList list(dir);
    ASSERT_EQ(Register(list, kJob), 1u);
    ASSERT_EQ(Register(list, other), 2u);
    ASSERT_EQ(list.WriteFieldSetList(), 0);
  }
  CFieldSetList list(dir);
  // Each field takes one record of 272 bytes, and the two sets have 4 + 2 fields. The first list
  // is gone by now, so all of this comes from the file.
  EXPECT_EQ(list.GetVolume(), 272u * 6);
  std::vector<const CDBFieldSet*> sets;
  list.GetAllFieldSet(&sets);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0]->GetFieldSetId(), 1u);
  EXPECT_EQ(Fields(sets[0]), kJob);
  EXPECT_EQ(sets[1]->GetFieldSetId(), 2u);
  EXPECT_EQ(Fields(sets[1]), other);
  EXPECT_EQ(Register(list, other), 2u) << "a read store still recognises its sets";
}

// The cases share one list and depend on their order: each new set takes the next id, 2 to 5, and
// the last case must find id 2 again.
TEST(FieldSets, SetsAreTheSameOnlyWhenTheirNamesAreTheSameOneByOne) {
  const std::string dir = zarvet::test::MakeDir("db");
  CFieldSetList list(dir);
  ASSERT_EQ(Register(list, {{"a"}, {"b"}, {"c"}}), 1u);
  struct Case {
    const char* name;
    std::vector<Field> fields;
    uint32_t id;
  };
  const Case cases[] = {
      {"same names, other types: the first definitions stay", {{"a", "x"}, {"b", "y"}, {"c", "z"}}, 1},
      {"other order", {{"b"}, {"a"}, {"c"}}, 2},
      {"one name less", {{"a"}, {"b"}}, 3},
      {"one name more", {{"a"}, {"b"}, {"c"}, {"d"}}, 4},
      // Joined with commas both read "a,b,c"; as one set their records would be read under the
      // wrong columns.
      {"a comma inside a name", {{"a"}, {"b,c"}}, 5},
      {"repeat of a later set", {{"b"}, {"a"}, {"c"}}, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Register(list, c.fields), c.id) << c.name;
  // The first case offered type "x" for this field, but set 1 keeps the empty type it was
  // registered with.
  EXPECT_EQ(Fields(list.GetFieldSet(1))[0].type, "");
  EXPECT_EQ(list.GetFieldSet(0), nullptr);
  EXPECT_EQ(list.GetFieldSet(99), nullptr);
}

TEST(FieldSets, EmptyOrUnstorableRecordGetsNoId) {
  const std::string dir = zarvet::test::MakeDir("db");
  CFieldSetList list(dir);
  tagJOBLOGDB_FIELD_t field{};
  std::strcpy(field.name, "a");
  const tagJOBLOGDB_FIELDSET_t noCount{0, &field}, noArray{1, nullptr};
  EXPECT_EQ(list.GetFieldSetId(nullptr), 0u);
  EXPECT_EQ(list.GetFieldSetId(&noCount), 0u);
  EXPECT_EQ(list.GetFieldSetId(&noArray), 0u);

  // A name filling all 64 bytes, or bytes that are not UTF-8, cannot be written to the file;
  // storing such a set would make every later commit fail.
  zarvet::test::LogRecorder log;
  tagJOBLOGDB_FIELD_t unterminated{};
  // All 64 bytes are filled, which leaves no room for a terminator.
  std::memset(unterminated.name, 'x', sizeof unterminated.name);
  const tagJOBLOGDB_FIELDSET_t full{1, &unterminated};
  EXPECT_EQ(list.GetFieldSetId(&full), 0u);
  tagJOBLOGDB_FIELD_t notUtf8{};
  std::strcpy(notUtf8.name, "\xFF\xFE");
  const tagJOBLOGDB_FIELDSET_t bad{1, &notUtf8};
  EXPECT_EQ(list.GetFieldSetId(&bad), 0u);
  EXPECT_TRUE(log.Contains("CopyString() Failed."));
  std::vector<const CDBFieldSet*> sets;
  list.GetAllFieldSet(&sets);
  // The refused sets leave no trace in the list, so writing it still succeeds.
  EXPECT_TRUE(sets.empty());
  EXPECT_EQ(list.WriteFieldSetList(), 0);
}

// Each character is widened to one 16-bit unit, so names must be ASCII. The zeroed rest ends the
// name and leaves type and unit empty.
tagDBFILE_FIELDSET_t Stored(uint32_t id, uint32_t index, const char* name) {
  tagDBFILE_FIELDSET_t r{};
  r.fieldSetId = id;
  r.index = index;
  for (size_t i = 0; name[i]; ++i) r.name[i] = static_cast<char16_t>(name[i]);
  return r;
}

// The file is taken to be these structs one after another, without a header.
std::string Bytes(const std::vector<tagDBFILE_FIELDSET_t>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(tagDBFILE_FIELDSET_t));
}

std::vector<std::string> Names(const CDBFieldSet* set) {
  std::vector<std::string> out;
  for (const auto& f : Fields(set)) out.push_back(f.name);
  return out;
}

TEST(FieldSets, StoredGroupsFollowTheFileRules) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::vector<std::string>> sets;  // names of sets 1.. in id order
  };
  // In the first case the run of id 3 ends when id 4 starts, so the later "c" is ignored. In the
  // second, "z" repeats index 2 and loses to "b", and "a" moves ahead by its index. The third
  // keeps 372 bytes, one whole record and 100 bytes of the next, so only set 1 remains.
  const Case cases[] = {
      {"split run of id 3 keeps the first run",
       Bytes({Stored(3, 1, "a"), Stored(3, 2, "b"), Stored(4, 1, "x"), Stored(3, 3, "c")}),
       {{"a", "b"}, {"x"}}},
      {"fields follow the index, a repeated index keeps the first",
       Bytes({Stored(1, 2, "b"), Stored(1, 1, "a"), Stored(1, 2, "z")}),
       {{"a", "b"}}},
      {"record cut at the end is dropped", Bytes({Stored(1, 1, "a"), Stored(2, 1, "b")}).substr(0, 272 + 100),
       {{"a"}}},
  };
  for (const auto& c : cases) {
    const std::string dir = zarvet::test::MakeDir("db");
    ASSERT_TRUE(zarvet::test::WriteFile(dir + "/fieldSetList", c.bytes));
    CFieldSetList list(dir);
    std::vector<const CDBFieldSet*> sets;
    list.GetAllFieldSet(&sets);
    std::vector<std::vector<std::string>> names;
    for (auto* s : sets) names.push_back(Names(s));
    EXPECT_EQ(names, c.sets) << c.name;
  }
}

// 64 units without a terminator do not fit a 64-byte name: the reader stays inside the record,
// empties the name, logs it and keeps the field.
TEST(FieldSets, UnterminatedStoredNameIsEmptiedAndLogged) {
  const std::string dir = zarvet::test::MakeDir("db");
  auto r = Stored(1, 1, "");
  for (auto& u : r.name) u = u'q';
  // A valid type beside the bad name shows that only the name is emptied and the rest of the
  // record is still read.
  r.type[0] = u't';
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/fieldSetList", Bytes({r})));
  zarvet::test::LogRecorder log;
  CFieldSetList list(dir);
  const auto fields = Fields(list.GetFieldSet(1));
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].name, "");
  EXPECT_EQ(fields[0].type, "t");
  EXPECT_TRUE(log.Contains("CopyString() Failed."));
}

}  // namespace
