/*
 * Turns a column description into numeric codes and uses them to rescale the column's values. The
 * constructor resolves the name, type and unit through the tables below, and NormalizeValue later
 * picks its conversion by the unit code, so the tables and the conversion steps must change
 * together.
 */
#include "Field.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "ActionLogWriter.h"

namespace {

struct FieldIdInfo {
  int id;
  const char* name;
};

constexpr FieldIdInfo FieldIdInfos[] = {
    {0, "job_account_item_id1"},     {1, "job_name"},
    {2, "job_complete_state"},       {3, "job_media_type_name"},
    {4, "job_data_size_name"},       {5, "job_used_area"},
    {6, "job_used_size_width"},      {7, "job_used_size_height"},
    {8, "job_owner"},                {9, "job_impressions_completed"},
    {10, "job_data_size_width"},     {11, "job_data_size_height"},
    {12, "job_time_at_processing"},  {28, "job_record_number"},
    {29, "job_time_at_completed"},   {30, "job_printquality"},
    {31, "job_used_ink_total"},      {33, "job_description"},
    {34, "job_printpurpose"},        {35, "job_inputbin_logical_name"},
    {36, "job_account_item_id2"},
};

// The position in each table is the code. IndexIn reports an unknown name as 3 or 9, one past the
// last entry.
constexpr const char* DataTypeInfos[] = {"", "uint", "string"};
constexpr const char* UnitInfos[] = {"", "m", "cm", "mm", "ft", "inch", "m2", "ft2", "ml"};
constexpr int kDataTypeUint = 1;

bool HasInkUsedPrefix(const char* name) {
  return name && strncasecmp(name, kInkUsedPrefix, kInkUsedPrefixLength) == 0;
}

template <size_t N>
int IndexIn(const char* const (&table)[N], const char* name, int absent) {
  if (!name) return absent;
  for (size_t i = 0; i < N; ++i)
    if (std::strcmp(table[i], name) == 0) return static_cast<int>(i);
  return absent;
}

}  // namespace

// Members are initialised in the order they are declared, so m_inkUsed must stay declared after
// m_fieldId and m_name, which it reads.
CField::CField(const tagIMPORT_FIELD_t& field)
    : m_fieldId(NameToFieldId(field.name)),
      m_name(field.name, strnlen(field.name, sizeof field.name)),
      m_dataType(NameToDataType(std::string(field.type, strnlen(field.type, sizeof field.type)).c_str())),
      m_unit(NameToUnit(std::string(field.unit, strnlen(field.unit, sizeof field.unit)).c_str())),
      m_factor(field.factor),
      m_meta(field.meta),
      m_inkUsed(HasInkUsedPrefix(m_name.c_str()) && m_fieldId != kFieldIdInkUsedTotal) {}

bool CField::IsInkUsedFieldName(const char* name) {
  return HasInkUsedPrefix(name) && NameToFieldId(name) != kFieldIdInkUsedTotal;
}

int CField::NameToFieldId(const char* name) {
  if (!name) {
    CORE_LOG_ERROR(0, "in_pName is NULL");
    return kFieldIdUnknown;
  }
  // The table comes before the prefix test, since "job_used_ink_total" also has the ink prefix and
  // must get 31, not 13.
  for (const auto& info : FieldIdInfos)
    if (std::strcmp(info.name, name) == 0) return info.id;
  return HasInkUsedPrefix(name) ? kFieldIdInkUsed : kFieldIdUnknown;
}

int CField::NameToDataType(const char* name) { return IndexIn(DataTypeInfos, name, 3); }
int CField::NameToUnit(const char* name) { return IndexIn(UnitInfos, name, 9); }

bool CField::IsInkUsedField() const { return m_inkUsed; }

// NormalizeValue relies on these limits: a factor of 0 would make it divide by zero, and unit 9
// would index past its steps.
bool CField::Rescales() const { return m_factor != 0 && m_dataType == kDataTypeUint && m_unit >= 1 && m_unit <= 8; }

void CField::NormalizeValue(std::string* text) const {
  if (!text || !Rescales()) return;
  uint64_t v = 0;
  // Only leading digits count. Text without them gives 0, which rescales to 0 and so stays as it
  // was.
  for (char ch : *text) {
    if (ch < '0' || ch > '9') break;
    v = v * 10 + static_cast<uint64_t>(ch - '0');
  }
  const uint64_t f = m_factor;
  struct Step {
    uint64_t multiplier, c, divisorFactor;
  };
  // Indexed by unit code; the result is v * multiplier * c / (factor * divisorFactor). For 850
  // inch with factor 100, d is 850 * 254 = 215900, g is 1000 and c / g is 1, giving 215900
  // micrometres.
  static constexpr Step steps[9] = {{0, 0, 0},       {1000, 1000, 1}, {10, 1000, 1},
                                    {1, 1000, 1},    {3048, 1000, 10}, {254, 1000, 10},
                                    {1, 10000, 1},   {9290304, 10000, 100000000}, {1, 1000, 1}};
  const Step& step = steps[m_unit];
  const uint64_t d = v * step.multiplier;
  const uint64_t g = f * step.divisorFactor;
  uint64_t result;
  if (g > step.c) {
    const uint64_t q = g / step.c;
    // Adding half the divisor rounds to nearest: 2 ft2 with factor 1 gives d = 18580608 and q =
    // 10000, hence 1858.
    result = (d + q / 2) / q;
  } else {
    result = d * (step.c / g);
  }
  if (result != v) *text = std::to_string(result);
}
