// The manager's keyed lists and records, the window side's preference record, and the constant
// paper-size, ink and limit tables.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ArrayWithStrings.h"
#include "CMConfig.h"
#include "CMSpanListData.h"
#include "CostCalculateManager.h"
#include "TypedefList.h"

namespace zarvet::test {
namespace {

using Rows = CMap<int, int&, CCostCalculateManager::CPrinterUsedData, CCostCalculateManager::CPrinterUsedData&>;

// Stores the id in the record as well, so a lookup can be checked by both the key and the content
// of the row.
CCostCalculateManager::CPrinterUsedData Row(int id, const char* value) {
  CCostCalculateManager::CPrinterUsedData r;
  r.listID = id;
  r.value = value;
  return r;
}

// Copies the list into pairs in walking order, which lets a test compare order, keys and values at
// once. GetNextAssoc advances pos until it becomes null.
std::vector<std::pair<int, std::string>> Walk(const Rows& rows) {
  std::vector<std::pair<int, std::string>> out;
  DummyPOSITION* pos = rows.GetStartPosition();
  while (pos) {
    int key = -1;
    CCostCalculateManager::CPrinterUsedData value;
    rows.GetNextAssoc(pos, key, value);
    out.emplace_back(key, value.value.str());
  }
  return out;
}

TEST(KeyedList, AKeySetAgainKeepsItsPlaceAndRemovalClosesTheGap) {
  Rows rows;
  EXPECT_EQ(rows.GetStartPosition(), nullptr);
  // Key 1 is set twice. The second time replaces "b" with "B" in its old place between 3 and 2,
  // rather than moving it to the end or adding a fourth row.
  for (auto [key, value] : {std::pair{3, "a"}, {1, "b"}, {2, "c"}, {1, "B"}}) {
    // The map takes its key and value by non-const reference, so both must be named variables; a
    // temporary would not compile.
    auto row = Row(key, value);
    rows.SetAt(key, row);
  }
  EXPECT_EQ(Walk(rows), (std::vector<std::pair<int, std::string>>{{3, "a"}, {1, "B"}, {2, "c"}}));

  // A failed lookup must leave the caller's record as it was, so it is filled with recognisable
  // values first.
  auto untouched = Row(77, "kept");
  int absent = 9;
  EXPECT_FALSE(rows.Lookup(absent, untouched));
  EXPECT_EQ(untouched.listID, 77);
  EXPECT_EQ(untouched.value.str(), "kept");
  int present = 2;
  EXPECT_TRUE(rows.Lookup(present, untouched));
  EXPECT_EQ(untouched.value.str(), "c");

  DummyPOSITION* pos = nullptr;
  int key = 5;
  CCostCalculateManager::CPrinterUsedData value;
  rows.GetNextAssoc(pos, key, value);  // a null position changes nothing
  EXPECT_EQ(key, 5);

  // Removing an absent key changes nothing; the walk below would show it if it did.
  rows.RemoveKey(absent);
  int middle = 1;
  rows.RemoveKey(middle);
  EXPECT_EQ(Walk(rows), (std::vector<std::pair<int, std::string>>{{3, "a"}, {2, "c"}}));
}

TEST(ManagerRecords, DefaultsMarkTheDeviceQueriesAsNotDone) {
  const CCostCalculateManager::CPrinterManageData printer;
  // The query results start at 1 because 0 is what a completed query leaves, so a new record
  // cannot be taken for one that was already answered.
  EXPECT_EQ(printer.resultMacAddr, 1);
  EXPECT_EQ(printer.resultZeph, 1);
  EXPECT_EQ(printer.portType, 0);
  EXPECT_EQ(printer.state, 0);
  EXPECT_EQ(printer.locationId, 0u);
  EXPECT_FALSE(printer.passwordOK);
  const CCostCalculateManager::COtherCostSettingData other;
  for (const auto& name : other.names.names) EXPECT_EQ(name[0], '\0');
  const CMSpanListData span;
  EXPECT_FALSE(span.checkStatus());
  EXPECT_EQ(span.listID(), 0);
  EXPECT_TRUE(ArrayWithStrings({}).isEmpty());
  EXPECT_EQ(ArrayWithStrings({"a", "€"}), (QStringList{"a", QString::fromUtf8("€")}));
}

TEST(PreferenceRecord, AColumnEditInACopyLeavesTheOriginalUnchanged) {
  CMConfig original;
  EXPECT_TRUE(original.categorys().isEmpty());
  CMConfig emptyCopy(original);
  EXPECT_TRUE(emptyCopy.categorys().isEmpty());

  CMCategorysData column;
  EXPECT_TRUE(column.categoryStatus());
  EXPECT_EQ(column.categoryWidth(), 100);
  column.setCategoryName("Cost");
  original.setCategorys({column});
  original.setCurrencyUnitString("EUR");
  original.setPaperHeighIndex(2);

  CMConfig copy(original);
  // categorys() gives access to the stored columns themselves, so this edits the copy in place.
  // The original must keep width 100 and its status, which means that copying a record must not
  // share its columns.
  copy.categorys()[0].setCategoryWidth(250);
  copy.categorys()[0].setCategoryStatus(false);
  EXPECT_EQ(original.categorys()[0].categoryWidth(), 100);
  EXPECT_TRUE(original.categorys()[0].categoryStatus());
  EXPECT_EQ(copy.currencyUnitString(), "EUR");
  EXPECT_EQ(copy.paperHeighIndex(), 2);
}

TEST(PaperSizeTable, RowsAreUniqueAndOfTheirKinds) {
  std::set<std::string> names;
  // Five slots let the kinds 1 to 4 serve directly as indexes, with slot 0 unused. The range
  // assertions stop the test before a wrong kind could write outside the array.
  int kinds[5] = {};
  for (const PAPER_NAME_ID& row : PaperNameIdList) {
    EXPECT_TRUE(names.insert(row.mediaName).second) << row.mediaName;
    ASSERT_GE(row.paperKind, 1);
    ASSERT_LE(row.paperKind, 4);
    ++kinds[row.paperKind];
    // Holds both ways: cut paper has a height above zero, and a row of another kind must not have
    // one.
    EXPECT_EQ(row.paperKind == PAPER_COST_PAPER_CUT, row.heightMetric > 0) << row.mediaName;
  }
  // The four kinds add up to the same number, 104 + 29 + 1 + 1 = 135, so each row is counted once.
  // A new paper size changes this total and one of the counts.
  EXPECT_EQ(names.size(), 135u);
  EXPECT_EQ(kinds[1], 104);
  EXPECT_EQ(kinds[2], 29);
  EXPECT_EQ(kinds[3], 1);
  EXPECT_EQ(kinds[4], 1);
  const PAPER_NAME_ID& c4 = PaperNameIdList[57];
  EXPECT_STREQ(c4.mediaName, "iso_c4_229x324mm");
  // Metric sizes are in thousandths of a millimetre and imperial ones in thousandths of an inch:
  // 229 mm is 229000, and 229 / 25.4 = 9.0157 inches gives 9016.
  EXPECT_EQ(std::vector<int>({c4.widthMetric, c4.heightMetric, c4.widthImperial, c4.heightImperial}),
            std::vector<int>({229000, 324000, 9016, 12756}));
  EXPECT_EQ(PaperNameIdList[95].widthImperial, 5300);  // its own rounding, kept
  EXPECT_STREQ(PaperNameIdList[120].resourceId, "ID_CUSTOM_QUORIX_IOS_A0_A1");
  EXPECT_STREQ(PaperNameIdList[134].resourceId, "IDS_CM026");
}

TEST(InkAndLimitTables, InkPositionsIconsAndLimitScales) {
  // Each row's inkIndex equals its place in the table, so inserting or reordering rows means
  // renumbering them.
  for (int i = 0; i < kInkNameIdCount; ++i) EXPECT_EQ(InkNameIdList[i].inkIndex, i);
  EXPECT_STREQ(InkNameIdList[10].inkCode, "B");
  EXPECT_STREQ(InkNameIdList[10].iconName, "Cost_Ink_BL_N");
  EXPECT_STREQ(InkNameIdList[12].inkCode, "BK");
  EXPECT_EQ(CostDataLimitList[LIMIT_PAPER_WIDTH].upperLimit, 1524);
  EXPECT_EQ(CostDataLimitList[LIMIT_PAPER_WIDTH].decimalDigits, 3);
  EXPECT_EQ(CostDataLimitList[LIMIT_OTHER_NAME].isTextLength, 1);
  EXPECT_EQ(CostDataLimitList[LIMIT_INK_COST].upperLimit, 9999999.999);
}

}  // namespace
}  // namespace zarvet::test
