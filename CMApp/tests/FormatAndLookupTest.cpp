// Display forms of the core's amounts, the paper-size and ink lookups, and the limits of unit-cost
// inputs, with the separators and units taken from the fake core's settings.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <set>
#include <string>

#include "AppTestTree.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "TypedefList.h"

namespace zarvet::test {
namespace {

using U = CLengthAreaUnit;

// Fixture that reaches the cost manager through the singleton and steers it by the texts of the
// fake core. The marks start as "," for decimals and "." for groups, and a test may replace them
// at any point, as the manager picks up the new texts on its next call. Paper units and the
// currency are set the same way by the tests that need them. Amounts go in as plain digit strings
// in thousandths and come out with a point, and GetDelimitCString then puts in the configured
// marks. Lookups is an alias of this class, so its tests start with the same marks.
class Formatting : public AppTree {
 protected:
  void SetUp() override {
    AppTree::SetUp();
    fake_.Text("CC_GetDecimalpointMarkIF", ",");
    fake_.Text("CC_GetSeparatorIF", ".");
    manager_ = CCostCalculateManager::getInstance();
    // A fatal failure in SetUp keeps the test body from running, so the bodies use the pointer
    // without checking it again.
    ASSERT_NE(manager_, nullptr);
  }

  // Every formatting case of the display, against its expected text.
  void ExpectTheDisplayTable() {
    // The length tests turn on the unit system and the usage: 210000 is 210 mm, which reads
    // 210.000 as a result and 0.210 (metres) as a unit cost under "meter", and 8.268 (inches)
    // under "yard". A unit of the wrong dimension, or an input that already has a fraction such as
    // 2.5, leaves the text as it was.
    const U metricLength("meter", U::PHYSICAL_LENGTH), yardLength("yard", U::PHYSICAL_LENGTH);
    const U squareMetres(U::UNIT_M2, U::PHYSICAL_AREA), squareFeet(U::UNIT_FT2, U::PHYSICAL_AREA);
    const U areaAsLength(U::UNIT_M2, U::PHYSICAL_LENGTH);
    // The rows are computed while this array is initialised, so the marks must be set before the
    // method is called. CalcViewCost gives a point even though the configured mark is a comma;
    // with true it skips the scaling and only pads, so "5" becomes "0005", wide enough for one
    // whole digit and three decimals. In GetDelimitCString the flags switch decimals and grouping,
    // and the last number counts the decimals: 1234567 with 3 is cut into 1234 and 567, then
    // grouped to 1.234,567. That count has no effect when decimals are off.
    const struct {
      std::string shown, expected;
    } cases[] = {
        {manager_->CalcViewCost("1234567", false).str(), "1234.567"},
        {manager_->CalcViewCost("5", false).str(), "0.005"},
        {manager_->CalcViewCost("12", false).str(), "0.012"},
        {manager_->CalcViewCost("0012345", false).str(), "0012.345"},
        {manager_->CalcViewCost("-150", false).str(), "-150"},
        {manager_->CalcViewCost("", true).str(), ""},
        {manager_->CalcViewCost("5", true).str(), "0005"},
        {manager_->GetDelimitCString(manager_->CalcViewCost("0", true), true, true, 3).str(), "0,000"},
        {manager_->GetDelimitCString("1234567", true, true, 3).str(), "1.234,567"},
        {manager_->GetDelimitCString("5", true, true, 3).str(), "0,005"},
        {manager_->GetDelimitCString("123", true, true, 3).str(), "0,123"},
        {manager_->GetDelimitCString("1000", true, false, 3).str(), "1,000"},
        {manager_->GetDelimitCString("1234567", false, true, 2).str(), "1.234.567"},
        {manager_->GetDelimitCString("12", true, true, 0).str(), "12,"},
        {manager_->GetDelimitCString("-123456", false, true, 0).str(), "-.123.456"},
        {manager_->CalcViewUnitLength("210000", metricLength, U::USAGE_RESULT, false).str(), "210.000"},
        {manager_->CalcViewUnitLength("210000", metricLength, U::USAGE_UNIT_COST, false).str(), "0.210"},
        {manager_->CalcViewUnitLength("210000", yardLength, U::USAGE_RESULT, false).str(), "8.268"},
        {manager_->CalcViewUnitLength("210000", metricLength, U::USAGE_RESULT, true).str(), "210000"},
        {manager_->CalcViewUnitLength("210000", areaAsLength, U::USAGE_RESULT, false).str(), "210000"},
        {manager_->CalcViewUnitLength("2.5", metricLength, U::USAGE_RESULT, false).str(), "2.5"},
        {manager_->CalcViewUnitArea("12345", squareMetres, false).str(), "1.234"},
        {manager_->CalcViewUnitArea("12345", squareFeet, false).str(), "13.288"},
        {manager_->CalcViewUnitArea("12345", metricLength, false).str(), "12345"},
        {manager_->CalcViewInk("1500", true).str(), "1500"},
        {manager_->CalcViewInk("1", false).str(), "0.001"},
        {manager_->GetDelimitCString(manager_->CalcViewInk("1234567", true), true, true, 3).str(), "1.234,567"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the printed case number counts from
    // zero.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].shown, cases[i].expected) << "case " << i;
  }

  CCostCalculateManager* manager_ = nullptr;
};

TEST_F(Formatting, AmountsScaleToTheUnitAndTakeTheConfiguredMarks) { ExpectTheDisplayTable(); }

TEST_F(Formatting, AGermanProcessLocaleChangesNoDisplayedNumber) {
  // setlocale with an empty name takes its locale from the environment, so the variable has to be
  // set first.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  const char* locale = std::setlocale(LC_ALL, "");
  // A null result means the locale could not be set. The decimal mark is checked as well, so the
  // German expectations run only when the C library really writes a comma.
  const bool german = locale && std::string(std::localeconv()->decimal_point) == ",";
  if (german) {
    // A point with no grouping is tried first, because a comma slipping in from the process locale
    // would show here, while under the German marks it would look right.
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", "non");
    EXPECT_EQ(manager_->GetDelimitCString("1234567", true, true, 3).str(), "1234.567");
    fake_.Text("CC_GetDecimalpointMarkIF", ",");
    fake_.Text("CC_GetSeparatorIF", ".");
    ExpectTheDisplayTable();
    // The values differ only in the third decimal. Parsing that stopped at the decimal mark would
    // read 1234 on both sides and return 0.
    EXPECT_EQ(manager_->CompareFloatValue("1.234,567", "1.234,568"), -1);
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are all EXPECT, which do not return early, so this line is reached even after a
  // failure.
  std::setlocale(LC_ALL, "C");
  unsetenv("LC_ALL");
  // GTEST_SKIP returns from the test, so it has to come after the clean-up.
  if (!german) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
}

TEST_F(Formatting, SeparatorSettingsSpaceAndNoneAreSpelledOut) {
  // "sp" stands for a space and "non" for no grouping, while another text such as the apostrophe
  // is inserted as it is.
  fake_.Text("CC_GetDecimalpointMarkIF", ".");
  fake_.Text("CC_GetSeparatorIF", "sp");
  EXPECT_EQ(manager_->GetDelimitCString("1234567", true, true, 3).str(), "1 234.567");
  fake_.Text("CC_GetSeparatorIF", "non");
  EXPECT_EQ(manager_->GetDelimitCString("1234567", true, true, 3).str(), "1234.567");
  fake_.Text("CC_GetSeparatorIF", "'");
  EXPECT_EQ(manager_->GetDelimitCString("1234567", false, true, 0).str(), "1'234'567");
}

TEST_F(Formatting, ShownNumbersCompareAsDoublesAfterTheirSeparatorsGo) {
  // The result is 1, 0 or -1 for greater, equal or less. Compared as text, "1.234,567" would sort
  // before "999,999"; as numbers, 1234.567 is the greater.
  EXPECT_EQ(manager_->CompareFloatValue("1.234,567", "999,999"), 1);
  EXPECT_EQ(manager_->CompareFloatValue("0,005", "0,005"), 0);
  // Spaces and apostrophes are dropped too, although the configured separator is a point.
  EXPECT_EQ(manager_->CompareFloatValue("1 000,000", "2'000,000"), -1);
  // Above seven digits single precision would call these equal.
  EXPECT_EQ(manager_->CompareFloatValue("12.345.678,901", "12.345.678,902"), -1);
  EXPECT_EQ(manager_->CompareFloatValue("nan", "1"), -1);

  // An empty text counts as zero, and so does a zero written with either decimal mark, whichever
  // one is configured.
  EXPECT_TRUE(manager_->CheckZero(""));
  EXPECT_TRUE(manager_->CheckZero("0,000"));
  EXPECT_TRUE(manager_->CheckZero("0.000"));
  EXPECT_FALSE(manager_->CheckZero("0,001"));
  // Matches do not overlap: "aaaa" holds "aa" twice, not three times. An empty pattern counts as
  // 0.
  EXPECT_EQ(manager_->GetAppearNum("aaaa", "aa"), 2);
  EXPECT_EQ(manager_->GetAppearNum("a.b.c", "."), 2);
  EXPECT_EQ(manager_->GetAppearNum("abc", ""), 0);
}

TEST_F(Formatting, PaperAndInkNamesComeFromTheirTablesOrStayTheId) {
  // Identifiers match by exact case. An unknown size gives an empty name, unlike an unknown ink,
  // which gives back its own code.
  EXPECT_EQ(CCostCalculateManager::GetPaperSizeNameFromID("iso_a4_210x297mm").str(), "A4");
  EXPECT_EQ(CCostCalculateManager::GetPaperSizeNameFromID("ISO_A4_210x297mm").str(), "");
  EXPECT_EQ(CCostCalculateManager::GetPaperSizeNameFromID("roll_x").str(), "");
  // Starts as true so that the known ink proves the flag is written on success too. The argument
  // may be left out, as the last call does.
  bool notFound = true;
  EXPECT_EQ(CCostCalculateManager::GetInkName("B", &notFound).str(), "Blue");
  EXPECT_FALSE(notFound);
  EXPECT_EQ(CCostCalculateManager::GetInkName("b", &notFound).str(), "b");
  EXPECT_TRUE(notFound);
  EXPECT_EQ(CCostCalculateManager::GetInkName("XX").str(), "XX");
}

// A size or ink without a text of the shipped table shows as its identifier, and two sizes of one
// name cannot be told apart when a chosen name is read back.
TEST_F(Formatting, EveryPaperSizeAndInkOfTheTablesHasItsOwnShippedEnglishName) {
  // Puts the shipped string table into the test's tree, so that the names below are the ones users
  // see.
  ASSERT_TRUE(WriteFile(contents_ + "/Resources/en.lproj/Localizable.strings",
                        ReadFile(ZARVET_STAGE_CONTENTS "/Resources/en.lproj/Localizable.strings")));
  for (const PAPER_NAME_ID& row : PaperNameIdList) {
    const CString name = CCostCalculateManager::GetPaperSizeNameFromID(row.mediaName);
    EXPECT_FALSE(name.IsEmpty()) << row.resourceId << " has no text";
    // Reading the name back must lead to the same row. If two sizes shared a text, at least one of
    // them would come back with the other's identifier.
    EXPECT_EQ(CCostCalculateManager::GetPaperSizeIDFromName(name).str(), row.mediaName)
        << row.resourceId << " shares its text \"" << name.str() << "\"";
    EXPECT_EQ(CCostCalculateManager::GetPaperSizeShownName(row.mediaName).str(), name.str());
  }
  std::set<std::string> inkNames;
  for (const INK_NAME_ID& row : InkNameIdList) {
    const std::string name = CCostCalculateManager::GetInkName(row.inkCode).str();
    // GetInkName falls back to the code, so a name equal to the code is taken as a missing text.
    // An ink whose real name equals its code would fail here as well.
    EXPECT_NE(name, row.inkCode) << row.resourceId << " has no text";
    EXPECT_TRUE(inkNames.insert(name).second) << row.resourceId << " shares its text \"" << name << "\"";
  }
}

// ---- paper sizes and limits ---------------------------------------------------------------------

using Lookups = Formatting;

TEST_F(Lookups, PaperLimitsFollowTheConfiguredUnits) {
  // The limits are 10 to 1524 mm for the width and 10 mm to 1000 m for the length, in the
  // configured units. In inches and feet the expected minimum is rounded up and the maximum down
  // to three decimals: 10 mm is 0.3937 in and becomes 0.394, 1000 m is 3280.8399 ft and becomes
  // 3280.839. The last row shows that width and length take their units separately.
  struct {
    const char *width, *length;
    double maxWidth, minWidth, maxLength, minLength;
  } const cases[] = {
      {"mm", "mm", 1524, 10, 1000000, 10},
      {"inch", "inch", 60, 0.394, 39370.078, 0.394},
      {"ft", "ft", 5, 0.033, 3280.839, 0.033},
      {"cm", "m", 152.4, 1, 1000, 0.01},
  };
  for (const auto& c : cases) {
    fake_.Text("CC_GetPaperWidthIF", c.width);
    fake_.Text("CC_GetPaperLengthIF", c.length);
    double v[4] = {};
    EXPECT_TRUE(CCostCalculateManager::GetPaperMaxMinSizeFromNowSetting(&v[0], &v[1], &v[2], &v[3]));
    EXPECT_DOUBLE_EQ(v[0], c.maxWidth) << c.width;
    EXPECT_DOUBLE_EQ(v[1], c.minWidth) << c.width;
    EXPECT_DOUBLE_EQ(v[2], c.maxLength) << c.length;
    EXPECT_DOUBLE_EQ(v[3], c.minLength) << c.length;
  }
  // Each output may be null, and the call still succeeds.
  EXPECT_TRUE(CCostCalculateManager::GetPaperMaxMinSizeFromNowSetting(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(Lookups, TypedPaperSizesAreCheckedAgainstTheirLimit) {
  using M = CCostCalculateManager;
  fake_.Text("CC_GetPaperWidthIF", "mm");
  fake_.Text("CC_GetPaperLengthIF", "m");
  // Both bounds are inclusive, and a step of 0.001 beyond them is refused. The length is typed in
  // metres here, so its minimum of 10 mm is 0.010. The number 1234567890 is refused as a width but
  // accepted under the price index.
  struct {
    const char* text;
    M::LIMIT_INDEX index;
    bool accepted;
  } const cases[] = {
      {"1524", LIMIT_PAPER_WIDTH, true},        {"1524.001", LIMIT_PAPER_WIDTH, false},
      {"9.999", LIMIT_PAPER_WIDTH, false},      {"10", LIMIT_PAPER_WIDTH, true},
      {"1234567890", LIMIT_PAPER_WIDTH, false}, {"-20", LIMIT_PAPER_WIDTH, false},
      {"0.010", LIMIT_PAPER_LENGTH, true},      {"0.009", LIMIT_PAPER_LENGTH, false},
      {"1000", LIMIT_PAPER_LENGTH, true},       {"1000.001", LIMIT_PAPER_LENGTH, false},
      {"1234567890", LIMIT_PAPER_PRICE, true},
  };
  for (const auto& c : cases) EXPECT_EQ(M::CheckInputPaperLimit(c.text, c.index), c.accepted) << c.text;
  // The same index now checks against inches, since the unit is looked up on each call.
  fake_.Text("CC_GetPaperWidthIF", "inch");
  EXPECT_TRUE(M::CheckInputPaperLimit("0.394", LIMIT_PAPER_WIDTH));
  EXPECT_FALSE(M::CheckInputPaperLimit("0.393", LIMIT_PAPER_WIDTH));
  EXPECT_TRUE(M::CheckInputPaperLimit("60", LIMIT_PAPER_WIDTH));
  EXPECT_FALSE(M::CheckInputPaperLimit("60.001", LIMIT_PAPER_WIDTH));

  // The second argument is a limit index, not a power of ten. For index 3 the point moves three
  // places within the text: the fraction gets three zeros appended and gives its first three
  // digits to the whole part, so "1.5" becomes 1 + 500 . 0 and "0.0005" becomes 0 + 000 . 5000.
  // Leading and trailing zeros stay. An index without scaling returns the text unchanged.
  EXPECT_EQ(M::GetStringFactoredValue("1.5", 3).str(), "1500.0");
  EXPECT_EQ(M::GetStringFactoredValue("12", 3).str(), "12000");
  EXPECT_EQ(M::GetStringFactoredValue("0.0005", 3).str(), "0000.5000");
  EXPECT_EQ(M::GetStringFactoredValue("1.5", LIMIT_PAPER_COUNT).str(), "1.5");
  EXPECT_EQ(M::GetMagnifyFactor(LIMIT_INK_COST), 1000);
  EXPECT_EQ(M::GetMagnifyFactor(LIMIT_INK_CAPACITY), 1);
  EXPECT_EQ(M::GetMagnifyFormat(LIMIT_PAPER_WIDTH).str(), "%.3f");
  EXPECT_EQ(M::GetMagnifyFormat(LIMIT_OTHER_NAME).str(), "%.0f");
}

TEST_F(Lookups, PaperSizesComeInThousandthsOfTheUnit) {
  fake_.Text("CC_GetPaperWidthIF", "mm");
  fake_.Text("CC_GetPaperLengthIF", "mm");
  double width = -1, height = -1;
  // A null unit means the configured one, here mm: 8.5 in is 215.9 mm, thus 215900.
  ASSERT_TRUE(manager_->GetPaperSizeFromID("na_letter_8.5x11in", &width, &height, U::USAGE_UNIT_COST, nullptr));
  EXPECT_EQ(width, 215900);
  EXPECT_EQ(height, 279400);
  const U inch(U::UNIT_INCH, U::PHYSICAL_WIDTH), feet(U::UNIT_FT, U::PHYSICAL_WIDTH), cm(U::UNIT_CM, U::PHYSICAL_WIDTH);
  ASSERT_TRUE(manager_->GetPaperSizeFromID("na_letter_8.5x11in", &width, &height, U::USAGE_UNIT_COST, &inch));
  EXPECT_EQ(width, 8500);
  EXPECT_EQ(height, 11000);
  ASSERT_TRUE(manager_->GetPaperSizeFromID("na_letter_8.5x11in", &width, &height, U::USAGE_UNIT_COST, &feet));
  // The size in feet is not rounded: 8500 / 12 is 708.33..., hence the comparison with a
  // tolerance.
  EXPECT_DOUBLE_EQ(width, 8500 / 12.0);
  ASSERT_TRUE(manager_->GetPaperSizeFromID("na_letter_8.5x11in", &width, &height, U::USAGE_UNIT_COST, &cm));
  EXPECT_EQ(width, 21590);
  // A roll in the meter system: widths stay millimetres, and a roll has no height.
  const int roll = [] {
    for (int i = 0; i < kPaperNameIdCount; ++i)
      if (PaperNameIdList[i].paperKind == PAPER_COST_PAPER_ROLL) return i;
    return -1;
  }();
  // Without a roll in the table the index would be -1, so the test must stop before it is used
  // below.
  ASSERT_GE(roll, 0);
  const U meter("meter", U::PHYSICAL_WIDTH);
  ASSERT_TRUE(manager_->GetPaperSizeFromID(PaperNameIdList[roll].mediaName, &width, &height, U::USAGE_UNIT_COST, &meter));
  EXPECT_EQ(width, PaperNameIdList[roll].widthMetric);
  EXPECT_EQ(height, 0);
  EXPECT_TRUE(CCostCalculateManager::GetPaperElementIsRoll(PaperNameIdList[roll].mediaName));
  EXPECT_FALSE(CCostCalculateManager::GetPaperElementIsCut(PaperNameIdList[roll].mediaName));

  // An empty or unknown identifier and a null output each make the call return false.
  EXPECT_FALSE(manager_->GetPaperSizeFromID("", &width, &height, U::USAGE_UNIT_COST, nullptr));
  EXPECT_FALSE(manager_->GetPaperSizeFromID("not_a_size", &width, &height, U::USAGE_UNIT_COST, nullptr));
  EXPECT_FALSE(manager_->GetPaperSizeFromID("na_letter_8.5x11in", nullptr, &height, U::USAGE_UNIT_COST, nullptr));

  EXPECT_EQ(CCostCalculateManager::GetPaperSizeIDFromName("A4").str(), "iso_a4_210x297mm");
  EXPECT_EQ(CCostCalculateManager::GetPaperSizeIDFromName("a4").str(), "");
  EXPECT_TRUE(CCostCalculateManager::GetPaperElementIsCutFromName("Letter"));
  CString w, l;
  ASSERT_TRUE(manager_->GetPaperSizeFromName("Letter", &w, &l));
  // The size by name comes as text with a point although the comma is configured, so it still
  // needs GetDelimitCString before it is displayed.
  EXPECT_EQ(w.str(), "215.900");
  EXPECT_EQ(l.str(), "279.400");
  EXPECT_FALSE(manager_->GetPaperSizeFromName("Nope", &w, &l));
}

TEST_F(Lookups, InksMapToIconsAndUnknownInksToTheLastIcon) {
  EXPECT_EQ(manager_->GetIconKindFromInkId("B"), 10);
  EXPECT_STREQ(manager_->GetInkIconID(10), "Cost_Ink_BL_N");
  // An unknown ink, including a known code in the wrong case, gets 13. That equals the ink count,
  // one past the last valid index, so GetInkIconID returns null for it and callers must expect
  // that.
  EXPECT_EQ(manager_->GetIconKindFromInkId("b"), 13);
  EXPECT_EQ(manager_->GetInkIconID(13), nullptr);
  EXPECT_EQ(manager_->GetIconKindFromInkId("MBK"), 0);
  EXPECT_EQ(CCostCalculateManager::GetInkCount(), 13);
  EXPECT_EQ(manager_->GetInkTabIndexToLimitIndex(3), LIMIT_INK_COST);
  EXPECT_EQ(manager_->GetInkTabIndexToLimitIndex(0), LIMIT_INK_CAPACITY);
  EXPECT_EQ(manager_->GetPaperTabIndexToLimitIndex(4), LIMIT_PAPER_COUNT);
  // A tab index without a limit of its own maps to 0.
  EXPECT_EQ(manager_->GetPaperTabIndexToLimitIndex(6), 0);
  EXPECT_EQ(manager_->GetOtherTabIndexToLimitIndex(2), LIMIT_OTHER_PRICE);
  EXPECT_EQ(manager_->GetOtherTabIndexToLimitIndex(1), 0);
}

TEST_F(Lookups, LimitMessagesNameTheFieldAndItsDelimitedBounds) {
  fake_.Text("CC_GetCurrencyIF", "EUR");
  fake_.Text("CC_GetPaperWidthIF", "inch");
  // The bounds pass through the configured marks and units: 0,394 and 60,000 are the inch limits
  // of the width, written with a comma.
  struct {
    int index;
    const char *item, *minimum, *maximum;
  } const cases[] = {
      {0, "Tank size (ml)", "1", "10.000"},
      {1, "Price (EUR)", "0", "9.999.999,999"},
      {2, "Paper width (in)", "0,394", "60,000"},
      {4, "Sheets per unit", "1", "10.000"},
      {6, "Item", "1", "128"},
      {8, "", "", ""},
  };
  for (const auto& c : cases) {
    // The outputs start as "x" so that the row with index 8 proves they are cleared, not left
    // alone.
    CString item = "x", minimum = "x", maximum = "x";
    CCostCalculateManager::GetLimitedDatas(c.index, &item, &minimum, &maximum);
    EXPECT_EQ(item.str(), c.item) << c.index;
    EXPECT_EQ(minimum.str(), c.minimum) << c.index;
    EXPECT_EQ(maximum.str(), c.maximum) << c.index;
  }
}

TEST_F(Lookups, MediaTypeNamesComeFromTheFirstEntryOfThePrinter) {
  fake_.AddCapsMediaName("PRN-1", "plain", "Plain paper");
  fake_.AddCapsMediaName("PRN-1", "photo", "");
  fake_.AddCapsMediaName("PRN-2", "plain", "Other plain");
  // This printer differs from the first only in case. Printer identifiers match regardless of case
  // and the first match wins, so "glossy" is never found, even when asked for as "PRN-1", and
  // "prn-1" gets the plain name of the first entry.
  fake_.AddCapsMediaName("prn-1", "glossy", "Shadowed entry");
  EXPECT_EQ(manager_->GetCapsPaperTypeName("prn-1", "plain"), "Plain paper");
  EXPECT_EQ(manager_->GetCapsPaperTypeName("PRN-2", "plain"), "Other plain");
  // An empty stored name is treated like a missing one. Media types, unlike printers, must match
  // in case.
  EXPECT_EQ(manager_->GetCapsPaperTypeName("PRN-1", "photo"), "Unknown media (photo)");
  EXPECT_EQ(manager_->GetCapsPaperTypeName("PRN-1", "PLAIN"), "Unknown media (PLAIN)");
  EXPECT_EQ(manager_->GetCapsPaperTypeName("PRN-1", "glossy"), "Unknown media (glossy)");
  EXPECT_EQ(manager_->GetCapsPaperTypeName("PRN-1", ""), "Unknown media ()");
  // Each name list fetched from the core has to be released, also on the lookups that find
  // nothing; equal call counts show that none is left over.
  EXPECT_EQ(fake_.CallsOf("GetCapsMediaTypePaperNameListIF(").size(),
            fake_.CallsOf("ReleaseCapsMediaTypePaperNameListIF(").size());
}

}  // namespace
}  // namespace zarvet::test
