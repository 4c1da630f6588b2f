// The unit in which paper widths, lengths and printed areas are shown and stored: a measuring
// system (the unit then follows from what is measured and why) or one fixed unit.
#pragma once

#include <cstdint>
#include <string>

class CLengthAreaUnit {
 public:
  enum UNIT_TYPE : int32_t {
    UNIT_M = 103,
    UNIT_CM = 734,
    UNIT_MM = 546,
    UNIT_FT = 399,
    UNIT_INCH = 612,
    UNIT_M2 = 985,
    UNIT_FT2 = 169,
  };
  enum SYSTEM_TYPE : int32_t { SYSTEM_METER = 208, SYSTEM_YARD = 398, SYSTEM_NONE = 190 };
  enum PHYSICAL_CONTEXT : int32_t { PHYSICAL_WIDTH = 930, PHYSICAL_LENGTH = 843, PHYSICAL_AREA = 206 };
  enum USAGE_CONTEXT : int32_t { USAGE_UNIT_COST = 278, USAGE_RESULT = 568 };
  enum IDENTIFIER_CONTEXT : int32_t { IDENTIFIER_SETTING = 409, IDENTIFIER_UNIT = 935 };

  CLengthAreaUnit(UNIT_TYPE unit, PHYSICAL_CONTEXT context);
  // From a stored setting: "meter", "yard", or a unit identifier ("mm" when none matches).
  CLengthAreaUnit(const char* identifier, PHYSICAL_CONTEXT context);
  virtual ~CLengthAreaUnit() = default;
  CLengthAreaUnit(const CLengthAreaUnit&) = default;
  CLengthAreaUnit& operator=(const CLengthAreaUnit&) = default;

  // The localized text of GetUnitType(usage); empty when it has none.
  virtual std::string GetUnitString(USAGE_CONTEXT usage) const;
  virtual std::string GetIdentifier(IDENTIFIER_CONTEXT context) const;
  virtual SYSTEM_TYPE GetSystemType() const { return m_system; }
  virtual UNIT_TYPE GetUnitType(USAGE_CONTEXT usage) const;
  virtual void SetUnitType(UNIT_TYPE unit) { m_unit = unit; }
  virtual void SetSystemType(SYSTEM_TYPE system) { m_system = system; }

 private:
  UNIT_TYPE m_unit;
  SYSTEM_TYPE m_system;
  PHYSICAL_CONTEXT m_context;
};

// The localized text of a unit (the first table row with that code whose text loads); empty
// when there is none.
std::string GetLocalizedString(CLengthAreaUnit::UNIT_TYPE unit);
