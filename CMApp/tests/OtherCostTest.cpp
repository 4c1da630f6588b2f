// The other-cost family over the fake core: the printers' items merged into the tab's rows, the
// checks before a save, the commit of each printer's changed items, the facade's row objects
// and sheet results, and the copy of unit costs between printers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "UnitCostRecords.h"

#include "CostCalculateManager.h"
#include "CostTotal.h"
#include "FacadeTree.h"

namespace zarvet::test {
namespace {

using Row = tagETC_COSTSETTING_FOR_DISP_t;
using Errors = std::vector<std::pair<int, int>>;

// The texts the other-cost family reads besides those of the tests' common table.
constexpr const char* kOtherCostTexts = R"TBL(
"IDS_CM043" = "Added up";
"IDS_CM047" = "no";
"IDS_CM095" = "Item %d";
"ID_NONE_SETTING_STR" = "Not set";
)TBL";

constexpr int kEnglish = 1;  // the names' slot of the language the fixture sets

// Runs the manager and the facade over one fake core. Two sets of rows matter: the merged list
// from GetEtcDispData, which the tab's edits and the checks work on, and the rows the model keeps
// for each printer, which the commit sends. UpdateEtcSettingDataEveryPrinter carries edits from
// the first to the second, so a test that edits the list must call it before the commit.
class OtherCostSettings : public FacadeTree {
 protected:
  void SetUp() override {
    FacadeTree::SetUp();
    // The texts are appended after the base SetUp, which provides the tree, and before the manager
    // is obtained, so they add to the common table.
    AppendText(contents_ + "/Resources/en.lproj/Localizable.strings", kOtherCostTexts);
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", ",");
    fake_.Text("CC_GetCurrencyIF", "EUR");
    UseLanguage(1033);
    manager_ = CCostCalculateManager::getInstance();
    // A fatal failure in SetUp keeps the test body from running with a null manager.
    ASSERT_NE(manager_, nullptr);
  }
  // The application's current language becomes `id`.
  static void UseLanguage(unsigned short id) {
    CConfigManager* config = CConfigManager::getInstance();
    // The id is registered as the one supported language and bound to the text of the initial
    // language, so a lookup of that language finds this id.
    config->SetSupportedLanguages({{id, config->GetInitialLanguage().str()}}, {});
  }
  // An item as the core holds it, with a name in the English slot alone. The add-up flag is a code
  // here: "1" is shown as yes, while "0" and "2" are both shown as no.
  static tagPRINTER_ETC_t Item(const std::string& name, int64_t cost, const std::string& addUp = "1") {
    return EtcRecord(NamesRecord({{kEnglish, name}}), cost, addUp);
  }
  void GiveItems(const char* printerId, std::initializer_list<tagPRINTER_ETC_t> items) {
    for (const auto& item : items) fake_.AddPrinterCostEtc(printerId, &item);
  }
  // A row as the tab holds it: add-up is the displayed text, and the price is a digit string in
  // thousandths, so "12500" means 12.500.
  static Row DisplayRow(int listId, const std::string& name, const std::string& price, const std::string& addUp = "yes") {
    Row row;
    row.listId = listId;
    Put(row.names.names[kEnglish], sizeof row.names.names[kEnglish], name);
    row.price = price.c_str();
    row.addUp = addUp.c_str();
    return row;
  }
  static std::string Name(const Row& row) { return row.names.names[kEnglish]; }
  // Collects the calls that change items. The read GetEtcCostUnitIF contains the same name part,
  // so it is dropped by its beginning; the calls stay in the order the core received them.
  std::vector<std::string> EtcCalls() {
    std::vector<std::string> calls;
    for (const auto& c : fake_.Calls())
      if (c.find("EtcCostUnitIF(") != std::string::npos && c.rfind("GetEtcCostUnitIF(", 0) != 0) calls.push_back(c);
    return calls;
  }
  // Looks through all records for an exact message and code, so other entries before or after do
  // not disturb a test.
  bool Logged(const std::string& message, unsigned code) {
    for (const auto& r : log_.Records())
      if (r.message == message && r.code == code) return true;
    return false;
  }
  CCostCalculateManager* manager_ = nullptr;
};

// ---- collecting and merging ---------------------------------------------------------------------

TEST_F(OtherCostSettings, MergedRowsEmptyWhatThePrintersHoldDifferently) {
  // P1 supplies four rows. Of P2's four items three match by name and one is new, which makes five
  // rows in the order first met. A matching row keeps a value both printers share and empties one
  // they differ in.
  GiveItems("P1", {Item("Setup", 1000), Item("Trim", 500, "1"), Item("Wash", 700, "0"),
                   EtcRecord(NamesRecord({{0, "X"}, {kEnglish, "Laminate"}}), 300)});
  GiveItems("P2", {Item("Setup", 2000), Item("Trim", 500, "2"), Item("Wash", 700, "0"),
                   EtcRecord(NamesRecord({{0, "X"}, {kEnglish, "Mount"}}), 300)});
  manager_->CollectOtherCostSettingDataList({"P1", "P2"});
  const struct {
    const char* name;
    const char* price;
    const char* addUp;
  } expected[] = {
      {"Setup", "", "yes"},    // prices 1000 and 2000
      {"Trim", "500", ""},     // added up on one printer only
      {"Wash", "700", "no"},   // the same on both
      {"Laminate", "300", "yes"},
      {"Mount", "300", "yes"},  // equal names in another language make no match
  };
  const auto& rows = manager_->GetEtcDispData();
  ASSERT_EQ(rows.size(), std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    // The list id is the row's position in the merged list.
    EXPECT_EQ(rows[i].listId, static_cast<int>(i));
    EXPECT_EQ(Name(rows[i]), expected[i].name);
    EXPECT_EQ(rows[i].price.str(), expected[i].price);
    EXPECT_EQ(rows[i].addUp.str(), expected[i].addUp);
    EXPECT_FALSE(rows[i].editedName || rows[i].editedPrice || rows[i].editedAddUp || rows[i].add || rows[i].deleteData);
  }
  // Each printer keeps its own values, the core's add-up flag as its text.
  std::vector<Row> p2;
  // The merge must not write back: P2 still holds its own 2000 for Setup, although the merged
  // price is empty.
  ASSERT_TRUE(manager_->model.getEtcCostDisplayData("P2", &p2));
  ASSERT_EQ(p2.size(), 4u);
  EXPECT_EQ(p2[0].price.str(), "2000");
  EXPECT_EQ(p2[1].addUp.str(), "no");
  // Ids are counted for each printer on its own, so Mount is 3 here but 4 in the merged list.
  EXPECT_EQ(p2[3].listId, 3);
}

TEST_F(OtherCostSettings, CollectingAgainReplacesTheRowsAndKeepsAPositiveHiddenNumber) {
  fake_.SetPrinterHideNum("P1", 4);
  GiveItems("P1", {Item("Setup", 1000)});
  manager_->CollectOtherCostSettingDataList({"P1"});
  // The second run would double both the merged rows and the printer's entry if either were added
  // to instead of rebuilt.
  manager_->CollectOtherCostSettingDataList({"P1"});
  EXPECT_EQ(manager_->GetEtcDispData().size(), 1u);
  EXPECT_EQ(manager_->model.getEtcCostDisplayDataEveryPrinter().size(), 1u);
  EXPECT_EQ(manager_->GetOtherCostExHideNumber("P1", 0), 4);
  fake_.SetPrinterHideNum("P1", 9);  // the core's number counts only while the held one is not positive
  manager_->CollectOtherCostSettingDataList({"P1"});
  EXPECT_EQ(manager_->GetOtherCostExHideNumber("P1", 0), 4);
}

TEST_F(OtherCostSettings, AFailedCostReadIsLoggedAndTheItemsItGaveAreUsed) {
  GiveItems("P1", {Item("Setup", 1000)});
  // The answer is bound to this printer's read alone. The fake still delivers the item, so the
  // failure has to be logged without throwing the data away.
  fake_.Answer("GetPrinterCostIF:P1", -1);
  manager_->CollectOtherCostSettingDataList({"P1"});
  EXPECT_TRUE(Logged("Cost do not collected. Possibly Caps is 0 count.", 4));
  EXPECT_EQ(manager_->GetEtcDispData().size(), 1u);
  // The core's record must be released after a failed read as well, and exactly once.
  EXPECT_EQ(fake_.CallsOf("ReleasePrinterCostIF(").size(), 1u);
  EXPECT_FALSE(manager_->GetOtherCostSettingData("P1", nullptr));
  EXPECT_TRUE(Logged("pOtherCostDataList is NULL", 8));
}

// ---- checks before a save -----------------------------------------------------------------------

TEST_F(OtherCostSettings, TheErrorCheckRefusesBadPricesAndStopsAtAPriceEditedToEmpty) {
  // Takes the row by value and returns the changed copy, so the table below can be written in
  // place.
  auto edited = [](Row row) {
    row.editedPrice = true;
    return row;
  };
  // Each error is a list id with column 2, the price column. In the last case "x" is reported, the
  // emptied price of row 5 is reported and ends the loop, and "y" in row 6 is no longer looked at.
  // Row 5 differs from the accepted empty price only by its edited flag.
  const struct {
    const char* what;
    std::vector<Row> rows;
    bool result, ok;
    Errors errors;
  } cases[] = {
      {"stored prices pass", {DisplayRow(0, "A", "12500"), DisplayRow(1, "B", "0")}, true, true, {}},
      {"an empty price nobody edited is no error", {DisplayRow(0, "A", "")}, true, true, {}},
      {"no price and the unset text pass", {DisplayRow(0, "A", "-1"), DisplayRow(1, "B", "Not set")}, true, true, {}},
      {"a malformed typed price is refused", {edited(DisplayRow(3, "A", "1.2.3")), DisplayRow(4, "B", "5")}, false,
       true, {{3, 2}}},
      {"a price above the limit is refused", {DisplayRow(0, "A", "10000000000"), DisplayRow(7, "B", ".5")}, false,
       true, {{0, 2}, {7, 2}}},
      {"a price edited to empty stops the check",
       {DisplayRow(0, "A", "x"), edited(DisplayRow(5, "B", "")), DisplayRow(6, "C", "y")}, false, false,
       {{0, 2}, {5, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The getter returns the manager's own list, so assigning to it replaces the rows the check
    // reads.
    manager_->GetEtcDispData() = c.rows;
    Errors errors;
    // Starts as false, so a true must have been written by the check.
    bool ok = false;
    EXPECT_EQ(manager_->AnalyzeEtcErrData(&errors, &ok), c.result);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(errors, c.errors);
  }
  bool ok = false;
  // Without a place for the errors the check is refused with a log entry, yet the answer is true.
  EXPECT_TRUE(manager_->AnalyzeEtcErrData(nullptr, &ok));
  EXPECT_TRUE(Logged("invalid parameter..", 8));
}

TEST_F(OtherCostSettings, TheErrorCheckReadsPricesShownWithACommaMark) {
  // The stored price is plain digits whatever mark the display uses, so a comma mark must not turn
  // "12500" into an error. 9999999999 is the largest price that passes; the test above refuses the
  // next number, 10000000000.
  fake_.Text("CC_GetDecimalpointMarkIF", ",");
  manager_->GetEtcDispData() = {DisplayRow(0, "A", "12500"), DisplayRow(1, "B", "9999999999")};
  Errors errors;
  bool ok = false;
  EXPECT_TRUE(manager_->AnalyzeEtcErrData(&errors, &ok));
  EXPECT_TRUE(errors.empty());
}

TEST_F(OtherCostSettings, TheWarningCheckCutsOnlyFractionsLongerThanAllowed) {
  // The check changes the list it reads: "1.23456" is cut to "1.234", not rounded to 1.235, and
  // the row is reported. "12500" has no mark and stays untouched, although it has more than three
  // digits.
  manager_->GetEtcDispData() = {DisplayRow(0, "A", "12500"), DisplayRow(1, "B", "1.23456")};
  Errors warnings;
  EXPECT_FALSE(manager_->AnalyzeEtcWrnData(&warnings));
  EXPECT_EQ(warnings, (Errors{{1, 2}}));
  EXPECT_EQ(manager_->GetEtcDispData()[0].price.str(), "12500");
  EXPECT_EQ(manager_->GetEtcDispData()[1].price.str(), "1.234");
  EXPECT_TRUE(manager_->AnalyzeEtcWrnData(nullptr));
}

// ---- commit -------------------------------------------------------------------------------------

TEST_F(OtherCostSettings, CommitNamesUnnamedLanguagesFromTheHiddenNumberOfEveryChangedRow) {
  // The hidden number starts at 4 and goes up with each row sent: Trim takes 4, Setup takes 5
  // although no name of it needs filling, and Wash takes 6, so 7 is left. The untouched row is
  // neither sent nor counted.
  manager_->SetOtherCostExHideNumber("P1", 4, true);
  // The flag is passed as a pointer to member, so one helper can mark a row as edited, added or
  // renamed.
  auto flagged = [](Row row, bool Row::*flag) {
    row.*flag = true;
    return row;
  };
  Row full = DisplayRow(3, "Setup", "1000");
  // With all ten slots named there is nothing to fill, which shows that the counting does not
  // depend on a gap.
  for (int slot = 0; slot < 10; ++slot) Put(full.names.names[slot], 256, "s" + std::to_string(slot));
  const std::vector<Row> rows = {
      flagged(DisplayRow(0, "Trim", "500"), &Row::editedPrice), flagged(full, &Row::editedName),
      DisplayRow(1, "Untouched", "1"), flagged(DisplayRow(2, "Wash", "700", "no"), &Row::add)};
  // The rows go straight to the printer's own set, so neither the collecting nor the merge takes
  // part in this test.
  ASSERT_TRUE(manager_->model.setEtcCostDisplayData("P1", &rows));
  manager_->CommitEtcCostSetting({"P1"});
  // Builds the ten slots as the fake prints them: the given name in slot 1 and the numbered
  // default text in the other nine.
  auto named = [](const std::string& name, int n) {
    const std::string d = "Item " + std::to_string(n);
    return "[" + d + "|" + name + "|" + d + "|" + d + "|" + d + "|" + d + "|" + d + "|" + d + "|" + d + "|" + d + "]";
  };
  // The calls follow the order of the rows, not of their list ids, and the add-up texts yes and no
  // go out as 1 and 2.
  EXPECT_EQ(EtcCalls(), (std::vector<std::string>{
                            "EditEtcCostUnitIF(P1," + named("Trim", 4) + ",500,1)",
                            "EditEtcCostUnitIF(P1,[s0|s1|s2|s3|s4|s5|s6|s7|s8|s9],1000,1)",  // named: still counts
                            "AddEtcCostUnitIF(P1," + named("Wash", 6) + ",700,2)",
                        }));
  EXPECT_EQ(manager_->GetOtherCostExHideNumber("P1", 0), 7);
}

// The table gives the telling part of each call. The add-up choice goes out as a code, so an empty
// one is sent as 2 like "no", and the unset text of a price is sent as -9999. When a row is both
// added and deleted, the add is the one call made.
TEST_F(OtherCostSettings, CommitSendsEachChangeAsTheCoreReadsIt) {
  auto with = [](Row row, auto change) {
    change(row);
    return row;
  };
  const struct {
    const char* what;
    Row row;
    std::string call;
  } cases[] = {
      {"an empty, multi-valued add-up is not added up",
       with(DisplayRow(0, "Setup", "1000", ""), [](Row& r) { r.editedPrice = true; }), ",1000,2)"},
      {"the unset price", with(DisplayRow(0, "Setup", "Not set"), [](Row& r) { r.add = true; }), ",-9999,1)"},
      {"a deleted item is deleted by its name",
       with(DisplayRow(0, "Setup", "1000"), [](Row& r) { r.deleteData = true; }), "DeleteEtcCostUnitIF(P1,Setup)"},
      {"an item without a current-language name is deleted under the name it has",
       with(DisplayRow(0, "", "1000"), [](Row& r) {
         Put(r.names.names[0], 256, "Umruesten");
         r.deleteData = true;
       }),
       "DeleteEtcCostUnitIF(P1,)"},
      {"added beats deleted", with(DisplayRow(0, "Setup", "0500"), [](Row& r) { r.add = r.deleteData = true; }),
       "AddEtcCostUnitIF("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Forgets the calls of the case before, so exactly one call has to come from this row.
    fake_.Reset();
    const std::vector<Row> rows = {c.row};
    ASSERT_TRUE(manager_->model.setEtcCostDisplayData("P1", &rows));
    manager_->CommitEtcCostSetting({"P1"});
    const auto calls = EtcCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(c.call), std::string::npos) << calls[0];
  }
}

TEST_F(OtherCostSettings, APrinterWhoseRowsAreMissingIsSkippedAndTheOthersAreCommitted) {
  // The lambda is called on the spot, so the list can be const although the row needs a flag set
  // after it is built.
  const std::vector<Row> rows = {[] {
    Row r = DisplayRow(0, "Setup", "1000");
    r.editedPrice = true;
    return r;
  }()};
  ASSERT_TRUE(manager_->model.setEtcCostDisplayData("P2", &rows));
  // Now both kinds of failure meet in one commit: P9 has no rows at all, and the core refuses P2's
  // edit. Each is logged, and the first does not stop the loop before P2.
  fake_.Answer("EditEtcCostUnitIF", -1);
  manager_->CommitEtcCostSetting({"P9", "P2"});
  EXPECT_EQ(EtcCalls().size(), 1u);
  EXPECT_TRUE(Logged("getEtcCostDisplayData() failed.", 10));
  EXPECT_TRUE(Logged("EditOtherCost() failed.", 10));
}

// The tab's edits travel through the merge into every printer's rows and on to the core.
TEST_F(OtherCostSettings, AnItemWhosePriceDiffersIsNotGivenToAPrinterThatLacksIt) {
  // The merged list becomes Setup with an empty price (1000 and 2000 differ), Trim at 500 and Wash
  // at 700, with ids 0, 1 and 2, which the edits below use.
  GiveItems("P1", {Item("Setup", 1000), Item("Trim", 500)});
  GiveItems("P2", {Item("Setup", 2000)});
  GiveItems("P3", {Item("Wash", 700)});
  manager_->CollectOtherCostSettingDataList({"P1", "P2", "P3"});
  CMCostCalculateManager* facade = facade_;
  facade->updateEtcDispDataByEdit(0, 3, "no");   // Setup: prices differ, add-up changed
  facade->updateEtcDispDataByEdit(1, 2, "0.6");  // Trim: a new price
  facade->deleteEtcDispData(2);                  // Wash
  // Carries the merged rows over to the printers. Committing without it would send the rows as
  // they were collected.
  manager_->UpdateEtcSettingDataEveryPrinter();
  manager_->CommitEtcCostSetting({"P1", "P2", "P3"});
  // Setup goes to its two owners with the new add-up, each keeping its own price; P3 does not get
  // it, as there is no single price to give. Trim at 600 is edited on P1 and added on P2 and P3.
  // P3's deleted Wash uses up number 0, so its new Trim is named from Item 1.
  EXPECT_EQ(EtcCalls(), (std::vector<std::string>{
                            "EditEtcCostUnitIF(P1,[Item 0|Setup|Item 0|Item 0|Item 0|Item 0|Item 0|Item 0|Item 0|Item "
                            "0],1000,2)",
                            "EditEtcCostUnitIF(P1,[Item 1|Trim|Item 1|Item 1|Item 1|Item 1|Item 1|Item 1|Item 1|Item "
                            "1],600,1)",
                            "EditEtcCostUnitIF(P2,[Item 0|Setup|Item 0|Item 0|Item 0|Item 0|Item 0|Item 0|Item 0|Item "
                            "0],2000,2)",
                            "AddEtcCostUnitIF(P2,[Item 1|Trim|Item 1|Item 1|Item 1|Item 1|Item 1|Item 1|Item 1|Item "
                            "1],600,1)",
                            "DeleteEtcCostUnitIF(P3,Wash)",
                            "AddEtcCostUnitIF(P3,[Item 1|Trim|Item 1|Item 1|Item 1|Item 1|Item 1|Item 1|Item 1|Item "
                            "1],600,1)",
                        }));
}

// The edit model's own commit of its other-cost entries, probing the core for each.
TEST_F(OtherCostSettings, TheModelsCommitSendsOneCallPerEntryAsTheCoreHasIt) {
  // The call depends on two facts, whether the core knows the item and whether the entry is
  // deleted. An item added and deleted again before the commit, and unknown to the core, leaves no
  // change behind. Unlike CommitEtcCostSetting, this commit leaves unnamed slots empty, as
  // "[|Setup]" shows.
  const struct {
    const char* what;
    bool coreHasIt, deleted;
    std::vector<std::string> calls;
  } cases[] = {
      {"deleted, unknown to the core", false, true, {}},
      {"deleted, known to the core", true, true, {"DeleteEtcCostUnitIF(P1,Setup)"}},
      {"live, unknown to the core", false, false, {"AddEtcCostUnitIF(P1,[|Setup],1500,1)"}},
      {"live, known to the core", true, false, {"EditEtcCostUnitIF(P1,[|Setup],1500,1)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    fake_.SetPrinterHideNum("P1", 0);
    // The core's item costs 1000 and the entry 1500, so an edit call can be seen to carry the
    // entry's price.
    if (c.coreHasIt) GiveItems("P1", {Item("Setup", 1000)});
    ASSERT_TRUE(manager_->model.Load({"P1"}));
    const tagMEDIA_NAMES_t names = NamesRecord({{kEnglish, "Setup"}});
    ASSERT_EQ(manager_->model.AddOtherCost("P1", &names, 1500, "1"), 0);
    if (c.deleted) {
      ASSERT_EQ(manager_->model.DeleteOtherCost("P1", "Setup"), 0);
    }
    manager_->model.Commit();
    // Loading, adding and deleting may not ask the core for the item; the one probe allowed
    // belongs to the commit.
    EXPECT_EQ(fake_.CallsOf("GetEtcCostUnitIF(P1,Setup)").size(), 1u);
    EXPECT_EQ(EtcCalls(), c.calls);
  }
}

// ---- the facade's rows --------------------------------------------------------------------------

TEST_F(OtherCostSettings, TheTabShowsNamesPricesAndAddUpChoicesOfTheMergedRows) {
  // An empty add-up is what the merge leaves when printers differ, and the tab must show it as
  // choice 0, not as yes or no. The row marked as deleted still appears in the result with its
  // flag.
  Row flagged = DisplayRow(9, "Wash", "5", "");
  flagged.editedPrice = flagged.deleteData = true;
  manager_->GetEtcDispData() = {DisplayRow(3, "Setup", "12500"), DisplayRow(4, "Trim", "-1", "no"), flagged};
  const auto models = facade_->getOtherCostSettingDataList();
  // The display divides the stored thousandths: "12500" becomes 12.500 and "5" becomes 0.005. The
  // stored "-1" is shown as the unset text.
  const struct {
    uint64_t listId;
    const char* item;
    const char* unitCost;
    int recordType;
    bool editedPrice, deleteData;
  } expected[] = {{3, "Setup", "12.500", 1, false, false},
                  {4, "Trim", "Not set", 2, false, false},
                  {9, "Wash", "0.005", 0, true, true}};
  // Qt counts with a signed type, so the expected size is cast to compare like with like.
  ASSERT_EQ(models.size(), static_cast<qsizetype>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].item);
    EXPECT_EQ(models[i].listId(), expected[i].listId);
    EXPECT_EQ(models[i].item().toStdString(), expected[i].item);
    EXPECT_EQ(models[i].unitCost().toStdString(), expected[i].unitCost);
    EXPECT_EQ(models[i].recordType(), expected[i].recordType);
    EXPECT_EQ(models[i].editedPrice(), expected[i].editedPrice);
    EXPECT_EQ(models[i].deleteData(), expected[i].deleteData);
    EXPECT_FALSE(models[i].add() || models[i].editedName() || models[i].editedAddUp());
  }
}

// The opposite direction of the test before: choices 0, 1 and 2 become empty, yes and no, and a
// choice outside that range is logged and leaves the text empty.
TEST_F(OtherCostSettings, ARowObjectBecomesARowWithItsAddUpChoiceAsText) {
  const struct {
    int recordType;
    const char* addUp;
    bool logged;
  } cases[] = {{0, "", false}, {1, "yes", false}, {2, "no", false}, {5, "", true}, {-1, "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recordType);
    CMUnitCostSettingOtherModel model;
    model.setListId(7);
    model.setItem("Setup");
    model.setUnitCost("12.5");
    model.setRecordType(c.recordType);
    model.setAdd(true);
    // The row starts with other values in every field checked, so a field that is not written
    // would be noticed.
    Row row = DisplayRow(1, "old", "1", "old");
    facade_->createEtcCostSettingDataFormOtherModel(&model, &row);
    EXPECT_EQ(row.listId, 7);
    EXPECT_EQ(Name(row), "Setup");
    EXPECT_EQ(row.price.str(), "12500");
    EXPECT_EQ(row.addUp.str(), c.addUp);
    EXPECT_TRUE(row.add);
    EXPECT_FALSE(row.editedPrice);
    // The message holds the record type, so an entry logged for an earlier case cannot satisfy a
    // later one.
    EXPECT_EQ(Logged("receive illegal recordType. recordType=" + std::to_string(c.recordType), 8), c.logged);
  }
  Row untouched = DisplayRow(1, "old", "1");
  // A null model must leave the row as it was.
  facade_->createEtcCostSettingDataFormOtherModel(nullptr, &untouched);
  EXPECT_EQ(Name(untouched), "old");
  EXPECT_TRUE(Logged("invalid parameter.", 8));
}

// A row object as a sheet would hand it over, with the price as typed and the add-up choice yes
// unless stated otherwise.
CMUnitCostSettingOtherModel Sheet(uint64_t listId, const char* item, const char* price, int recordType = 1) {
  CMUnitCostSettingOtherModel model;
  model.setListId(listId);
  model.setItem(item);
  model.setUnitCost(price);
  model.setRecordType(recordType);
  return model;
}

// The parts of a row the sheet tests compare. The defaulted comparison covers each field, so one
// expectation checks values and edit flags together.
struct Shown {
  int listId;
  std::string name, price, addUp;
  bool editedPrice, editedAddUp, add;
  bool operator==(const Shown&) const = default;
};
// GoogleTest finds this by its name and argument and prints readable fields on a failure instead
// of raw bytes.
void PrintTo(const Shown& s, std::ostream* os) {
  *os << s.listId << " " << s.name << " " << s.price << " " << s.addUp << " " << s.editedPrice << s.editedAddUp << s.add;
}

// The sheet's list id plays no part: the name decides. On a match only a value that differs is
// written and flagged, so the same item again sets no flag. Otherwise a row is appended as added.
TEST_F(OtherCostSettings, TheAddSheetMergesByNameOrAppendsWithTheNextListId) {
  const struct {
    const char* what;
    std::vector<Row> before;
    CMUnitCostSettingOtherModel sheet;
    std::vector<Shown> after;
  } cases[] = {
      {"into an empty list", {}, Sheet(5, "Setup", "1.5"), {{0, "Setup", "1500", "yes", false, false, true}}},
      {"the same item again", {DisplayRow(4, "Setup", "1500")}, Sheet(0, "Setup", "1.5"),
       {{4, "Setup", "1500", "yes", false, false, false}}},
      {"a new price", {DisplayRow(4, "Setup", "1500")}, Sheet(0, "Setup", "2"),
       {{4, "Setup", "2000", "yes", true, false, false}}},
      {"a new add-up choice", {DisplayRow(4, "Setup", "1500")}, Sheet(0, "Setup", "1.5", 2),
       {{4, "Setup", "1500", "no", false, true, false}}},
      {"another item", {DisplayRow(4, "Setup", "1500"), DisplayRow(2, "Trim", "1")}, Sheet(0, "Wash", "0.5", 0),
       {{4, "Setup", "1500", "yes", false, false, false},
        {2, "Trim", "1", "yes", false, false, false},
        {3, "Wash", "0500", "", false, false, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from its own list, because the call changes the manager's rows in place.
    manager_->GetEtcDispData() = c.before;
    facade_->updateEtcDispDataByChildDlg(&c.sheet);
    std::vector<Shown> after;
    for (const Row& r : manager_->GetEtcDispData())
      after.push_back({r.listId, Name(r), r.price.str(), r.addUp.str(), r.editedPrice, r.editedAddUp, r.add});
    EXPECT_EQ(after, c.after);
  }
}

// A rename is a removal followed by the add-sheet path: the old row goes, and the new name is
// merged or appended. Renaming Setup to Wash leaves Trim with id 1 and adds Wash as 2. Renamed to
// Trim, it only changes Trim's add-up, since the price 1.5 equals the stored 1500.
TEST_F(OtherCostSettings, AnEditedNameMovesTheItemToTheEndUnderANewListId) {
  const std::vector<Row> list = {DisplayRow(0, "Setup", "1000"), DisplayRow(1, "Trim", "1500")};
  const struct {
    const char* what;
    CMUnitCostSettingOtherModel sheet;
    std::vector<Shown> after;
  } cases[] = {
      {"the same name keeps its place", Sheet(0, "Setup", "3"),
       {{0, "Setup", "3000", "yes", true, false, false}, {1, "Trim", "1500", "yes", false, false, false}}},
      {"a rename", Sheet(0, "Wash", "1"),
       {{1, "Trim", "1500", "yes", false, false, false}, {2, "Wash", "1000", "yes", false, false, true}}},
      {"a rename onto another item merges", Sheet(0, "Trim", "1.5", 2),
       {{1, "Trim", "1500", "no", false, true, false}}},
      {"a row that is gone changes nothing", Sheet(8, "Wash", "1"),
       {{0, "Setup", "1000", "yes", false, false, false}, {1, "Trim", "1500", "yes", false, false, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is set anew for each case, as the renames remove rows from it.
    manager_->GetEtcDispData() = list;
    facade_->updateEtcEditResult(&c.sheet);
    std::vector<Shown> after;
    for (const Row& r : manager_->GetEtcDispData())
      after.push_back({r.listId, Name(r), r.price.str(), r.addUp.str(), r.editedPrice, r.editedAddUp, r.add});
    EXPECT_EQ(after, c.after);
  }
}

// The arguments are list id, column and text. Column 2 is the price and 3 the add-up; another
// column is refused with a log entry, so a name cannot be changed this way. An unknown list id
// changes nothing.
TEST_F(OtherCostSettings, InPlaceEditsChangeThePriceOrTheAddUpTextOfTheirRow) {
  manager_->GetEtcDispData() = {DisplayRow(0, "Setup", "1000"), DisplayRow(1, "Trim", "500")};
  facade_->updateEtcDispDataByEdit(1, 2, "2.5");
  facade_->updateEtcDispDataByEdit(0, 3, "no");
  facade_->updateEtcDispDataByEdit(0, 1, "Renamed");
  facade_->updateEtcDispDataByEdit(6, 2, "9");
  // A reference into the manager's list, so the later edit is visible through it without fetching
  // the rows again.
  const auto& rows = manager_->GetEtcDispData();
  EXPECT_EQ(rows[1].price.str(), "2500");
  EXPECT_TRUE(rows[1].editedPrice);
  EXPECT_EQ(rows[0].addUp.str(), "no");
  EXPECT_TRUE(rows[0].editedAddUp);
  EXPECT_FALSE(rows[0].editedPrice);
  EXPECT_EQ(Name(rows[0]), "Setup");
  EXPECT_EQ(rows[0].price.str(), "1000");
  EXPECT_TRUE(Logged("illegal selSub received. [1]", 8));
  // A malformed price is kept as typed, and the check before a save refuses it.
  facade_->updateEtcDispDataByEdit(1, 2, "1.2.3");
  EXPECT_EQ(rows[1].price.str(), "1.2.3");
  Errors errors;
  bool ok = false;
  EXPECT_FALSE(manager_->AnalyzeEtcErrData(&errors, &ok));
  EXPECT_EQ(errors, (Errors{{1, 2}}));
}

TEST_F(OtherCostSettings, DeletingARowRemovesOnlyTheFirstWithItsListId) {
  // Two rows share id 1 on purpose: the first of them goes and C stays. The unknown id 5 must be
  // harmless.
  manager_->GetEtcDispData() = {DisplayRow(0, "A", "1"), DisplayRow(1, "B", "1"), DisplayRow(1, "C", "1")};
  facade_->deleteEtcDispData(1);
  facade_->deleteEtcDispData(5);
  const auto& rows = manager_->GetEtcDispData();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Name(rows[0]), "A");
  EXPECT_EQ(Name(rows[1]), "C");
}

// Under a language without a slot of its own the tab names items from slot 0; the check for a
// stored item must read the same slot or the tab would take the item for a new one.
TEST_F(OtherCostSettings, AStoredItemIsFoundByTheNameTheTabShows) {
  // Id 1028 has no slot of its own, so names are read from slot 0. Setup carries a different text
  // there than in the English slot, which tells the two apart.
  UseLanguage(1028);
  const tagMEDIA_NAMES_t trim = NamesRecord({{0, "Trim"}});
  const tagMEDIA_NAMES_t setup = NamesRecord({{0, "Ruesten"}, {kEnglish, "Setup"}});
  // The last argument is the edit type. With type 3 Trim must not be found, although its slot 0
  // holds exactly the name asked for.
  manager_->SetOtherCostSettingData(0, "", trim, "500", false, "yes", false, "", nullptr, 3);
  manager_->SetOtherCostSettingData(1, "", setup, "1000", false, "yes", false, "P1", nullptr, 0);
  manager_->GetEtcDispData() = {Row{}};
  manager_->GetEtcDispData()[0].names = setup;
  const QString shown = facade_->getOtherCostSettingDataList().at(0).item();
  EXPECT_EQ(shown.toStdString(), "Ruesten");
  const struct {
    QString item;
    bool found;
  } cases[] = {{shown, true}, {"Setup", false}, {"Trim", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item.toStdString());
    CMUnitCostSettingOtherModel model = Sheet(42, "", "1");
    model.setItem(c.item);
    EXPECT_EQ(facade_->isOtherCost(&model), c.found);
    // A hit also writes the stored record's id into the model, here 1; a miss leaves the 42 it
    // came with.
    EXPECT_EQ(model.listId(), c.found ? 1u : 42u);
  }
}

TEST_F(OtherCostSettings, TheSettingTableReplacesOnlyARecordItHolds) {
  const tagMEDIA_NAMES_t names = NamesRecord({{kEnglish, "Setup"}});
  const tagPRINTER_ETC_t original = Item("Setup", 1000);
  // The original item is filed under the printer id, so the record can still give the 1000 the
  // core held after its own price has changed.
  manager_->SetOtherCostSettingData(0, "b", names, "1000", true, "yes", false, "P1", &original, 2);
  CCostCalculateManager::COtherCostSettingData record;
  int key = 0;
  ASSERT_TRUE(manager_->OtherCostSettings().Lookup(key, record));
  EXPECT_EQ(record.unitCost.str(), "1000");
  EXPECT_EQ(record.recordType.str(), "yes");
  EXPECT_EQ(record.editType, 2);
  ASSERT_EQ(record.originalItems.count("P1"), 1u);
  EXPECT_EQ(record.originalItems.at("P1").cost, 1000);
  // The lookup filled a local record, so this change reaches the table only through the following
  // call.
  record.unitCost = "2000";
  manager_->ModOtherCostSettingData(record);
  // Id 3 is not in the table. The call must neither add it nor disturb record 0, as the count of 1
  // and the price of 2000 confirm.
  record.listID = 3;
  manager_->ModOtherCostSettingData(record);
  EXPECT_EQ(manager_->OtherCostSettings().GetCount(), 1u);
  ASSERT_TRUE(manager_->OtherCostSettings().Lookup(key, record));
  EXPECT_EQ(record.unitCost.str(), "2000");
}

TEST_F(OtherCostSettings, TheModelPassThroughsMarkOnlyTheListedPrintersItemsDeleted) {
  const tagMEDIA_NAMES_t names = NamesRecord({{kEnglish, "Setup"}});
  // The three printers hold the same item name at different prices, so a deletion that ignored the
  // printer would show up on P2.
  ASSERT_EQ(manager_->AddOtherCost("P1", names, 1500, "1"), 0);
  ASSERT_EQ(manager_->AddOtherCost("P2", names, 2500, "2"), 0);
  ASSERT_EQ(manager_->AddOtherCost("P3", names, 3500, "1"), 0);
  EXPECT_EQ(manager_->DeleteOtherCost("P3", "Setup"), 0);
  // P9 has no items and must not disturb the deletion for P1.
  manager_->DeleteOtherCosts({"P1", "P9"});
  const CCostSettingCostDataCache& cache = manager_->model.Cache();
  tagETC_UNIT_COST_DATA_t data{};
  // A deleted entry answers 6 and a live one 0, so the single and the listed deletion can be
  // compared by the same value.
  EXPECT_EQ(cache.GetEtcCostUnit("P1", "Setup", nullptr, nullptr), 6);
  EXPECT_EQ(cache.GetEtcCostUnit("P3", "Setup", nullptr, nullptr), 6);
  ASSERT_EQ(cache.GetEtcCostUnit("P2", "Setup", &data, nullptr), 0);
  EXPECT_EQ(data.cost, 2500);
  EXPECT_STREQ(data.addUp, "2");
}

TEST_F(OtherCostSettings, TheHeadersNameTheColumnsWithTheCurrency) {
  manager_->CollectOtherCostSettingDataHeader();
  // The positions are the column numbers that the in-place edits and the error pairs use: 1 the
  // item, 2 the price, 3 the add-up. Column 0 has no width and no caption, and the price takes the
  // currency from the fixture.
  const struct {
    int width;
    const char* caption;
  } expected[] = {{0, ""}, {150, "Item"}, {50, "Price (EUR)"}, {100, "Added up"}};
  for (int i = 0; i < 4; ++i) {
    CCostCalculateManager::CListHeaderData header;
    ASSERT_TRUE(manager_->OtherCostHeaders().Lookup(i, header)) << i;
    EXPECT_EQ(header.width, expected[i].width) << i;
    EXPECT_EQ(header.caption.str(), expected[i].caption) << i;
  }
}

// ---- copy between printers ----------------------------------------------------------------------

class UnitCostCopy : public OtherCostSettings {
 protected:
  // Papers without a price for two printers, as a tabulation leaves them.
  void LeaveUnpricedPapers() {
    fake_.AddUnpriced(1, "T1", "Studio", "plain", "iso_a4_210x297mm");
    fake_.AddUnpriced(1, "T2", "Annex", "plain", "iso_a4_210x297mm");
    CCostTotal total;
    // Moves the core's unpriced papers into the manager's list. The list is built anew, not
    // extended, since the size must be 2 even when an earlier round left entries.
    manager_->MakeCostNoneConfList(&total);
    ASSERT_EQ(manager_->NoCostPapers().size(), 2u);
  }
  int UnpricedOf(const char* printerId) {
    return manager_->CountNoCostPaperDataList(printerId, "plain", "general-purpose");
  }
};

TEST_F(UnitCostCopy, ACopyWithoutTargetsNeverReachesTheCore) {
  LeaveUnpricedPapers();
  // All three choices are on, so only the empty target list can be what stops the copy, and the
  // paper list must stay as it was too.
  facade_->copyCostDataFromPrinter("SRC", {}, true, true, true);
  EXPECT_TRUE(fake_.CallsOf("CopyUnitCostIF(").empty());
  EXPECT_EQ(manager_->NoCostPapers().size(), 2u);
}

TEST_F(UnitCostCopy, TargetIdsReachTheCoreInOrderCutTo255Bytes) {
  // Of the 300 characters the first 255 must arrive. The source printer is among the targets and
  // is passed on as well, since the list is not filtered.
  const std::string longId(300, 't');
  facade_->copyCostDataFromPrinter("SRC", {"T1", QString::fromStdString(longId), "SRC"}, true, false, false);
  EXPECT_EQ(fake_.CallsOf("CopyUnitCostIF("),
            (std::vector<std::string>{"CopyUnitCostIF(SRC,[T1|" + longId.substr(0, 255) + "|SRC],1,0,0)"}));
}

// The manager drops its unpriced papers for a target when papers are part of the copy. T1 is the
// target and T2 is not, so T2 keeps its entry in each case.
TEST_F(UnitCostCopy, OnlyACopyWithPaperForgetsTheTargetsPapersWithoutAPrice) {
  const struct {
    bool ink, paper, other;
    const char* flags;
    int t1Left;
  } cases[] = {{true, false, true, "1,0,1)", 1}, {false, true, false, "0,1,0)", 0}, {true, true, true, "1,1,1)", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ink << c.paper << c.other);
    // The calls are compared in full, so those of the previous round have to go, and the papers
    // are filled in again afterwards.
    fake_.Reset();
    LeaveUnpricedPapers();
    fake_.Answer("CopyUnitCostIF", -1);  // the core's answer does not matter
    facade_->copyCostDataFromPrinter("SRC", {"T1"}, c.ink, c.paper, c.other);
    EXPECT_EQ(fake_.CallsOf("CopyUnitCostIF(SRC,[T1],"), (std::vector<std::string>{std::string("CopyUnitCostIF(SRC,[T1],") + c.flags}));
    EXPECT_EQ(UnpricedOf("T1"), c.t1Left);
    EXPECT_EQ(UnpricedOf("T2"), 1);
  }
}

// ---- without a core -----------------------------------------------------------------------------

class OtherCostSettingsWithoutCore : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LANG", "en_US.UTF-8", 1);
    MakeAppTree("nocore", "");
    testing::internal::CaptureStdout();  // the configuration reports the missing core there
    CConfigManager::getInstance();
    testing::internal::GetCapturedStdout();
    manager_ = CCostCalculateManager::getInstance();
    ASSERT_NE(manager_, nullptr);
  }
  // Ends the override of the executable path after each test, also when a fatal check has stopped
  // the body early.
  void TearDown() override { SetMainExecutablePathForTesting(""); }
  // A member is constructed before SetUp runs, so messages from creating the managers are recorded
  // as well.
  LogRecorder log_;
  CCostCalculateManager* manager_ = nullptr;
};

// The read answers false and logs the reason, while the three writes answer -1, so a caller can
// tell that nothing was stored.
TEST_F(OtherCostSettingsWithoutCore, NothingIsReadOrWrittenAndTheWritesSayMinusOne) {
  std::vector<CCostCalculateManager::COtherCostSettingData> items;
  EXPECT_FALSE(manager_->GetOtherCostSettingData("P1", &items));
  bool logged = false;
  for (const auto& r : log_.Records()) logged |= r.message == "m_costCalcLibWrapper is not Initialized.";
  EXPECT_TRUE(logged);
  CCostCalculateManager::COtherCostSettingData item;
  EXPECT_EQ(manager_->AddOtherCost("P1", item), -1);
  EXPECT_EQ(manager_->EditOtherCost("P1", item), -1);
  EXPECT_EQ(manager_->DeleteOtherCost("P1", item), -1);
  manager_->CopyCopyCostData("SRC", {"T1"}, true, true, true);  // does nothing, and does not crash
}

}  // namespace
}  // namespace zarvet::test
