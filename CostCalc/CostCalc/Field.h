// One column of a job-log line as a field set describes it: its meaning (a field id), its data
// type and unit, and the rescaling of its numbers to the units pricing works in (micrometre,
// square centimetre, microlitre).
#pragma once

#include <cstdint>
#include <string>

#include "JobLogDBInterface.h"

using tagIMPORT_FIELD_t = tagJOBLOGDB_FIELD_t;

inline constexpr int kFieldIdUnknown = -1;
inline constexpr int kFieldIdInkUsed = 13;  // any per-colour ink column
inline constexpr int kFieldIdInkUsedTotal = 31;
inline constexpr char kInkUsedPrefix[] = "job_used_ink_";
inline constexpr size_t kInkUsedPrefixLength = 13;

class CField {
 public:
  explicit CField(const tagIMPORT_FIELD_t& field);

  static int NameToFieldId(const char* name);
  // A per-colour ink-amount column: the ink prefix, and not the ink total.
  static bool IsInkUsedFieldName(const char* name);
  // Exact lookups; 3 and 9 for a name outside the tables.
  static int NameToDataType(const char* name);
  static int NameToUnit(const char* name);

  // Rescales a numeric text in place; a value that does not change keeps its text as it was.
  void NormalizeValue(std::string* text) const;
  // Whether NormalizeValue can change a text of this field at all.
  bool Rescales() const;
  virtual bool IsInkUsedField() const;

  int GetFieldId() const { return m_fieldId; }
  const std::string& GetFieldName() const { return m_name; }
  int GetDataType() const { return m_dataType; }
  int GetUnit() const { return m_unit; }

 private:
  int m_fieldId;
  std::string m_name;
  int m_dataType;
  int m_unit;
  uint32_t m_factor;
  uint32_t m_meta;
  bool m_inkUsed;  // asked for every column of every line priced
};
