// Ink unit costs: collecting the printers' inks, the ink tab's merged rows and their edits, the
// checks before a save, the commits to the core and the inks' icons.
#include "UnitCostRecords.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QColor>
#include <QImage>

#include <string>
#include <utility>
#include <vector>

#include "CMCostCalculateManager.h"
#include "FacadeTree.h"
#include "RealCoreTree.h"
#include "TypedefList.h"

namespace zarvet::test {
namespace {

using InkRow = tagINK_COSTSETTING_FOR_DISP_t;
using Cells = std::vector<std::pair<int32_t, int32_t>>;
using Ids = std::vector<CString>;

// The colour also fills the ink name, and any field not set here keeps the type's default. The
// list ID defaults to 0 because rows stored per printer do not need one: merging numbers the tab's
// rows afresh from 1.
InkRow Row(const char* colour, const char* capacity, const char* unitCost, bool fix, int32_t listID = 0) {
  InkRow row;
  row.listID = listID;
  row.colorID = colour;
  row.inkName = colour;
  row.capacity = capacity;
  row.unitCost = unitCost;
  row.fix = fix;
  return row;
}

// One merged or stored row as the tests compare it.
std::string Shown(const InkRow& r) {
  // A flag adds its word only when it is set, so an expected text without the word also checks
  // that the flag is off. Row("K", "100", "5000", true, 1) gives "1 K cap=100 cost=5000 fix". The
  // ink name and the used amount are left out, so a difference there does not show.
  return std::to_string(r.listID) + " " + r.colorID.str() + " cap=" + r.capacity.str() + " cost=" + r.unitCost.str() +
         (r.fix ? " fix" : "") + (r.editedCapacity ? " editedCapacity" : "") + (r.editedPrice ? " editedPrice" : "") +
         (r.deleteData ? " delete" : "") + (r.add ? " add" : "");
}
// Keeps the order of the rows, so comparing two of these lists checks the order as well as the
// contents.
std::vector<std::string> Shown(const std::vector<InkRow>& rows) {
  std::vector<std::string> shown;
  for (const InkRow& r : rows) shown.push_back(Shown(r));
  return shown;
}

// Fixture for the ink tab. Tests drive the manager directly or through facade_, then look at three
// places: the merged list behind the tab (InkDispList), the rows stored per printer (Stored), and
// the calls that reached the fake core (InkChanges). An edit travels through them in that order,
// and each step has to be started by its own call.
class InkCost : public FacadeTree {
 protected:
  void SetUp() override {
    FacadeTree::SetUp();
    // The ink tab's texts beside those every application test has.
    std::string table = ReadFile(contents_ + "/Resources/en.lproj/Localizable.strings");
    // Appended to the existing table so that the other texts stay. "Not set" is both what the tab
    // shows for an unpriced ink and what an untouched price cell hands back as an edit; "Ink" is a
    // column caption.
    table += "\"ID_NONE_SETTING_STR\" = \"Not set\";\n\"IDS_CM081\" = \"Ink\";\n";
    WriteFile(contents_ + "/Resources/en.lproj/Localizable.strings", table);
    // The mark decides how a typed price is read: with "." the text "62.5" becomes 62500, in
    // thousandths. The currency appears in the price column's caption.
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", ",");
    fake_.Text("CC_GetCurrencyIF", "EUR");
    manager_ = CCostCalculateManager::getInstance();
    ASSERT_NE(manager_, nullptr);
    // The manager is obtained from getInstance() and outlives a test, so rows left by an earlier
    // test have to go. The tab's rows and the working copy of unit costs are separate stores, each
    // with its own clearing call.
    manager_->ClearInkAllSettingData();
    manager_->CleanUpUnitCosts();
  }
  // Puts rows straight into the model without asking the core, which lets a test choose flags and
  // values freely. A failed ASSERT leaves this helper but not the calling test.
  void Store(const char* printerId, const std::vector<InkRow>& rows) {
    ASSERT_TRUE(manager_->model.setInkCostDisplayData(printerId, &rows));
  }
  // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value; on a
  // failed read the test goes on with whatever rows it got.
  std::vector<InkRow> Stored(const char* printerId) {
    std::vector<InkRow> rows;
    EXPECT_TRUE(manager_->model.getInkCostDisplayData(printerId, &rows)) << printerId;
    return rows;
  }
  // The ink changes the core received, in order.
  std::vector<std::string> InkChanges() {
    std::vector<std::string> changes;
    // The outer loop runs over the calls, not the names, which keeps the order in which the core
    // received them. rfind(name, 0) == 0 is a prefix test, and the bracket in the name keeps a
    // longer function name from matching.
    for (const auto& call : fake_.Calls())
      for (const char* name : {"AddInkCostUnitIF(", "EditInkCostUnitIF(", "DeleteInkCostUnitIF("})
        if (call.rfind(name, 0) == 0) changes.push_back(call);
    return changes;
  }
  CCostCalculateManager* manager_ = nullptr;
};

// ---- merging the printers' rows -----------------------------------------------------------------

TEST_F(InkCost, MergedRowEmptiesWhatThePrintersDisagreeOn) {
  struct Case {
    const char* name;
    std::vector<InkRow> first, second;
    std::vector<std::string> merged;
  };
  // Capacity and price are merged separately: 100 against 200 empties the capacity and leaves the
  // common price of 5000. The price also empties when just one printer has the ink priced, even if
  // both texts are equal, and the merged row then counts as priced. The two mixed cases show that
  // the order of the printers does not matter.
  const Case cases[] = {
      {"capacities differ", {Row("K", "100", "5000", true)}, {Row("K", "200", "5000", true)}, {"1 K cap= cost=5000 fix"}},
      {"priced and unpriced", {Row("K", "100", "5000", true)}, {Row("K", "100", "5000", false)},
       {"1 K cap=100 cost= fix"}},
      {"unpriced and priced", {Row("K", "100", "0", false)}, {Row("K", "100", "0", true)}, {"1 K cap=100 cost= fix"}},
      {"prices differ", {Row("K", "100", "5000", true)}, {Row("K", "100", "6000", true)}, {"1 K cap=100 cost= fix"}},
      {"printers agree", {Row("K", "100", "5000", true)}, {Row("K", "100", "5000", true)},
       {"1 K cap=100 cost=5000 fix"}},
      {"colours in order of first appearance",
       {Row("K", "100", "5000", true)},
       {Row("C", "350", "0", false), Row("K", "100", "5000", true)},
       {"1 K cap=100 cost=5000 fix", "2 C cap=350 cost=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the rows of the previous case would still be stored for P1 and P2 when the
    // next case starts.
    manager_->ClearInkAllSettingData();
    Store("P1", c.first);
    Store("P2", c.second);
    // Builds the merged list from what Store left in the model. A colour takes the next number
    // when it first appears, so K from P1 is 1 and C, which only P2 has, is 2 although P2 lists it
    // first.
    manager_->CreateInkSettingDataForDisp();
    EXPECT_EQ(Shown(manager_->InkDispList()), c.merged);
  }
}

// ---- collecting from the core -------------------------------------------------------------------

TEST_F(InkCost, CollectedInksGetTankSizeOneHundredForZeroAndCostOnlyInksFollowTheCapabilities) {
  // K reports a tank size of 0, which the collection turns into 100. C has a size and a name of
  // its own, so the record's key is "Cyan"; K has no name and its colour code serves as key.
  tagPRINTER_INK_t caps[] = {InkRecord("K", 0, 0, "", false), InkRecord("C", 350, 0, "Cyan", false)};
  for (const auto& ink : caps) fake_.AddCapsInk("P1", &ink);
  // C's price record gives no tank size, so the capability's stays; Y is known only from the prices.
  tagPRINTER_INK_t prices[] = {InkRecord("Y", 120, 2000, "Yellow"), InkRecord("C", 0, 3000)};
  for (const auto& ink : prices) fake_.AddPrinterCostInk("P1", &ink);

  std::vector<CCostCalculateManager::CInkCostSettingData> records;
  ASSERT_TRUE(manager_->GetInkCostSettingData("P1", &records));
  std::vector<std::string> got;
  for (const auto& r : records)
    got.push_back(std::to_string(r.listID) + " " + r.colorID.str() + " " + r.inkKey.str() + " cap=" +
                  r.capacity.str() + " cost=" + r.unitCost.str() + (r.fix ? " fix" : ""));
  // K has no price record and stays unpriced at cost 0. C joins 350 from its capability with 3000
  // from its price. Y takes both values from its price record. These IDs count from 0, while the
  // merged list counts from 1.
  EXPECT_EQ(got, (std::vector<std::string>{"0 K K cap=100 cost=0", "1 C Cyan cap=350 cost=3000 fix",
                                           "2 Y Yellow cap=120 cost=2000 fix"}));

  std::vector<std::pair<CString, CString>> tanks;
  ASSERT_TRUE(manager_->GetInkCostDefaultTankSizeList("P1", &tanks));
  // The default sizes come from the capabilities alone, so Y is absent here although the call
  // above returned it.
  ASSERT_EQ(tanks.size(), 2u);
  EXPECT_EQ(tanks[0].first.str() + "=" + tanks[0].second.str(), "K=100");
  EXPECT_EQ(tanks[1].first.str() + "=" + tanks[1].second.str(), "C=350");

  // The tab's collect stores the rows per printer and merges them for the tab.
  facade_->collectInkCostSettingDataListWithPrinters({CMPrinter("P1", "Plotter")});
  EXPECT_EQ(Shown(Stored("P1")), (std::vector<std::string>{"0 K cap=100 cost=0", "1 C cap=350 cost=3000 fix",
                                                           "2 Y cap=120 cost=2000 fix"}));
  EXPECT_EQ(manager_->InkDispList().size(), 3u);
}

TEST_F(InkCost, UnreadableCoreListsAreLoggedAndTheTankListFails) {
  // A negative answer makes both reads of the core fail for this printer.
  fake_.Answer("GetPrinterCapsIF:P1", -1);
  fake_.Answer("GetPrinterCostIF:P1", -1);
  std::vector<CCostCalculateManager::CInkCostSettingData> records;
  // Collecting still succeeds when neither list can be read: the failures go to the log and the
  // caller gets true. The tank size list below has just the capabilities to draw on and reports
  // false.
  EXPECT_TRUE(manager_->GetInkCostSettingData("P1", &records));
  EXPECT_TRUE(log_.Contains("Cost do not collected. Possibly Caps is 0 count."));
  EXPECT_TRUE(log_.Contains("Caps do not collected. Possibly Caps is 0 count."));
  std::vector<std::pair<CString, CString>> tanks;
  EXPECT_FALSE(manager_->GetInkCostDefaultTankSizeList("P1", &tanks));
  EXPECT_TRUE(log_.Contains("GetPrinterCapsIF() returned minus."));
  // A null output is refused by both calls, each with a log line that names its own parameter.
  EXPECT_FALSE(manager_->GetInkCostSettingData("P1", nullptr));
  EXPECT_TRUE(log_.Contains("pInkCostDataList is NULL"));
  EXPECT_FALSE(manager_->GetInkCostDefaultTankSizeList("P1", nullptr));
  EXPECT_TRUE(log_.Contains("pDefaultTankList is NULL"));
}

// A refresh lets the new printers' rows in but shows the colours the tab had before: new colours
// are dropped from the merged list, vanished ones are put back, and values on screen win over
// fetched ones.
TEST_F(InkCost, RefreshKeepsExactlyTheShownColoursWithTheUsersValues) {
  tagPRINTER_INK_t before[] = {InkRecord("K", 700, 0, "", false), InkRecord("C", 350, 0, "", false)};
  for (const auto& ink : before) fake_.AddCapsInk("P1", &ink);
  // After the fetch the printer reports K and a new Y, and no longer C.
  tagPRINTER_INK_t after[] = {InkRecord("K", 800, 0, "", false), InkRecord("Y", 100, 0, "", false)};
  for (const auto& ink : after) fake_.AddCapsInk("P2", &ink);
  manager_->CollectInkCostSettingDataList({"P1"});
  // Row 2 is C and column 3 is the price, so C now holds 9500 with its edited flag, a value that
  // exists nowhere but in the merged list.
  facade_->updateInkDispDataByEdit(2, 3, "9.5");

  manager_->UpdateIncTabList({"P2"});
  // K keeps 700 although P2 reports 800. C returns with its edit but under a new number, 3, so a
  // list ID held from before a refresh may no longer name the same row. Y is gone from the tab.
  EXPECT_EQ(Shown(manager_->InkDispList()),
            (std::vector<std::string>{"1 K cap=700 cost=0", "3 C cap=350 cost=9500 fix editedPrice"}));
  // The stored rows are not adapted to the tab: they hold what P2 reported, including Y and the
  // capacity of 800.
  EXPECT_EQ(Shown(Stored("P2")), (std::vector<std::string>{"0 K cap=800 cost=0", "1 Y cap=100 cost=0"}));
}

// ---- edits of the tab ---------------------------------------------------------------------------

TEST_F(InkCost, TableEditsChangeOnlyWhatTheirColumnSays) {
  struct Case {
    int column;
    const char* text;
    const char* row;       // the row afterwards
    const char* logged;    // the one line logged, or null
  };
  // Column 2 is the capacity and column 3 the price. A typed price also marks the row as priced,
  // whereas a capacity, even an emptied one, sets just its own edited flag. Handing back "Not set"
  // counts as no edit. Other columns change nothing and log one error.
  const Case cases[] = {
      {3, "Not set", "1 K cap=100 cost=", nullptr},
      {3, "62.5", "1 K cap=100 cost=62500 fix editedPrice", nullptr},
      {2, "800", "1 K cap=800 cost= editedCapacity", nullptr},
      {2, "", "1 K cap= cost= editedCapacity", nullptr},
      {1, "5", "1 K cap=100 cost=", "illegal selSub received. [1]"},
      {4, "5", "1 K cap=100 cost=", "illegal selSub received. [4]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " " + c.text);
    // InkDispList() hands out the list itself, so assigning to it sets the starting rows. The
    // second row is there to show that an edit of ID 1 does not spill over.
    manager_->InkDispList() = {Row("K", "100", "", false, 1), Row("C", "350", "", false, 2)};
    log_.Clear();
    facade_->updateInkDispDataByEdit(1, c.column, c.text);
    EXPECT_EQ(Shown(manager_->InkDispList()[0]), c.row);
    EXPECT_EQ(Shown(manager_->InkDispList()[1]), "2 C cap=350 cost=");
    const auto records = log_.Records();
    if (c.logged) {
      // Has to be a fatal check, since the next lines read the first record.
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0].message, c.logged);
      EXPECT_EQ(records[0].code, 8u);
      EXPECT_EQ(records[0].level, 'e');
    } else {
      // The text after << is evaluated only if the check fails, so records[0] is not read from an
      // empty log.
      EXPECT_TRUE(records.empty()) << records[0].message;
    }
  }
}

TEST_F(InkCost, TypedPriceThatIsNoDecimalIsRefusedAtOk) {
  // With "." as the mark, a price needs digits on both sides of it and no second mark.
  const std::pair<const char*, bool> cases[] = {{"1.2.3", false}, {".5", false}, {"5.", false}, {"5.5", true}};
  for (const auto& [typed, accepted] : cases) {
    SCOPED_TRACE(typed);
    // The row starts with a valid price, so an error afterwards proves that the unreadable text
    // did replace it. The edit itself does not refuse anything; the check before saving does, and
    // names the cell as row 1, column 3.
    manager_->InkDispList() = {Row("K", "100", "5000", true, 1)};
    facade_->updateInkDispDataByEdit(1, 3, typed);
    Cells errors;
    bool missing = false;
    EXPECT_EQ(manager_->AnalyzeInkErrData(&errors, &missing), accepted);
    EXPECT_EQ(errors, accepted ? Cells() : Cells({{1, 3}}));
  }
}

TEST_F(InkCost, ErrorCheckStopsAtTheFirstEmptyEditedCellAndNamesEveryValueOutOfItsLimits) {
  // Works on a copy, so a case can flag a row while building its list.
  auto edited = [](InkRow row, bool capacity, bool price) {
    row.editedCapacity = capacity;
    row.editedPrice = price;
    return row;
  };
  struct Case {
    const char* name;
    std::vector<InkRow> rows;
    bool passed;
    Cells cells;
    // Expected second output of the check: true when it ran through the rows, false when an edited
    // empty cell stopped it.
    bool missing;
  };
  // Tank sizes of 0 and 10001 are refused and 10000 passes; a price of 9999999999 passes and
  // 10000000000 does not. In the stopping case row 1 is noted for its 0, row 2 is noted for its
  // empty capacity and ends the check, and row 3 goes unreported although it is 0 too. An empty
  // value passes if the user did not edit it, because merging leaves such gaps.
  const Case cases[] = {
      {"every value in its limits", {Row("K", "100", "5000", true, 1)}, true, {}, true},
      {"the highest price and tank size", {Row("K", "10000", "9999999999", true, 1)}, true, {}, true},
      {"capacity 0", {Row("K", "0", "5000", true, 1)}, false, {{1, 2}}, true},
      {"capacity above the limit and a price above it",
       {Row("K", "10001", "5000", true, 1), Row("C", "100", "10000000000", true, 2)},
       false,
       {{1, 2}, {2, 3}},
       true},
      {"edited empty capacity stops the check",
       {Row("K", "0", "5000", true, 1), edited(Row("C", "", "5000", true, 2), true, false),
        Row("Y", "0", "5000", true, 3)},
       false,
       {{1, 2}, {2, 2}},
       false},
      {"edited empty price stops the check",
       {edited(Row("K", "100", "", true, 1), false, true), Row("C", "0", "5000", true, 2)},
       false,
       {{1, 3}},
       false},
      {"empty values not edited (printers differ) pass", {Row("K", "", "", true, 1)}, true, {}, true},
      {"rows without a price are not checked", {edited(Row("K", "0", "", false, 1), true, true)}, true, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager_->InkDispList() = c.rows;
    Cells errors;
    // Starts as false so that an expected true can only come from the check.
    bool missing = false;
    EXPECT_EQ(manager_->AnalyzeInkErrData(&errors, &missing), c.passed);
    EXPECT_EQ(errors, c.cells);
    EXPECT_EQ(missing, c.missing);
  }
  bool missing = false;
  Cells errors;
  // With either output null the check returns true and logs, so true alone does not mean that the
  // rows were examined.
  EXPECT_TRUE(manager_->AnalyzeInkErrData(nullptr, &missing));
  EXPECT_TRUE(manager_->AnalyzeInkErrData(&errors, nullptr));
  EXPECT_TRUE(log_.Contains("invalid parameter.."));
}

TEST_F(InkCost, WarningCheckCutsSurplusFractionDigitsInPlace) {
  manager_->InkDispList() = {Row("K", "100.5", "5000", true, 1), Row("C", "100.5", "", false, 2),
                             Row("Y", "100", "5000", true, 3)};
  Cells warnings;
  // The warning check changes the list it examines. A tank size takes no fraction digits, so
  // "100.5" loses its 5 and keeps the mark. Row C has the same text but no price, so it is neither
  // cut nor reported.
  EXPECT_FALSE(manager_->AnalyzeInkWrnData(&warnings));
  EXPECT_EQ(warnings, (Cells{{1, 2}}));
  EXPECT_EQ(Shown(manager_->InkDispList()),
            (std::vector<std::string>{"1 K cap=100. cost=5000 fix", "2 C cap=100.5 cost=", "3 Y cap=100 cost=5000 fix"}));
  EXPECT_TRUE(manager_->AnalyzeInkWrnData(nullptr));
}

TEST_F(InkCost, ApplyToAllCopiesOneRowAndAnUnknownRowOnlyLogs) {
  manager_->InkDispList() = {Row("K", "100", "5000", true, 1), Row("C", "350", "", false, 2),
                             Row("Y", "", "7000", true, 3)};
  // Capacity, price and priced state are copied to the other rows, which also get both edited
  // flags so that a later save picks them up. The source row gets no flags, and colours and IDs
  // stay as they were.
  manager_->ApplyAllInkCostBy(1);
  EXPECT_EQ(Shown(manager_->InkDispList()),
            (std::vector<std::string>{"1 K cap=100 cost=5000 fix", "2 C cap=100 cost=5000 fix editedCapacity editedPrice",
                                      "3 Y cap=100 cost=5000 fix editedCapacity editedPrice"}));
  const auto before = Shown(manager_->InkDispList());
  manager_->ApplyAllInkCostBy(9);
  EXPECT_EQ(Shown(manager_->InkDispList()), before);
  EXPECT_TRUE(log_.Contains("Not found dispData. listId [9]"));
}

TEST_F(InkCost, FirstRowWithoutAPriceIsFound) {
  // The list is still empty here, and that gives the same -1 as a list in which each row is
  // priced.
  EXPECT_EQ(manager_->FindUnsettingInkCostSettingData(), -1);
  manager_->InkDispList() = {Row("K", "100", "5000", true, 4), Row("C", "350", "", false, 7),
                             Row("Y", "350", "", false, 9)};
  // The result is the row's list ID, not its position: the second row answers 7.
  EXPECT_EQ(manager_->FindUnsettingInkCostSettingData(), 7);
  manager_->InkDispList() = {Row("K", "100", "5000", true, 4)};
  EXPECT_EQ(manager_->FindUnsettingInkCostSettingData(), -1);
}

// ---- what the tab shows -------------------------------------------------------------------------

TEST_F(InkCost, TabRowsShowTheUnsetTextAnEmptyPriceOrThreeDecimals) {
  struct Case {
    InkRow row;
    const char* mark;
    const char* name;
    const char* capacity;
    const char* unitCost;
  };
  // Prices are held in thousandths, so 12500 shows as 12.500 and 5 as 0,005 with a comma mark. An
  // unpriced row shows "Not set" even though it still carries 5000, while a priced row with an
  // empty cost, as merging leaves it when printers differ, shows nothing. An unknown colour code
  // stands in for its own name.
  const Case cases[] = {
      {Row("MBK", "700", "5000", false, 1), ".", "Matte Black", "700", "Not set"},
      {Row("MBK", "", "", true, 1), ".", "Matte Black", "", ""},
      {Row("MBK", "700", "12500", true, 1), ".", "Matte Black", "700", "12.500"},
      {Row("MBK", "700", "5", true, 1), ",", "Matte Black", "700", "0,005"},
      {Row("ZZ", "700", "12500", true, 1), ".", "ZZ", "700", "12.500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.row) + " " + c.mark);
    // Changed before the fetch because the fetch turns the prices into text.
    fake_.Text("CC_GetDecimalpointMarkIF", c.mark);
    manager_->InkDispList() = {c.row};
    const QList<CMUnitCostSettingInkModel> models = facade_->fetchInkCostSettingDataList();
    ASSERT_EQ(models.size(), 1);
    const CMUnitCostSettingInkModel& m = models[0];
    EXPECT_EQ(m.listID(), 1);
    EXPECT_EQ(m.colorID().toStdString(), c.row.colorID.str());
    EXPECT_EQ(m.name().toStdString(), c.name);
    EXPECT_EQ(m.capacity().toStdString(), c.capacity);
    EXPECT_EQ(m.unitCost().toStdString(), c.unitCost);
    EXPECT_EQ(m.fix(), c.row.fix);
    // ZZ is the one colour here without an icon; the row is still shown.
    EXPECT_EQ(m.image().isNull(), c.row.colorID.str() == "ZZ");
  }
}

TEST_F(InkCost, EveryKnownInkHasItsIconAndAColourImageIsFilled) {
  for (const INK_NAME_ID& ink : InkNameIdList) {
    SCOPED_TRACE(ink.inkCode);
    EXPECT_EQ(facade_->getIconKindFromInkId(ink.inkCode), ink.inkIndex);
    const QImage icon = facade_->getIconImage(ink.inkCode);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
  }
  // An unknown code gives 13, the same number as inkCount(), and leads to a null image.
  EXPECT_EQ(facade_->getIconKindFromInkId("ZZ"), 13);
  EXPECT_TRUE(facade_->getIconImage("ZZ").isNull());
  EXPECT_EQ(facade_->inkCount(), 13);

  const QImage filled = CMCostCalculateManager::colorImage(QColor(10, 120, 200));
  ASSERT_EQ(filled.size(), QSize(32, 32));
  // Fatal, so a wrong fill stops at the first bad pixel instead of reporting up to 1024 of them.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(filled.pixelColor(x, y), QColor(10, 120, 200)) << x << "," << y;
}

TEST_F(InkCost, HeadersNameTheFourColumns) {
  EXPECT_TRUE(facade_->collectInkCostSettingDataHeader());
  std::vector<std::string> got;
  for (int column = 0; column < 4; ++column) {
    CCostCalculateManager::CListHeaderData header;
    // Headers are stored under their column number, the same numbers that edits and error cells
    // use: 2 for the tank size and 3 for the price.
    ASSERT_TRUE(manager_->InkHeaders().Lookup(column, header)) << column;
    got.push_back(std::to_string(header.width) + " " + header.caption.str());
  }
  EXPECT_EQ(got, (std::vector<std::string>{"20 ", "150 Ink", "100 Tank size (ml)", "50 Price (EUR)"}));
}

// ---- commits --------------------------------------------------------------------------------------

TEST_F(InkCost, WorkingCopyCommitSendsOneCallPerChangedEntry) {
  struct Case {
    const char* name;
    bool coreHasIt;
    bool deleted;
    std::vector<std::string> sent;
  };
  // The core's own holdings decide what is sent. An entry the core already has is edited,
  // otherwise it is added, and deleting something the core does not have sends nothing.
  const Case cases[] = {
      {"deleted, the core lacks it", false, true, {}},
      {"deleted, the core has it", true, true, {"DeleteInkCostUnitIF(P1,K)"}},
      {"live, the core lacks it", false, false, {"AddInkCostUnitIF(P1,0,K,700,5000,1)"}},
      {"live, the core has it", true, false, {"EditInkCostUnitIF(P1,0,K,700,5000,1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the ink and the calls of the previous case; otherwise a case in which the core lacks
    // the ink would still find it.
    fake_.Reset();
    fake_.ScriptUnitCosts(0);
    const tagPRINTER_INK_t held = InkRecord("K", 100, 1000);
    if (c.coreHasIt) fake_.AddPrinterCostInk("P1", &held);
    manager_->CleanUpUnitCosts();
    // This fills the working copy and sends nothing yet. The values 700 and 5000 differ from the
    // held 100 and 1000, so the expected call shows which side was sent.
    ASSERT_EQ(manager_->AddInkCost("P1", "K", 700, 5000), 0);
    if (c.deleted) {
      ASSERT_EQ(manager_->DeleteInkCost("P1", "K"), 0);
    }
    manager_->CommitUnitCosts();
    EXPECT_EQ(InkChanges(), c.sent);
    // Closing the window empties the working copy: nothing is left to send.
    fake_.Reset();
    manager_->CleanUpUnitCosts();
    manager_->CommitUnitCosts();
    EXPECT_TRUE(InkChanges().empty());
  }
}

TEST_F(InkCost, TabCommitSendsDeleteAddOrEditByTheRowsFlags) {
  auto flagged = [](InkRow row, bool capacity, bool price, bool deleted, bool added) {
    // Sets each flag explicitly so that a row can combine them. The used amount of 42 reappears as
    // the second argument of the add and edit calls.
    row.editedCapacity = capacity;
    row.editedPrice = price;
    row.deleteData = deleted;
    row.add = added;
    row.used = 42;
    return row;
  };
  // The printer has no price for Y: its deletion is still sent.
  Store("P1", {flagged(Row("K", "700", "5000", true), false, false, false, false),
               flagged(Row("C", "350", "3000", true), false, true, false, false),
               flagged(Row("M", "800ml", "2500", true), true, false, false, true),
               flagged(Row("Y", "100", "", false), true, true, true, true)});
  // Deleting outranks adding, and adding outranks editing: Y has every flag and is deleted, M is
  // both edited and new and is added. K has no flag and is skipped. M's "800ml" goes out as 800. A
  // printer without stored rows costs a log line and does not stop the rest.
  manager_->CommitInkCostSetting({"P1", "NOT-STORED"});
  EXPECT_EQ(InkChanges(), (std::vector<std::string>{"EditInkCostUnitIF(P1,42,C,350,3000,1)",
                                                     "AddInkCostUnitIF(P1,42,M,800,2500,1)",
                                                     "DeleteInkCostUnitIF(P1,Y)"}));
  EXPECT_TRUE(log_.Contains("getInkCostDisplayData() failed."));

  // A change the core refuses is logged and the commit goes on.
  fake_.Reset();
  fake_.Answer("EditInkCostUnitIF", 6);
  log_.Clear();
  manager_->CommitInkCostSetting({"P1"});
  // Three calls again: the refused edit of C does not keep M and Y from being sent. It also shows
  // that the first commit left the rows' flags in place.
  EXPECT_EQ(InkChanges().size(), 3u);
  EXPECT_TRUE(log_.Contains("EditInkCost() failed."));
  EXPECT_FALSE(log_.Contains("AddInkCost() failed."));
}

TEST_F(InkCost, EditedMergedRowReachesEveryPrinterAsEditOrAdd) {
  const tagPRINTER_INK_t priced = InkRecord("MBK", 700, 50000, "", true);
  fake_.AddPrinterCostInk("P1", &priced);
  manager_->CollectInkCostSettingDataList({"P1", "P2"});
  // P2 has no MBK at all, which does not count as disagreement, so P1's values appear unemptied.
  ASSERT_EQ(Shown(manager_->InkDispList()), (std::vector<std::string>{"1 MBK cap=700 cost=50000 fix"}));
  facade_->updateInkDispDataByEdit(1, 2, "800");
  facade_->updateInkDispDataByEdit(1, 3, "62.5");
  // Carries the edits from the merged list down to the printers' stored rows. The commit reads
  // those rows, so without this step it would not see the edits.
  manager_->UpdateInkSettingDataEveryPrinter();
  // The fake core no longer holds P1's price after this, yet P1 still gets an edit below: add or
  // edit was settled in the stored rows before the commit.
  fake_.Reset();
  manager_->CommitInkCostSetting({"P1", "P2"});
  EXPECT_EQ(InkChanges(), (std::vector<std::string>{"EditInkCostUnitIF(P1,0,MBK,800,62500,1)",
                                                     "AddInkCostUnitIF(P2,0,MBK,800,62500,1)"}));
}

// ---- records of a fresh printer-information fetch ----------------------------------------------

TEST_F(InkCost, FetchedRecordsReplaceOnlyValuesThatAreNotMultiValued) {
  struct Case {
    const char* name;
    bool capacityMulti, priceMulti;
    const char* capacity;
    const char* unitCost;
    const char* expected;  // capacity, price, fix of the table entry afterwards
  };
  // A table value is kept only if the fetched one is both marked as differing and empty. The
  // priced state follows the price: with a new price of 6000 the entry takes the fetched false and
  // ends in 0, with the old 5000 kept it stays 1.
  const Case cases[] = {
      {"both given", false, false, "800", "6000", "800 6000 0"},
      {"price differs between printers", false, true, "800", "", "800 5000 1"},
      {"capacity differs between printers", true, false, "", "6000", "700 6000 0"},
      {"neither", true, true, "", "", "700 5000 1"},
      {"a multi-valued text that is given still counts", true, true, "800", "6000", "800 6000 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A second colour under another key shows that the fetch changes entries by colour; it must
    // keep its 350.
    manager_->SetInkCostSettingData(3, "C", "C", "350", "0", 0, false, false, false);
    manager_->SetInkCostSettingData(5, "K", "K", "700", "5000", 9, true, false, false);
    CCostCalculateManager::CInkCostSettingData fresh;
    fresh.colorID = "K";
    fresh.capacity = c.capacity;
    fresh.unitCost = c.unitCost;
    fresh.fix = false;
    fresh.capacityIsMultiValue = c.capacityMulti;
    fresh.unitCostIsMultiValue = c.priceMulti;
    EXPECT_TRUE(manager_->PrinterInfoFetchedForInks({{"P1", "Plotter"}}, {fresh}));
    CCostCalculateManager::CInkCostSettingData entry;
    int key = 5;
    ASSERT_TRUE(manager_->InkSettingDataTable().Lookup(key, entry));
    EXPECT_EQ(entry.capacity.str() + " " + entry.unitCost.str() + " " + (entry.fix ? "1" : "0"), c.expected);
    key = 3;
    ASSERT_TRUE(manager_->InkSettingDataTable().Lookup(key, entry));
    EXPECT_EQ(entry.capacity.str(), "350");
  }
}

// ---- the real core ------------------------------------------------------------------------------

TEST(InkCostRealCore, EditsCommittedToTheCoreAreCollectedAgain) {
  int status = 0;
  const std::string output = RunInRealTree("inkroundtrip", "", &status);
  // The exit code means something only after a normal exit, so that is tested first. The child's
  // output is added to explain a failure.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // One unbroken block, so the order of the steps is checked too, while other output before and
  // after it is allowed. Both printers must end up with the edited 800 and 62500.
  const std::string expected =
      "collected\n"
      "row 1 MBK capacity=700 unitCost=50000 fix=1\n"
      "checked=1\n"
      "collected again\n"
      "row 1 MBK capacity=800 unitCost=62500 fix=1\n"
      "printer 00:26:73:00:00:01 MBK capacity=800 unitCost=62500 fix=1\n"
      "printer 00:26:73:00:00:02 MBK capacity=800 unitCost=62500 fix=1\n";
  EXPECT_NE(output.find(expected), std::string::npos) << output;
}

}  // namespace
}  // namespace zarvet::test
