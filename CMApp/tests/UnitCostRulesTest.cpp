// The rules typed unit-cost values pass and the stored forms they become, through the manager
// and the facade, with a string table whose input comma is "," and whose unset text is "n/a".
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "CTypeUtils.h"
#include "FacadeTree.h"
#include "TestEnvironment.h"

namespace zarvet::test {
namespace {

// Pins the rules for typed unit costs by comparing plain strings. Most of them sit in one table
// whose rows each wrap a call to the manager or the facade in a closure; a loop restores the marks
// and the width unit, runs the closure and compares its text. The separate tests need something
// the table does not give: another string table, several checks on one input, or whole rows and
// lists converted by CTypeUtils. They all share the scripted answers in fake_, which a case may
// change just before its call.
class UnitCostRules : public FacadeTree {
 protected:
  // The base set-up comes first because the string table goes under contents_ and the units are
  // scripted on fake_; the manager is fetched once both are in place.
  void SetUp() override {
    FacadeTree::SetUp();
    // The added formats shape the messages expected below: "%@ from %@ to %@" gives "Item from 1
    // to 128", and "cut after %d" gives "cut after 4".
    WriteFile(contents_ + "/Resources/en.lproj/Localizable.strings", std::string(kEnglishTable) + R"TBL(
"IDS_CM161" = ",";
"ID_NONE_SETTING_STR" = "n/a";
"IDS_MSG_CM049" = "%@ from %@ to %@";
"IDS_MSG_CM050" = "cut after %d";
)TBL");
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", ",");
    fake_.Text("CC_GetPaperWidthIF", "mm");
    fake_.Text("CC_GetPaperLengthIF", "m");
    manager_ = CCostCalculateManager::getInstance();
    // A fatal failure in SetUp keeps the test body from running, so no case goes through a null
    // manager.
    ASSERT_NE(manager_, nullptr);
  }
  // Turns a bool into a word so that verdicts and converted texts fit the same string column.
  static std::string Verdict(bool accepted) { return accepted ? "accepted" : "refused"; }
  static std::string Limit(const std::string& text, LIMIT_INDEX row) {
    return Verdict(CCostCalculateManager::CheckCostDataLimit(text.c_str(), row));
  }
  // "<result>" or "<result> <text>" of a facade check.
  template <typename Check>
  std::string Checked(Check check, const char* value) {
    // The marker tells a text left alone from one that was set, even to an empty one: "0" means
    // result 0 and no write, while a cleared text would give "0 " with a trailing space.
    QString text = "untouched";
    // The call has its own statement because the next line reads the text that it fills in.
    const int result = (facade_->*check)(value, &text);
    return std::to_string(result) + (text == "untouched" ? "" : " " + text.toStdString());
  }
  // Repeats a whole UTF-8 sequence, which the std::string fill constructor cannot do. Three-byte
  // characters bracket the 128-byte name limit: 42 of them take 126 bytes and 43 take 129.
  static std::string Repeat(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
  }

  // Borrowed from getInstance; the fixture does not delete it.
  CCostCalculateManager* manager_ = nullptr;
};

// The result is a closure, not a value, so that the call happens inside the loop, after the
// settings have been put back. The first field only labels a failure.
struct RuleCase {
  const char* what;
  std::function<std::string()> result;
  std::string expected;
};

TEST_F(UnitCostRules, TypedValuesAreCheckedAndStoredAsTheRulesSay) {
  using M = CCostCalculateManager;
  using F = CMCostCalculateManager;
  // The length cases capture these units by reference, which holds because the closures run before
  // this body ends.
  const CLengthAreaUnit inch(CLengthAreaUnit::UNIT_INCH, CLengthAreaUnit::PHYSICAL_WIDTH);
  const CLengthAreaUnit metre(CLengthAreaUnit::UNIT_M, CLengthAreaUnit::PHYSICAL_LENGTH);
  const CLengthAreaUnit millimetre(CLengthAreaUnit::UNIT_MM, CLengthAreaUnit::PHYSICAL_WIDTH);
  // The expected forms show how the conversions treat digits. A saved price is the whole part
  // followed by exactly three fraction digits: 12.5 becomes 12500, and 0.1239 becomes 0123 with
  // its leading zero kept. Lengths are scaled by the unit: 8.5 inches times 25400 is 215900.
  // Cutting 12.5 to no digits leaves "12.", point included, and text that is no number comes back
  // unchanged.
  const std::vector<RuleCase> cases = {
      // Ink tank: whole numbers from 1 to 10000.
      {"tank 0", [] { return Limit("0", LIMIT_INK_CAPACITY); }, "refused"},
      {"tank 10001", [] { return Limit("10001", LIMIT_INK_CAPACITY); }, "refused"},
      {"tank 100", [] { return Limit("100", LIMIT_INK_CAPACITY); }, "accepted"},
      {"tank 10000", [] { return Limit("10000", LIMIT_INK_CAPACITY); }, "accepted"},
      {"tank 100.5", [] { return Limit("100.5", LIMIT_INK_CAPACITY); }, "refused"},
      {"tank empty", [] { return Limit("", LIMIT_INK_CAPACITY); }, "refused"},
      {"tank unset text", [] { return Limit("n/a", LIMIT_INK_CAPACITY); }, "refused"},
      // Ink price: 0 to 9999999.999, the fourth fraction digit cut before the range test.
      {"price 1234567.8915", [] { return Limit("1234567.8915", LIMIT_INK_COST); }, "accepted"},
      {"price empty", [] { return Limit("", LIMIT_INK_COST); }, "accepted"},
      {"price 0", [] { return Limit("0", LIMIT_INK_COST); }, "accepted"},
      {"price 0.5", [] { return Limit("0.5", LIMIT_INK_COST); }, "accepted"},
      {"price unset text", [] { return Limit("n/a", LIMIT_INK_COST); }, "accepted"},
      {"price 10000000", [] { return Limit("10000000", LIMIT_INK_COST); }, "refused"},
      {"price 1.2.3", [] { return Limit("1.2.3", LIMIT_INK_COST); }, "refused"},
      {"price .5", [] { return Limit(".5", LIMIT_INK_COST); }, "refused"},
      {"price 5.", [] { return Limit("5.", LIMIT_INK_COST); }, "refused"},
      {"price 05.5", [] { return Limit("05.5", LIMIT_INK_COST); }, "refused"},
      {"price -1", [] { return Limit("-1", LIMIT_INK_COST); }, "refused"},
      {"price 12,5 (checks know only the point)", [] { return Limit("12,5", LIMIT_INK_COST); }, "refused"},
      // Other-cost name: 1 to 128 bytes of UTF-8.
      {"name 128 bytes", [] { return Limit(std::string(128, 'n'), LIMIT_OTHER_NAME); }, "accepted"},
      {"name 129 bytes", [] { return Limit(std::string(129, 'n'), LIMIT_OTHER_NAME); }, "refused"},
      {"name 42 x 3-byte", [] { return Limit(Repeat("あ", 42), LIMIT_OTHER_NAME); }, "accepted"},
      {"name 43 x 3-byte", [] { return Limit(Repeat("あ", 43), LIMIT_OTHER_NAME); }, "refused"},
      {"name empty", [] { return Limit("", LIMIT_OTHER_NAME); }, "refused"},
      // Paper widths in millimetres: 10 to 1524.
      {"width 10", [] { return Limit("10", LIMIT_PAPER_WIDTH); }, "accepted"},
      {"width 1524", [] { return Limit("1524", LIMIT_PAPER_WIDTH); }, "accepted"},
      {"width 9.999", [] { return Limit("9.999", LIMIT_PAPER_WIDTH); }, "refused"},
      {"width 1524.001", [] { return Limit("1524.001", LIMIT_PAPER_WIDTH); }, "refused"},
      // Fraction digits.
      {"decimal limit 1.2345",
       [] {
         // Starts at a count that no rule could give, so the 3 in the expected text proves that
         // the call wrote it.
         int32_t digits = -1;
         const bool ok = M::CheckDecimalLimit("1.2345", LIMIT_INK_COST, &digits);
         return Verdict(ok) + " " + std::to_string(digits);
       },
       "refused 3"},
      {"decimal limit 12", [] { return Verdict(M::CheckDecimalLimit("12", LIMIT_PAPER_WIDTH, nullptr)); }, "accepted"},
      {"cut 1.2345 to 3", [] { return M::GetDecimalLimitedValue("1.2345", 3).str(); }, "1.234"},
      {"cut 1.2 to 3", [] { return M::GetDecimalLimitedValue("1.2", 3).str(); }, "1.2"},
      {"cut 12.5 to 0", [] { return M::GetDecimalLimitedValue("12.5", 0).str(); }, "12."},
      {"cut abc", [] { return M::GetDecimalLimitedValue("abc", 3).str(); }, "abc"},
      {"cut 1.2.3", [] { return M::GetDecimalLimitedValue("1.2.3", 3).str(); }, "1.2.3"},
      // Stored prices: thousandths, the fraction truncated; the input comma reads as a point.
      {"save 12", [] { return M::CalcSaveCost("12").str(); }, "12000"},
      {"save 12.5", [] { return M::CalcSaveCost("12.5").str(); }, "12500"},
      {"save 0.1239", [] { return M::CalcSaveCost("0.1239").str(); }, "0123"},
      {"save 12,5", [] { return M::CalcSaveCost("12,5").str(); }, "12500"},
      {"save empty", [] { return M::CalcSaveCost("").str(); }, ""},
      {"save unset text", [] { return M::CalcSaveCost("n/a").str(); }, "n/a"},
      // Stored lengths: micrometres, rounded.
      {"length 1 inch", [&] { return M::CalcSaveLength("1", inch).str(); }, "25400"},
      {"length 8,5 inch", [&] { return M::CalcSaveLength("8,5", inch).str(); }, "215900"},
      {"length 1.5 m", [&] { return M::CalcSaveLength("1.5", metre).str(); }, "1500000"},
      {"length 297 mm", [&] { return M::CalcSaveLength("297", millimetre).str(); }, "297000"},
      {"length unset text", [&] { return M::CalcSaveLength("n/a", millimetre).str(); }, "n/a"},
      // Negative stored prices mean no price.
      {"minus -1", [] { return Verdict(M::CheckMinus("-1")); }, "accepted"},
      {"minus 5", [] { return Verdict(M::CheckMinus("5")); }, "refused"},
      {"other price -1", [this] { return manager_->GetDispEtcPriceString("-1").str(); }, "n/a"},
      {"other price 5", [this] { return manager_->GetDispEtcPriceString("5").str(); }, "0.005"},
      {"other price 12500", [this] { return manager_->GetDispEtcPriceString("12500").str(); }, "12.500"},
      // The facade's conversions.
      {"internal cost 12.5", [this] { return std::to_string(facade_->calcInternalCost("12.5")); }, "12500.000000"},
      {"internal cost unset text", [this] { return std::to_string(facade_->calcInternalCost("n/a")); }, "0.000000"},
      {"internal cost empty", [this] { return std::to_string(facade_->calcInternalCost("")); }, "0.000000"},
      {"internal width 210 mm", [this] { return std::to_string(facade_->calcInternalPaperWidth("210")); },
       "210000.000000"},
      {"internal length 1,5 m", [this] { return std::to_string(facade_->calcInternalPaperHeight("1,5")); },
       "1500000.000000"},
      {"cost from 12500", [this] { return facade_->createCostFromInternalCost(12500).toStdString(); }, "12.500"},
      {"cost from 5", [this] { return facade_->createCostFromInternalCost(5).toStdString(); }, "0.005"},
      {"cost from 0", [this] { return facade_->createCostFromInternalCost(0).toStdString(); }, "0.000"},
      {"cost from 1.5", [this] { return facade_->createCostFromInternalCost(1.5).toStdString(); }, "1.5"},
      {"width from 210000 mm", [this] { return facade_->createPaperWidthFromInternalPaperWidth(210000).toStdString(); },
       "210.000"},
      {"width from 210000 inch",
       [this] {
         // Switches the width unit for this case alone; the loop sets "mm" again before the next
         // one. 210000 / 25400 is 8.2677, shown as 8.268.
         fake_.Text("CC_GetPaperWidthIF", "inch");
         return facade_->createPaperWidthFromInternalPaperWidth(210000).toStdString();
       },
       "8.268"},
      {"length from 297000 m",
       [this] { return facade_->createPaperHeightFromInternalPaperHeight(297000).toStdString(); }, "0.297"},
      // The facade's checks, their warnings and errors.
      {"check ink cost 12.3456", [this] { return Checked(&F::checkInkCost, "12.3456"); }, "1 cut after 4"},
      {"check ink cost 12.345", [this] { return Checked(&F::checkInkCost, "12.345"); }, "0"},
      {"check ink cost 0.5", [this] { return Checked(&F::checkInkCost, "0.5"); }, "0"},
      {"check ink cost 01.5", [this] { return Checked(&F::checkInkCost, "01.5"); },
       "2 Price () from 0 to 9,999,999.999"},
      {"check ink cost 1.2.3", [this] { return Checked(&F::checkInkCost, "1.2.3"); },
       "2 Price () from 0 to 9,999,999.999"},
      {"check ink tank 0",
       [this] {
         // With a point as the thousands separator the upper bound 10000 reads "10.000". It is
         // still a whole number, since tank sizes carry no fraction digits.
         fake_.Text("CC_GetSeparatorIF", ".");
         return Checked(&F::checkInkTank, "0");
       },
       "2 Tank size (ml) from 1 to 10.000"},
      {"check ink tank 10000", [this] { return Checked(&F::checkInkTank, "10000"); }, "0"},
      {"check media need 2.5", [this] { return Checked(&F::checkMediaNeed, "2.5"); },
       "2 Sheets per unit from 1 to 10,000"},
      {"check other name empty", [this] { return Checked(&F::checkOtherName, ""); }, "2 Item from 1 to 128"},
      {"check media width 9.999", [this] { return Checked(&F::checkMediaWidth, "9.999"); },
       "2 Paper width (mm) from 10.000 to 1,524.000"},
      {"check media width 12.3456", [this] { return Checked(&F::checkMediaWidth, "12.3456"); }, "1 cut after 4"},
      {"check other cost 7.5", [this] { return Checked(&F::checkOtherCost, "7.5"); }, "0"},
      // Shown forms in the configured mark.
      {"normalize 12,3456 width",
       [this] {
         // The comma is the decimal mark here, for the input as well as the output. Type 2 keeps
         // three fraction digits, so the last digit of 12,3456 is dropped and not rounded up.
         fake_.Text("CC_GetDecimalpointMarkIF", ",");
         return facade_->normalizeDecimalString("12,3456", 2).str();
       },
       "12,345"},
      {"normalize 12,3456 type 4",
       [this] {
         // Same input and mark as the case before, but type 4 lets all four fraction digits
         // through.
         fake_.Text("CC_GetDecimalpointMarkIF", ",");
         return facade_->normalizeDecimalString("12,3456", 4).str();
       },
       "12,3456"},
      {"extract 1,234.50 / 2", [this] { return facade_->extractNumString("1,234.50", 2).toStdString(); }, "1234.50"},
      {"extract 1 234,5 / 0", [this] { return facade_->extractNumString("1 234,5", 0).toStdString(); }, "12345"},
      {"extract 1 234 (digits only)", [this] { return facade_->extractNumString("1 234", 2).toStdString(); }, "1 234"},
      {"extract ,5 / 3", [this] { return facade_->extractNumString(",5", 3).toStdString(); }, "0.005"},
      {"extract empty", [this] { return facade_->extractNumString("", 2).toStdString(); }, ""},
  };
  for (const RuleCase& c : cases) {
    // Some closures change the decimal mark, the separator or the width unit. Setting these three
    // again before every case keeps a change from leaking into the next one. A case that scripts
    // any other answer needs that answer restored here too.
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", ",");
    fake_.Text("CC_GetPaperWidthIF", "mm");
    // A non-fatal check, so one wrong rule does not hide the results of the cases after it.
    EXPECT_EQ(c.result(), c.expected) << c.what;
  }
}

// Inline edits are stored at once: a malformed typed price must stay recognisable so that the OK
// check refuses it, instead of becoming a made-up price.
// The input rules read the comma as the separator choices show it: the shipped table must show
// the bare symbol, or a comma typed as the decimal mark is never read.
TEST_F(UnitCostRules, ShippedStringTableLetsACommaBeTypedAsTheDecimalMark) {
  // Replaces the table that SetUp wrote, and with it the fixture's own comma entry, so the comma
  // must now come from the shipped strings.
  WriteFile(contents_ + "/Resources/en.lproj/Localizable.strings",
            ReadFile(ZARVET_STAGE_CONTENTS "/Resources/en.lproj/Localizable.strings"));
  // The table above expects the same result with the fixture's strings; here only the string table
  // differs. The comma is read as a point: 12 thousand and 500 thousandths.
  EXPECT_EQ(CCostCalculateManager::CalcSaveCost("12,5").str(), "12500");
}

// Follows a malformed value along its path: typed, stored, shown again, checked. At no step may it
// turn into a number that would pass.
TEST_F(UnitCostRules, MalformedDecimalIsStoredUnconvertedSoTheOkCheckRefusesIt) {
  const CLengthAreaUnit millimetre(CLengthAreaUnit::UNIT_MM, CLengthAreaUnit::PHYSICAL_WIDTH);
  // Two marks, no whole part and no fraction, each written once with the point and once with the
  // comma.
  for (const char* typed : {"1.2.3", ".5", "5.", "1,2,3", ",5", "5,"}) {
    const CString price = CCostCalculateManager::CalcSaveCost(typed);
    // The stored text is exactly what was typed. A comma stays a comma here, although "12,5" has
    // its comma read as a point.
    EXPECT_EQ(price.str(), typed) << typed;
    // The stored text goes back through CalcViewCost before the limit check, so this fails if
    // either step makes a valid price of it.
    EXPECT_FALSE(CCostCalculateManager::CheckCostDataLimit(manager_->CalcViewCost(price, false), LIMIT_INK_COST))
        << typed;
    const CString length = CCostCalculateManager::CalcSaveLength(typed, millimetre);
    EXPECT_EQ(length.str(), typed) << typed;
    // The facade returns a number and cannot hand the text back, so a malformed price counts as 0
    // there.
    EXPECT_EQ(facade_->calcInternalCost(typed), 0) << typed;
  }
}

TEST_F(UnitCostRules, RowNumbersOutsideTheLimitTableAreAcceptedWithoutATextOrARead) {
  // Rows on both sides of the table, with the int extremes to catch a range test that holds only
  // near the table.
  for (int row : {-1, 9, 1000, INT_MIN, INT_MAX}) {
    QString error = "untouched";
    // Such a row has no bounds to break, so any value passes and the error text keeps its marker.
    EXPECT_TRUE(facade_->checkUnitCostSetting(row, "anything", &error)) << row;
    EXPECT_EQ(error, "untouched") << row;
  }
  QString error = "untouched";
  // The counterpart within the table: a null string is treated like an empty one, which a tank
  // size may not be, and this time the error text is filled in.
  EXPECT_FALSE(facade_->checkUnitCostSetting(LIMIT_INK_CAPACITY, QString(), &error));
  EXPECT_EQ(error.toStdString(), "Tank size (ml) from 1 to 10,000");
}

TEST_F(UnitCostRules, LimitDataNameTheFieldAndItsBoundsInTheConfiguredUnit) {
  // SetUp configures paper lengths in metres; with millimetres both the unit in the name and the
  // bounds must follow.
  fake_.Text("CC_GetPaperLengthIF", "mm");
  QString name, low, high;
  // The bounds come back as display text, with three fraction digits and thousands separators, and
  // not as numbers.
  facade_->getLimitedDatas(LIMIT_PAPER_LENGTH, &name, &low, &high);
  EXPECT_EQ(name.toStdString(), "Paper length (mm)");
  EXPECT_EQ(low.toStdString(), "10.000");
  EXPECT_EQ(high.toStdString(), "1,000,000.000");
}

// ---- the media tab's rows and the printer lists --------------------------------------------------

tagPAPER_COSTSETTING_FOR_DISP_t StoredPaper() {
  tagPAPER_COSTSETTING_FOR_DISP_t row;
  row.listID = 4;
  row.paperTypeID = "plain";
  row.paperTypeName = "Plain paper";
  row.paperSizeID = "iso_a4_210x297mm";
  row.paperSizeName = "A4";
  // Stored lengths are in micrometres: 210000 is 210 mm and 297000 is 297 mm, or 0.297 m.
  row.width = "210000";
  row.length = "297000";
  row.countPerUnit = "2";
  // In thousandths, so 12345678 stands for 12345.678.
  row.price = "12345678";
  row.fix = true;
  return row;
}

TEST_F(UnitCostRules, MediaTabRowShowsStoredValuesInTheConfiguredUnitsAndMark) {
  // Mark and separator trade places, so a value formatted with fixed symbols would show up in the
  // comparisons.
  fake_.Text("CC_GetDecimalpointMarkIF", ",");
  fake_.Text("CC_GetSeparatorIF", ".");
  const CMPaperUnitPrice price = CTypeUtils::PaperUnitPriceFromPaperCostSettingData(StoredPaper());
  EXPECT_EQ(price.id(), 4);
  EXPECT_EQ(price.paperType().identifier(), "plain");
  EXPECT_EQ(price.paperType().name(), "Plain paper");
  EXPECT_FALSE(price.paperType().isOther());
  EXPECT_EQ(price.paperSize().identifier(), "iso_a4_210x297mm");
  EXPECT_EQ(price.paperSize().name(), "A4");
  // 210000 micrometres are 210.000 mm; the comma is the decimal mark here, not a thousands
  // separator.
  EXPECT_EQ(price.width(), "210,000");
  EXPECT_EQ(price.length(), "0,297");  // metres
  EXPECT_EQ(price.countPerUnit(), "2");
  EXPECT_EQ(price.priceValue(), "12345,678");  // no thousands separator

  tagPAPER_COSTSETTING_FOR_DISP_t unpriced = StoredPaper();
  // Clearing the flag alone hides the price: the row still holds 12345678, yet the unset text is
  // shown.
  unpriced.fix = false;
  // An empty width has to stay empty and not become a formatted zero.
  unpriced.width = "";
  const CMPaperUnitPrice unset = CTypeUtils::PaperUnitPriceFromPaperCostSettingData(unpriced);
  EXPECT_EQ(unset.priceValue(), "n/a");
  EXPECT_EQ(unset.width(), "");
}

TEST_F(UnitCostRules, PaperTypeWithoutANameOfItsOwnBecomesAnOtherMedia) {
  // A name that merely repeats the identifier counts as no name, just like an empty one.
  for (const char* name : {"", "plain"}) {
    tagPAPER_COSTSETTING_FOR_DISP_t row = StoredPaper();
    row.paperTypeName = name;
    const CMPaperType type = CTypeUtils::PaperUnitPriceFromPaperCostSettingData(row).paperType();
    EXPECT_TRUE(type.isOther()) << name;
    EXPECT_EQ(type.identifier(), "plain") << name;
    // The shown name carries the identifier, so unnamed media can still be told apart.
    EXPECT_EQ(type.name(), "Unknown media (plain)") << name;
  }
}

TEST_F(UnitCostRules, PrinterConvertersReplaceTheListKeepingTheOrder) {
  // Listed against the order of their ids, so a converter that sorted them would fail.
  const QList<CMPrinter> printers = {CMPrinter("PRN-2", "Second"), CMPrinter("PRN-1", "First")};
  // The stale entry shows whether the converter replaces the list or appends to it: appending
  // would give three ids.
  std::vector<CString> ids = {"stale"};
  CTypeUtils::CMUnitCostSettingPrinterInfosToPrinterIdList(&printers, &ids);
  // Fatal, because the next lines index into the list.
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0].str(), "PRN-2");
  EXPECT_EQ(ids[1].str(), "PRN-1");
  CTypeUtils::CMUnitCostSettingPrinterInfosToPrinterIdList(nullptr, &ids);
  EXPECT_EQ(ids.size(), 2u);  // a missing array leaves the list alone

  CTypeUtils::PrinterList pairs = {{"stale", "stale"}};
  CTypeUtils::CMUnitCostSettingPrinterInfosToPrinterList(&printers, &pairs);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].first.str(), "PRN-1");
  EXPECT_EQ(pairs[1].second.str(), "First");

  // The same pairs can come from variant maps; PrinterId and PrinterName fill the two halves, and
  // ListId has no place in the pair.
  QVariantMap entry;
  entry["PrinterId"] = "PRN-3";
  entry["PrinterName"] = "Third";
  entry["ListId"] = 0;
  CTypeUtils::ArrayToPrinterList({entry}, &pairs);
  // Two pairs were in the list before the call, so a size of one again shows replacement.
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first.str(), "PRN-3");
  EXPECT_EQ(pairs[0].second.str(), "Third");
}

}  // namespace
}  // namespace zarvet::test
