// The store of distinct field sets, file "fieldSetList": each set once, under an id that every
// stored record carries.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CDBFieldSet.h"
#include "CDBSingleFileStore.h"
#include "JobLogDBInterface.h"

// One field of one set as stored in "fieldSetList"; texts are UTF-16LE, zero-terminated.
struct tagDBFILE_FIELDSET_t {
  uint32_t fieldSetId;
  uint32_t index;  // 1 for the first column
  char16_t name[64];
  char16_t type[32];
  char16_t unit[32];
  uint32_t factor;
  uint32_t meta;
};
static_assert(sizeof(tagDBFILE_FIELDSET_t) == 272);
static_assert(offsetof(tagDBFILE_FIELDSET_t, index) == 4);
static_assert(offsetof(tagDBFILE_FIELDSET_t, name) == 8);
static_assert(offsetof(tagDBFILE_FIELDSET_t, type) == 136);
static_assert(offsetof(tagDBFILE_FIELDSET_t, unit) == 200);
static_assert(offsetof(tagDBFILE_FIELDSET_t, factor) == 264);
static_assert(offsetof(tagDBFILE_FIELDSET_t, meta) == 268);
// The record is read and written as it lies in memory.
static_assert(std::endian::native == std::endian::little);

class CFieldSetList : public CDBSingleFileStore {
 public:
  static constexpr const char* kFileName = "fieldSetList";

  // Reads the file; a missing file gives an empty store.
  explicit CFieldSetList(const std::string& folder);
  CFieldSetList(const CFieldSetList&) = delete;
  CFieldSetList& operator=(const CFieldSetList&) = delete;

  // The id of the record's field set, registering it when new; 0 when the record is null, has no
  // entries or cannot be stored (a text that does not fit its stored field, no free id).
  uint32_t GetFieldSetId(const tagJOBLOGDB_FIELDSET_t* record);
  // The set, or null for 0 or an unknown id; the store keeps it.
  const CDBFieldSet* GetFieldSet(uint32_t id) const;
  // Appends every set in ascending id order; the store keeps them.
  void GetAllFieldSet(std::vector<const CDBFieldSet*>* sets) const;
  // Builds one set from one group of stored records (by field index) and stores it under the
  // group's id; an id already present keeps its first set.
  void AddFieldSets(const std::map<uint32_t, tagDBFILE_FIELDSET_t>& group);

  // One field as a stored record; false (logged) when a text does not fit.
  static bool ToStoredRecord(uint32_t setId, uint32_t index, const CDBField& field, tagDBFILE_FIELDSET_t* record);
  static void FromStoredRecord(const tagDBFILE_FIELDSET_t& stored, tagJOBLOGDB_FIELD_t* field);

  int ReadFieldSetList();
  int WriteFieldSetList() const { return WriteNow(); }

 protected:
  bool Serialize(std::string* bytes) const override;

 private:
  std::map<uint32_t, std::unique_ptr<CDBFieldSet>> m_sets;
};
