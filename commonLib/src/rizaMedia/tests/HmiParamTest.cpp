/*
 * Checks the tables that translate between comma-separated keywords and 16-bit flags, in both
 * directions. The tests reach each table through the CHmiParam base, so one loop can run over
 * different tables. Flags to text yields sorted keywords or "all"; text to flags combines the
 * values of known keywords and counts the matches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CHmiParam.h"

namespace {

struct NamedTable {
  const char* name;
  std::shared_ptr<CHmiParam> table;
};

// The label is used in failure messages, since the base pointer alone does not tell which table
// failed.
std::vector<NamedTable> AllTables() {
  return {{"colour mode", std::make_shared<CPrintColorModeParam>()},
          {"borderless", std::make_shared<CBorderlessPrintParam>()},
          {"purpose", std::make_shared<CPrintPurposeParam>()},
          {"resolution", std::make_shared<CResolutionParam>()},
          {"black ink", std::make_shared<CBlackInkParam>()},
          {"quality", std::make_shared<CPrintQualityParam>()},
          {"locale", std::make_shared<CLocaleParam>()},
          {"clear coat", std::make_shared<CClearCoat>()}};
}

std::string Text(const CHmiParam& table, uint16_t flags) {
  // Starts with a marker text, so an expected empty result proves that the call cleared the
  // string.
  std::string text = "unchanged";
  EXPECT_TRUE(table.ConvertIntToString(flags, text));
  return text;
}

TEST(HmiParam, FlagsGiveKeywordsInByteOrderWithoutTheAllRow) {
  // Byte order puts "1200" before "300", because 1 sorts before 3. In the clear coat table 0x4 is
  // the value of the "all" row, so 0x7 lists just the other two and 0x4 alone gives an empty text.
  struct Case {
    std::shared_ptr<CHmiParam> table;
    uint16_t flags;
    const char* text;
  } cases[] = {
      {std::make_shared<CResolutionParam>(), 0x7, "1200,300,600"},
      {std::make_shared<CClearCoat>(), 0x7, "auto,none"},
      {std::make_shared<CClearCoat>(), 0x4, ""},
      {std::make_shared<CPrintPurposeParam>(), 0x7, "cad,photo,proof"},
      {std::make_shared<CLocaleParam>(), 0xF, "EU,JA,US,WW"},
      {std::make_shared<CBorderlessPrintParam>(), 0x3, "OFF,ON"},
      {std::make_shared<CPrintColorModeParam>(), 0x2, "monochrome"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(*c.table, c.flags), c.text) << c.flags;
}

TEST(HmiParam, AllFlagsGiveAllAndNoFlagsNothingInEveryTable) {
  for (const NamedTable& t : AllTables()) {
    EXPECT_EQ(Text(*t.table, 0xFFFF), "all") << t.name;
    EXPECT_EQ(Text(*t.table, 0), "") << t.name << ": a zero-valued row must never be produced";
  }
}

TEST(HmiParam, KeywordsMatchExactlyAndOnlyKnownOnesCount) {
  // A blank after a comma belongs to the keyword, so " monochrome" is unknown. "PBk" is known but
  // has the value 0: it is counted and adds no flag. A repeated keyword counts twice, as "1,1"
  // shows.
  struct Case {
    std::shared_ptr<CHmiParam> table;
    const char* text;
    uint16_t flags;
    uint32_t count;
  } cases[] = {
      {std::make_shared<CPrintColorModeParam>(), "color, monochrome", 0x1, 1},
      {std::make_shared<CPrintColorModeParam>(), "Color", 0, 0},
      {std::make_shared<CPrintColorModeParam>(), "color,all", 0xFFFF, 2},
      {std::make_shared<CBorderlessPrintParam>(), "on", 0, 0},
      {std::make_shared<CResolutionParam>(), "600", 0x2, 1},
      {std::make_shared<CClearCoat>(), "all", 0x4, 1},
      {std::make_shared<CBlackInkParam>(), "PBk", 0, 1},
      {std::make_shared<CPrintQualityParam>(), "1,1", 0x1, 2},
      {std::make_shared<CPrintQualityParam>(), "", 0, 0},
      {std::make_shared<CPrintQualityParam>(), "1,9", 0x1, 1},
  };
  for (const Case& c : cases) {
    // Junk start values, so the zeros expected for unknown or empty text must have been written by
    // the call.
    uint16_t flags = 0xABCD;
    uint32_t count = 99;
    EXPECT_TRUE(c.table->ConvertStringToInt(c.text, flags, &count));
    EXPECT_EQ(flags, c.flags) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
  }
  uint16_t flags = 0;
  EXPECT_TRUE(CPrintPurposeParam().ConvertStringToInt("cad", flags, nullptr)) << "a null count is allowed";
  EXPECT_EQ(flags, 0x4);
}

}  // namespace
