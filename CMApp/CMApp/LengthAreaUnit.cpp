/*
 * Resolves which unit a measured quantity is shown in and which identifier it is stored under.
 * With a measuring system set, the unit is derived on each request from context and usage;
 * otherwise the fixed unit applies. One table links unit codes to resource ids and stored
 * identifiers, and serves lookups in both directions.
 */
#include "LengthAreaUnit.h"

#include <cstring>

#include "CString.h"

namespace {

struct UnitRow {
  int32_t code;
  const char* textId;
  const char* identifier;
};

constexpr UnitRow kUnits[] = {
    {CLengthAreaUnit::UNIT_M, "IDS_CM165", "m"},       {CLengthAreaUnit::UNIT_CM, "IDS_CM166", "cm"},
    {CLengthAreaUnit::UNIT_MM, "IDS_CM167", "mm"},     {CLengthAreaUnit::UNIT_FT, "IDS_CM168", "ft"},
    {CLengthAreaUnit::UNIT_INCH, "IDS_CM169", "inch"}, {CLengthAreaUnit::UNIT_M2, "IDS_CM170", "m2"},
    {CLengthAreaUnit::UNIT_FT2, "IDS_CM171", "ft2"},
};

}  // namespace

CLengthAreaUnit::CLengthAreaUnit(UNIT_TYPE unit, PHYSICAL_CONTEXT context)
    : m_unit(unit), m_system(SYSTEM_NONE), m_context(context) {}

CLengthAreaUnit::CLengthAreaUnit(const char* identifier, PHYSICAL_CONTEXT context)
    : m_unit(UNIT_MM), m_system(SYSTEM_NONE), m_context(context) {
  if (!identifier) return;
  const bool yard = std::strcmp(identifier, "yard") == 0;
  if (yard || std::strcmp(identifier, "meter") == 0) {
    m_system = yard ? SYSTEM_YARD : SYSTEM_METER;
    // While a system is set, GetUnitType ignores this fixed unit; GetIdentifier still reads it
    // when asked for IDENTIFIER_UNIT.
    m_unit = context == PHYSICAL_LENGTH || context == PHYSICAL_WIDTH ? UNIT_CM : UNIT_M2;
    return;
  }
  for (const UnitRow& row : kUnits) {
    if (std::strcmp(identifier, row.identifier) == 0) {
      m_unit = static_cast<UNIT_TYPE>(row.code);
      return;
    }
  }
}

CLengthAreaUnit::UNIT_TYPE CLengthAreaUnit::GetUnitType(USAGE_CONTEXT usage) const {
  if (m_system != SYSTEM_METER && m_system != SYSTEM_YARD) return m_unit;
  const bool metric = m_system == SYSTEM_METER;
  if (m_context == PHYSICAL_AREA) return metric ? UNIT_M2 : UNIT_FT2;
  // Widths stay in the small unit for every usage. A length in SYSTEM_YARD gives UNIT_FT for
  // USAGE_UNIT_COST but UNIT_INCH for USAGE_RESULT.
  if (m_context == PHYSICAL_WIDTH || usage != USAGE_UNIT_COST) return metric ? UNIT_MM : UNIT_INCH;
  return metric ? UNIT_M : UNIT_FT;
}

std::string CLengthAreaUnit::GetUnitString(USAGE_CONTEXT usage) const { return GetLocalizedString(GetUnitType(usage)); }

std::string CLengthAreaUnit::GetIdentifier(IDENTIFIER_CONTEXT context) const {
  if (context == IDENTIFIER_SETTING && m_system == SYSTEM_YARD) return "yard";
  if (context == IDENTIFIER_SETTING && m_system == SYSTEM_METER) return "meter";
  // Reached for a fixed unit, and for a system when the identifier of the unit itself is wanted.
  for (const UnitRow& row : kUnits)
    if (row.code == m_unit) return row.identifier;
  return {};
}

std::string GetLocalizedString(CLengthAreaUnit::UNIT_TYPE unit) {
  for (const UnitRow& row : kUnits) {
    if (row.code != unit) continue;
    CString text;
    if (text.LoadString(row.textId)) return text.str();
  }
  return {};
}
