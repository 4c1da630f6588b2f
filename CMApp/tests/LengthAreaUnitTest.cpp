// Which unit a stored setting shows a value in, and what it stores back.
#include <gtest/gtest.h>

#include "AppTestTree.h"
#include "LengthAreaUnit.h"

namespace zarvet::test {
namespace {

using U = CLengthAreaUnit;

// One row of the table: a stored setting and a context go in, and the other fields are what the
// resulting object must answer. The unit is listed twice because unit cost and result may use
// different units for the same setting.
struct UnitCase {
  const char* identifier;
  U::PHYSICAL_CONTEXT context;
  U::UNIT_TYPE unitCost;  // GetUnitType(USAGE_UNIT_COST)
  U::UNIT_TYPE result;    // GetUnitType(USAGE_RESULT)
  U::SYSTEM_TYPE system;
  const char* stored;     // GetIdentifier(IDENTIFIER_SETTING)
};

// The words meter and yard name a system, and the context picks the unit. Length is where the
// usages part: meter gives m for a unit cost but mm for a result. A unit's own name gives that
// unit whatever the context, so ft2 stays ft2 even for a width, and has no system. Unknown, empty
// and null settings fall back to mm, and the match is case-sensitive, as "Meter" shows.
TEST(LengthAreaUnit, StoredSettingGivesTheUnitForEachContextAndUsage) {
  const UnitCase cases[] = {
      {"meter", U::PHYSICAL_LENGTH, U::UNIT_M, U::UNIT_MM, U::SYSTEM_METER, "meter"},
      {"yard", U::PHYSICAL_LENGTH, U::UNIT_FT, U::UNIT_INCH, U::SYSTEM_YARD, "yard"},
      {"meter", U::PHYSICAL_WIDTH, U::UNIT_MM, U::UNIT_MM, U::SYSTEM_METER, "meter"},
      {"yard", U::PHYSICAL_WIDTH, U::UNIT_INCH, U::UNIT_INCH, U::SYSTEM_YARD, "yard"},
      {"meter", U::PHYSICAL_AREA, U::UNIT_M2, U::UNIT_M2, U::SYSTEM_METER, "meter"},
      {"yard", U::PHYSICAL_AREA, U::UNIT_FT2, U::UNIT_FT2, U::SYSTEM_YARD, "yard"},
      {"inch", U::PHYSICAL_LENGTH, U::UNIT_INCH, U::UNIT_INCH, U::SYSTEM_NONE, "inch"},
      {"cm", U::PHYSICAL_AREA, U::UNIT_CM, U::UNIT_CM, U::SYSTEM_NONE, "cm"},
      {"ft2", U::PHYSICAL_WIDTH, U::UNIT_FT2, U::UNIT_FT2, U::SYSTEM_NONE, "ft2"},
      {"Meter", U::PHYSICAL_LENGTH, U::UNIT_MM, U::UNIT_MM, U::SYSTEM_NONE, "mm"},
      {"", U::PHYSICAL_LENGTH, U::UNIT_MM, U::UNIT_MM, U::SYSTEM_NONE, "mm"},
      {nullptr, U::PHYSICAL_AREA, U::UNIT_MM, U::UNIT_MM, U::SYSTEM_NONE, "mm"},
  };
  for (const UnitCase& c : cases) {
    // Building a std::string from a null pointer is undefined, so the null row needs a text of its
    // own here.
    SCOPED_TRACE(std::string(c.identifier ? c.identifier : "(null)") + " " + std::to_string(c.context));
    const U unit(c.identifier, c.context);
    EXPECT_EQ(unit.GetUnitType(U::USAGE_UNIT_COST), c.unitCost);
    EXPECT_EQ(unit.GetUnitType(U::USAGE_RESULT), c.result);
    EXPECT_EQ(unit.GetSystemType(), c.system);
    EXPECT_EQ(unit.GetIdentifier(U::IDENTIFIER_SETTING), c.stored);
  }
  // The codes other Parts pass and compare.
  EXPECT_EQ(U("meter", static_cast<U::PHYSICAL_CONTEXT>(843)).GetUnitType(static_cast<U::USAGE_CONTEXT>(278)), 103);
  // Raw numbers are cast instead of using the enumerators, so renumbering an enumerator fails here
  // although the table above would still pass.
  EXPECT_EQ(U("meter", static_cast<U::PHYSICAL_CONTEXT>(843)).GetUnitType(static_cast<U::USAGE_CONTEXT>(568)), 546);
  EXPECT_EQ(U("yard", static_cast<U::PHYSICAL_CONTEXT>(843)).GetUnitType(static_cast<U::USAGE_CONTEXT>(278)), 399);
  EXPECT_EQ(U("yard", static_cast<U::PHYSICAL_CONTEXT>(843)).GetUnitType(static_cast<U::USAGE_CONTEXT>(568)), 612);
  EXPECT_EQ(U(nullptr, U::PHYSICAL_LENGTH).GetSystemType(), 190);
}

// Clearing the system leaves cm, not the mm that an unknown setting falls back to. Setting another
// system afterwards does not touch the unit, so the unit identifier still reads cm.
TEST(LengthAreaUnit, UnitOfASystemIsForgottenOnceTheSystemIsCleared) {
  U unit("meter", U::PHYSICAL_LENGTH);
  unit.SetSystemType(U::SYSTEM_NONE);
  EXPECT_EQ(unit.GetUnitType(U::USAGE_UNIT_COST), U::UNIT_CM);
  EXPECT_EQ(unit.GetIdentifier(U::IDENTIFIER_SETTING), "cm");
  unit.SetSystemType(U::SYSTEM_YARD);
  EXPECT_EQ(unit.GetIdentifier(U::IDENTIFIER_UNIT), "cm");
}

TEST(LengthAreaUnit, UnitOutsideTheTableHasNoIdentifierAndNoText) {
  // The language is set before the tree is made, since the unit texts compared below are the
  // English ones.
  setenv("LANG", "en_US.UTF-8", 1);
  MakeAppTree("units", "");
  U unit(U::UNIT_MM, U::PHYSICAL_WIDTH);
  // The setter accepts a value outside the enumeration, and both lookups must then answer with an
  // empty text.
  unit.SetUnitType(static_cast<U::UNIT_TYPE>(7));
  EXPECT_EQ(unit.GetIdentifier(U::IDENTIFIER_UNIT), "");
  EXPECT_EQ(unit.GetUnitString(U::USAGE_RESULT), "");
  EXPECT_EQ(U("yard", U::PHYSICAL_LENGTH).GetUnitString(U::USAGE_RESULT), "in");
  EXPECT_EQ(U("meter", U::PHYSICAL_AREA).GetUnitString(U::USAGE_RESULT), "sq m");
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
