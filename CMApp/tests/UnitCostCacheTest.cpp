// The unit-cost cache: its per-printer row stores and the merges of the tabs' edits into them,
// and its working copy of the printers' committed costs, loaded from and committed to the fake
// core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestTree.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "CostSettingCostDataCache.h"
#include "UnitCostRecords.h"

namespace zarvet::test {
namespace {

using InkRow = tagINK_COSTSETTING_FOR_DISP_t;
using PaperRow = tagPAPER_COSTSETTING_FOR_DISP_t;
using EtcRow = tagETC_COSTSETTING_FOR_DISP_t;

// These tests drive one cache through three kinds of state: display rows stored per printer,
// merges that carry a merged row list into those stored rows, and a map of committed costs keyed
// by printer. Rows built by the helpers go in through the set calls, the Update calls flag them,
// and the get calls show the result. For the cost map, records seeded in the fake core come in
// through Load, are changed by the Add and Delete calls, and go back through Commit, whose effect
// is read from the fake's call list. Failures are checked in the recorded log.
class UnitCostCache : public AppTree {
 protected:
  // A fatal failure in here keeps googletest from running the test body, so the tests and helpers
  // use manager_ without checking it again.
  void SetUp() override {
    AppTree::SetUp();
    CConfigManager::getInstance();  // the action log writes from here on
    manager_ = CCostCalculateManager::getInstance();
    ASSERT_NE(manager_, nullptr);
  }
  // Price and fix are passed separately because the merges read them together: an empty price with
  // fix set stands for printers that differ in price, an empty price without fix for an ink that
  // has none. The edit, add and delete flags are left for the caller to set.
  static InkRow Ink(const char* color, const char* price, bool fix, const char* capacity = "500") {
    InkRow row;
    row.colorID = color;
    row.unitCost = price;
    row.capacity = capacity;
    row.fix = fix;
    return row;
  }
  // The display names are derived from the ids, "plain" giving "plain paper" and "A4" giving "A4
  // size", so a test can tell a lookup by name from one by id. The row comes out with fix set; a
  // test that needs an unpriced paper has to clear it.
  static PaperRow Paper(int listId, const char* type, const char* size, const char* price, const char* width = "210000",
                        const char* length = "297000", const char* count = "1") {
    PaperRow row;
    row.listID = listId;
    row.paperTypeID = type;
    row.paperSizeID = size;
    row.paperTypeName = (std::string(type) + " paper").c_str();
    row.paperSizeName = (std::string(size) + " size").c_str();
    row.price = price;
    row.width = width;
    row.length = length;
    row.countPerUnit = count;
    row.fix = true;
    return row;
  }
  // Not static, unlike the ink and paper helpers, because the name is put into the names record
  // through manager_, which is null until SetUp has run. NameOf reads the name back by the
  // matching manager call.
  EtcRow Etc(int listId, const char* name, const char* price, const char* addUp = "Yes") const {
    EtcRow row;
    row.listId = listId;
    manager_->InsertEtcName(&row.names, name);
    row.price = price;
    row.addUp = addUp;
    return row;
  }
  std::string NameOf(const EtcRow& row) const { return manager_->ChooseEtcName(row.names).str(); }
  // The ids come out in the store's own order and spelling, so comparing the result checks both
  // the order of the entries and the letter case they are kept under.
  template <typename Row>
  static std::vector<std::string> Printers(const CCostSettingCostDataCache::RowStore<Row>& store) {
    std::vector<std::string> ids;
    for (const auto& [id, rows] : store) ids.push_back(id.str());
    return ids;
  }
  // The unit-cost changes the core received, in order.
  std::vector<std::string> Changes() {
    std::vector<std::string> changes;
    // A call counts when it starts with one of the verbs and also names a CostUnitIF function,
    // which leaves out the GetInkCostUnitIF queries. No two verbs share a beginning, so a call is
    // taken at most once and the core's order is kept.
    for (const std::string& call : fake_.Calls())
      for (const char* verb : {"Add", "Edit", "Delete"})
        if (call.rfind(verb, 0) == 0 && call.find("CostUnitIF(") != std::string::npos) changes.push_back(call);
    return changes;
  }
  // Searches the whole log recorded so far and ignores the level. All four values have to match in
  // the same record; a message without a printer is looked for with empty strings.
  bool Logged(const std::string& message, unsigned code, const std::string& first, const std::string& second) const {
    for (const LoggedRecord& r : log_.Records())
      if (r.message == message && r.code == code && r.category == first && r.subCategory == second) return true;
    return false;
  }

  CCostCalculateManager* manager_ = nullptr;
  // googletest builds a new fixture object for each test, so the cache starts without the rows or
  // costs of an earlier test.
  CCostSettingCostDataCache cache_;
};

// ---- row stores ---------------------------------------------------------------------------------

TEST_F(UnitCostCache, GetFindsAPrinterInOtherLetterCaseButThePaperLookupNeedsTheExactId) {
  const std::vector<PaperRow> rows = {Paper(0, "plain", "A4", "100")};
  ASSERT_TRUE(cache_.setPaperCostDisplayData("PRN-a", &rows));

  std::vector<PaperRow> got = {Paper(9, "kept", "B5", "1")};
  ASSERT_TRUE(cache_.getPaperCostDisplayData("prn-A", &got));
  ASSERT_EQ(got.size(), 2u);  // appended, the vector not emptied
  EXPECT_EQ(got[0].paperTypeID.str(), "kept");
  EXPECT_EQ(got[1].paperTypeID.str(), "plain");

  // This lookup takes the display names, not the ids, and compares the printer id with its letter
  // case. "prn-A" therefore gives null although the get above has just found the same printer by
  // it.
  EXPECT_EQ(cache_.GetPaperDispDataFromEveryPrinter("prn-A", "plain paper", "A4 size"), nullptr);
  PaperRow* stored = cache_.GetPaperDispDataFromEveryPrinter("PRN-a", "plain paper", "A4 size");
  ASSERT_NE(stored, nullptr);
  stored->price = "200";  // the store's own row
  // The get appends, so without this clear got[0] would still be the "kept" row with price 1 and
  // the check would not reach the stored row.
  got.clear();
  ASSERT_TRUE(cache_.getPaperCostDisplayData("PRN-a", &got));
  EXPECT_EQ(got[0].price.str(), "200");
}

TEST_F(UnitCostCache, GetOfAnUnstoredPrinterOrIntoNoVectorFailsLoggedAndLeavesTheVector) {
  const std::vector<InkRow> rows = {Ink("K", "1000", true)};
  ASSERT_TRUE(cache_.setInkCostDisplayData("PRN-1", &rows));
  // The row already in the vector shows that a failed get neither empties the vector nor adds to
  // it: the size stays 1.
  std::vector<InkRow> got = {Ink("C", "", false)};
  EXPECT_FALSE(cache_.getInkCostDisplayData("PRN-2", &got));
  EXPECT_EQ(got.size(), 1u);
  EXPECT_TRUE(Logged("printer is Not found.", 10, "PRN-2", ""));
  // PRN-1 is stored, so the missing vector alone makes this get fail. The record for a null
  // argument carries no printer id, which is why both categories are empty below.
  EXPECT_FALSE(cache_.getInkCostDisplayData("PRN-1", nullptr));
  EXPECT_FALSE(cache_.setEtcCostDisplayData("PRN-1", nullptr));
  EXPECT_TRUE(Logged("pCostSetting is NULL", 10, "", ""));
}

TEST_F(UnitCostCache, SettingAPrinterAgainLeavesOneEntryNowTheLast) {
  const std::vector<InkRow> first = {Ink("K", "1000", true)}, second = {Ink("C", "2000", true)};
  const std::vector<PaperRow> paper = {Paper(0, "plain", "A4", "1")};
  const std::vector<EtcRow> etc = {Etc(0, "Binding", "1")};
  // The third id is the first in other letter case. Setting it drops the PRN-1 entry and puts a
  // new one at the end under the new spelling, which turns PRN-1, PRN-2 into PRN-2, prn-1.
  for (const char* id : {"PRN-1", "PRN-2", "prn-1"}) {
    // The last set hands over the C row instead of the K row, so the final read can tell whose
    // contents survived. One row with colour C means the old rows were replaced, not extended.
    ASSERT_TRUE(cache_.setInkCostDisplayData(id, std::string(id) == "prn-1" ? &second : &first));
    ASSERT_TRUE(cache_.setPaperCostDisplayData(id, &paper));
    ASSERT_TRUE(cache_.setEtcCostDisplayData(id, &etc));
  }
  const std::vector<std::string> expected = {"PRN-2", "prn-1"};
  EXPECT_EQ(Printers(cache_.getInkCostDisplayDataEveryPrinter()), expected);
  EXPECT_EQ(Printers(cache_.getPaperCostDisplayDataEveryPrinter()), expected);
  EXPECT_EQ(Printers(cache_.getEtcCostDisplayDataEveryPrinter()), expected);
  std::vector<InkRow> got;
  // Asked for under the old spelling, the get still finds the entry now kept as "prn-1".
  ASSERT_TRUE(cache_.getInkCostDisplayData("PRN-1", &got));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].colorID.str(), "C");
}

TEST_F(UnitCostCache, EmptyMergedListMarksEveryStoredRowOfEveryPrinterForDeletion) {
  // One ink is priced and one is not, because a row missing from the merged list is marked whether
  // or not it has a price.
  const std::vector<InkRow> inks = {Ink("K", "1000", true), Ink("C", "", false)};
  const std::vector<PaperRow> papers = {Paper(0, "plain", "A4", "1"), Paper(1, "gloss", "A3", "2")};
  const std::vector<EtcRow> etcs = {Etc(0, "Binding", "1")};
  for (const char* id : {"PRN-1", "PRN-2"}) {
    cache_.setInkCostDisplayData(id, &inks);
    cache_.setPaperCostDisplayData(id, &papers);
    cache_.setEtcCostDisplayData(id, &etcs);
  }
  // An empty merged list matches no stored row, so the whole content of both printers counts as
  // removed by the user. The merge only sets deleteData.
  cache_.UpdateInkSettingDataEveryPrinter({});
  cache_.UpdatePaperSettingDataEveryPrinter({});
  cache_.UpdateEtcSettingDataEveryPrinter({});
  for (const auto& [id, rows] : cache_.getInkCostDisplayDataEveryPrinter())
    for (const InkRow& r : rows) EXPECT_TRUE(r.deleteData) << id.str() << " " << r.colorID.str();
  for (const auto& [id, rows] : cache_.getPaperCostDisplayDataEveryPrinter())
    for (const PaperRow& r : rows) EXPECT_TRUE(r.deleteData) << id.str() << " " << r.paperSizeID.str();
  for (const auto& [id, rows] : cache_.getEtcCostDisplayDataEveryPrinter())
    for (const EtcRow& r : rows) EXPECT_TRUE(r.deleteData) << id.str();
}

// ---- merges -------------------------------------------------------------------------------------

TEST_F(UnitCostCache, InkMergeCopiesOnlyKnownEditsAndAddsOnlyPricedInks) {
  // One case is a printer's list, a single merged row and the list expected afterwards as text. A
  // flag word appears only when the flag is set, and an empty price leaves two spaces, as in "C
  // 500 delete".
  struct Case {
    const char* what;
    std::vector<InkRow> printer;  // the printer's rows before
    InkRow merged;
    std::vector<std::string> after;  // "colour price capacity flags"
  };
  // Takes the row by value, so the flag goes on a copy. Without an edit flag the merge would pass
  // over the row, as the last case shows.
  const auto edited = [](InkRow row) {
    row.editedPrice = true;
    return row;
  };
  // The price equals the stored 1000 and only the capacity is flagged, so the printer's row ends
  // with the capacity flag and without the price flag.
  InkRow newCapacity = Ink("K", "1000", true, "700");
  newCapacity.editedCapacity = true;
  // Both values differ from the stored 1000 and 500, yet neither edit flag is set. The row has to
  // come through untouched, which shows that the flags and not a comparison start the copying.
  InkRow unedited = Ink("K", "3000", true, "900");
  // A stored row whose colour is not in the merged list is marked deleted, which is why C carries
  // "delete" in two of the cases. An empty merged value is never copied: the changed-price case
  // has an empty capacity and the printer keeps its 500. A price given to a row that had none sets
  // add as well as the price flag, while a newly appended ink gets add alone.
  const std::vector<Case> cases = {
      {"priced row whose printers differ in price adds nothing", {}, edited(Ink("K", "", true)), {}},
      {"priced row whose printers differ leaves a price alone",
       {Ink("K", "1000", true)},
       edited(Ink("K", "", true)),
       {"K 1000 500 fix"}},
      {"row without a price deletes priced rows only",
       {Ink("K", "1000", true), Ink("C", "", false)},
       edited(Ink("K", "", false)),
       {"K 1000 500 fix delete", "C  500 delete"}},
      {"new price on an unpriced row adds it",
       {Ink("K", "", false)},
       edited(Ink("K", "2000", true)),
       {"K 2000 500 fix price add"}},
      {"changed price is copied",
       {Ink("K", "1000", true)},
       edited(Ink("K", "2000", true, "")),
       {"K 2000 500 fix price"}},
      {"changed capacity is copied to a priced row",
       {Ink("K", "1000", true)},
       newCapacity,
       {"K 1000 700 fix capacity"}},
      {"priced ink the printer lacks is appended",
       {Ink("C", "1", true)},
       edited(Ink("K", "2000", true)),
       {"C 1 500 fix delete", "K 2000 500 fix add"}},
      {"row without an edit flag changes nothing", {Ink("K", "1000", true)}, unedited, {"K 1000 500 fix"}},
  };
  for (const Case& c : cases) {
    // A cache of its own for each case keeps the rows and flags of one case out of the next.
    CCostSettingCostDataCache cache;
    ASSERT_TRUE(cache.setInkCostDisplayData("PRN-1", &c.printer));
    cache.UpdateInkSettingDataEveryPrinter({c.merged});
    std::vector<InkRow> rows;
    ASSERT_TRUE(cache.getInkCostDisplayData("PRN-1", &rows));
    std::vector<std::string> after;
    for (const InkRow& r : rows)
      after.push_back(r.colorID.str() + " " + r.unitCost.str() + " " + r.capacity.str() + (r.fix ? " fix" : "") +
                      (r.editedPrice ? " price" : "") + (r.editedCapacity ? " capacity" : "") + (r.add ? " add" : "") +
                      (r.deleteData ? " delete" : ""));
    EXPECT_EQ(after, c.after) << c.what;
  }
}

TEST_F(UnitCostCache, PaperWhoseValuesDifferBetweenPrintersIsNotGivenToAPrinterThatLacksIt) {
  // The list id 3 is chosen so that a row appended to this printer can be recognised: it has to
  // get 4, one past it, and not the 0 of the merged row.
  const std::vector<PaperRow> lacking = {Paper(3, "gloss", "A3", "500")};
  const std::vector<PaperRow> having = {Paper(0, "plain", "A4", "100", "210000")};
  struct Case {
    const char* what;
    PaperRow merged;
    bool appended;
  };
  const auto added = [](PaperRow row) {
    row.add = true;
    return row;
  };
  // The price text is there but fix is cleared, so this case shows that the flag decides whether a
  // paper counts as priced.
  PaperRow unpriced = added(Paper(0, "plain", "A4", "100"));
  unpriced.fix = false;
  // In each of the "differs" cases one value is blank, the sign that the printers disagree on it.
  // One blank is enough to keep the paper from PRN-1, since there would be no value to store for
  // it.
  const std::vector<Case> cases = {
      {"width differs", added(Paper(0, "plain", "A4", "100", "")), false},
      {"length differs", added(Paper(0, "plain", "A4", "100", "210000", "")), false},
      {"count differs", added(Paper(0, "plain", "A4", "100", "210000", "297000", "")), false},
      {"price differs", added(Paper(0, "plain", "A4", "")), false},
      {"row without a price", unpriced, false},
      {"every value known", added(Paper(0, "plain", "A4", "100")), true},
  };
  for (const Case& c : cases) {
    CCostSettingCostDataCache cache;
    cache.setPaperCostDisplayData("PRN-1", &lacking);
    cache.setPaperCostDisplayData("PRN-2", &having);
    // The gloss row comes along so that PRN-1's own paper still has a match in the merged list. It
    // is not flagged as added, and PRN-2, which lacks it, stays at one row.
    cache.UpdatePaperSettingDataEveryPrinter({c.merged, Paper(0, "gloss", "A3", "500")});
    std::vector<PaperRow> rows;
    ASSERT_TRUE(cache.getPaperCostDisplayData("PRN-1", &rows));
    ASSERT_EQ(rows.size(), c.appended ? 2u : 1u) << c.what;
    if (c.appended) {
      EXPECT_EQ(rows[1].listID, 4) << c.what;
      EXPECT_TRUE(rows[1].add) << c.what;
      EXPECT_EQ(rows[1].price.str(), "100") << c.what;
    }
    rows.clear();
    ASSERT_TRUE(cache.getPaperCostDisplayData("PRN-2", &rows));
    ASSERT_EQ(rows.size(), 1u) << c.what;
    // A printer that has the paper keeps the value the merged row does not know.
    EXPECT_EQ(rows[0].width.str(), "210000") << c.what;
    EXPECT_FALSE(rows[0].editedWidth) << c.what;
    EXPECT_FALSE(rows[0].deleteData) << c.what;
  }
}

TEST_F(UnitCostCache, PaperMergeFlagsOnlyTheChangedValuesOfAPrinterThatHasThePaper) {
  PaperRow stored = Paper(0, "plain", "A4", "100");
  // An unpriced stored row is the point of the test: once the merge gives it a price, it has to
  // count as an addition for this printer, with fix and add both set.
  stored.fix = false;
  const std::vector<PaperRow> rows = {stored};
  cache_.setPaperCostDisplayData("PRN-1", &rows);
  // Against the stored row the price goes from 100 to 250 and the length from 297000 to 300000,
  // while width and count are equal. Only the price is flagged here, yet the length is copied and
  // flagged too: for a known paper the merge compares the values themselves.
  PaperRow merged = Paper(0, "plain", "A4", "250", "210000", "300000", "1");
  merged.editedPrice = true;
  cache_.UpdatePaperSettingDataEveryPrinter({merged});
  std::vector<PaperRow> got;
  ASSERT_TRUE(cache_.getPaperCostDisplayData("PRN-1", &got));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].price.str(), "250");
  EXPECT_EQ(got[0].length.str(), "300000");
  EXPECT_TRUE(got[0].fix && got[0].add && got[0].editedPrice && got[0].editedLength);
  EXPECT_FALSE(got[0].editedWidth || got[0].editedCount || got[0].deleteData);
}

TEST_F(UnitCostCache, OtherCostMergeAddsAnItemOnlyWithAKnownPriceUnderTheCurrentLanguageName) {
  const std::vector<EtcRow> rows = {Etc(5, "Binding", "1000", "Yes")};
  cache_.setEtcCostDisplayData("PRN-1", &rows);
  // Binding is known to the printer and changes price and addUp. Lamination is new with a price,
  // so it is appended with list id 6, one past the stored 5. Stapling is new with an empty price,
  // meaning the printers differ, and is left out, so two rows remain.
  EtcRow binding = Etc(0, "Binding", "2000", "No"), lamination = Etc(1, "Lamination", "300"),
         differing = Etc(2, "Stapling", "");
  // Binding is flagged only for its price, but its changed addUp is taken over and flagged as
  // well, as the checks below show.
  binding.editedPrice = lamination.add = differing.add = true;
  cache_.UpdateEtcSettingDataEveryPrinter({binding, lamination, differing});
  std::vector<EtcRow> got;
  ASSERT_TRUE(cache_.getEtcCostDisplayData("PRN-1", &got));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].price.str(), "2000");
  EXPECT_EQ(got[0].addUp.str(), "No");
  EXPECT_TRUE(got[0].editedPrice && got[0].editedAddUp);
  EXPECT_EQ(NameOf(got[1]), "Lamination");
  EXPECT_EQ(got[1].listId, 6);
  EXPECT_TRUE(got[1].add);
  EXPECT_FALSE(got[1].editedPrice);
}

// ---- the printer-cost map -----------------------------------------------------------------------

TEST_F(UnitCostCache, CostEntriesAnswerMissingArgumentsAndDeletionsLikeTheCore) {
  tagINK_UNIT_COST_DATA_t ink{};
  // The answers used here are 0 for done, 4 for a missing argument and 6 for an entry that is not
  // there.
  EXPECT_EQ(cache_.AddInkCost("PRN-1", nullptr, 500, 1000), 4);
  EXPECT_EQ(cache_.AddInkCost(nullptr, "K", 500, 1000), 4);
  // Deleting from a printer the cache does not know answers 0, just like deleting the unknown
  // colour C further down. Only the get tells that nothing is there.
  EXPECT_EQ(cache_.DeleteInkCost("PRN-9", "K"), 0);
  EXPECT_EQ(cache_.GetInkCostUnit("PRN-9", "K", &ink), 6);
  EXPECT_EQ(cache_.AddInkCost("PRN-1", "K", 500, 1000), 0);
  EXPECT_EQ(cache_.GetInkCostUnit("PRN-1", "K", &ink), 0);
  EXPECT_EQ(ink.tankSize, 500);
  EXPECT_EQ(ink.cost, 1000);
  EXPECT_EQ(cache_.DeleteInkCost("PRN-1", "C"), 0);
  EXPECT_EQ(cache_.DeleteInkCost("PRN-1", "K"), 0);
  // A null output is allowed and turns the get into a plain question whether the entry exists. The
  // deleted K answers 6, as if it had not been added.
  EXPECT_EQ(cache_.GetInkCostUnit("PRN-1", "K", nullptr), 6);
  // Adding a deleted key brings the entry back with the new values: the tank size reads 600, not
  // the earlier 500.
  EXPECT_EQ(cache_.AddInkCost("PRN-1", "K", 600, 1100), 0);
  EXPECT_EQ(cache_.GetInkCostUnit("PRN-1", "K", &ink), 0);
  EXPECT_EQ(ink.tankSize, 600);

  tagPAPER_UNIT_COST_DATA_t paper{};
  EXPECT_EQ(cache_.AddPaperCost("PRN-1", "A4", nullptr, 1, 2, 3, 4), 4);
  EXPECT_EQ(cache_.AddPaperCost("PRN-1", "A4", "plain", 1, 2, 3, 4), 0);
  // The same paper under a second printer with other numbers shows that entries are kept apart by
  // printer. It also has to outlive the deletion for PRN-1 below.
  EXPECT_EQ(cache_.AddPaperCost("PRN-2", "A4", "plain", 5, 6, 7, 8), 0);
  EXPECT_EQ(cache_.GetPaperCostUnit("PRN-1", "A4", "plain", &paper), 0);
  EXPECT_EQ(paper.needNumber, 3);
  // The size id comes before the type id in these calls; swapped, the key matches nothing and the
  // answer is 6.
  EXPECT_EQ(cache_.GetPaperCostUnit("PRN-1", "plain", "A4", nullptr), 6);
  cache_.DeletePaperCosts(std::vector<CString>{"PRN-1", "PRN-9"});
  EXPECT_EQ(cache_.GetPaperCostUnit("PRN-1", "A4", "plain", nullptr), 6);
  EXPECT_EQ(cache_.GetPaperCostUnit("PRN-2", "A4", "plain", nullptr), 0);

  const tagMEDIA_NAMES_t names = Etc(0, "Binding", "").names;
  tagETC_UNIT_COST_DATA_t etc{};
  tagMEDIA_NAMES_t gotNames{};
  EXPECT_EQ(cache_.AddOtherCost("PRN-1", &names, 700, nullptr), 4);
  EXPECT_EQ(cache_.AddOtherCost("PRN-1", nullptr, 700, "1"), 4);
  EXPECT_EQ(cache_.AddOtherCost("PRN-1", &names, 700, "1"), 0);
  // An other cost is added with its whole names record but found and deleted by a single name
  // text. The get can hand back the stored names next to the cost.
  EXPECT_EQ(cache_.GetEtcCostUnit("PRN-1", "Binding", &etc, &gotNames), 0);
  EXPECT_EQ(etc.cost, 700);
  EXPECT_STREQ(etc.addUp, "1");
  EXPECT_EQ(manager_->ChooseEtcName(gotNames).str(), "Binding");
  EXPECT_EQ(cache_.DeleteOtherCost("PRN-1", "Binding"), 0);
  EXPECT_EQ(cache_.GetEtcCostUnit("PRN-1", "Binding", nullptr, nullptr), 6);
}

TEST_F(UnitCostCache, LoadRebuildsEachPrinterFromTheCoreAndGoesOnAfterAFailedRead) {
  // Entered before the load, this entry has to be gone afterwards: Load starts from an empty map
  // instead of adding to it.
  cache_.AddInkCost("PRN-OLD", "K", 1, 1);
  const tagPRINTER_INK_t first = InkRecord("K", 500, 1000, "Black"), later = InkRecord("K", 700, 1200, "Black");
  fake_.AddPrinterCostInk("PRN-1", &first);
  fake_.AddPrinterCostInk("PRN-1", &later);
  const tagPRINTER_PAPER_t paper = PaperRecord("A4", "plain", 210000, 297000, 2, 300);
  fake_.AddPrinterCostPaper("PRN-1", &paper);
  const tagPRINTER_ETC_t etc = EtcRecord(Etc(0, "Binding", "").names, 900, "1");
  fake_.AddPrinterCostEtc("PRN-1", &etc);
  fake_.SetPrinterHideNum("PRN-1", 7);
  // PRN-2 is made to fail and is listed first in the load, so finding the costs of PRN-1 proves
  // that the loop went on after the failure.
  fake_.Answer("GetPrinterCostIF:PRN-2", -1);

  ASSERT_TRUE(cache_.Load({"PRN-2", "PRN-1"}));
  EXPECT_TRUE(Logged("Cost do not collected. Possibly Cost is 0 count.", 4, "PRN-2", ""));
  // Two releases for two printers: what the core handed out is given back after the failed read as
  // well.
  EXPECT_EQ(fake_.CallsOf("ReleasePrinterCostIF(").size(), 2u);
  EXPECT_EQ(cache_.GetInkCostUnit("PRN-OLD", "K", nullptr), 6);
  tagINK_UNIT_COST_DATA_t ink{};
  ASSERT_EQ(cache_.GetInkCostUnit("PRN-1", "K", &ink), 0);
  EXPECT_EQ(ink.tankSize, 700);  // a later record of the same key replaces the earlier
  EXPECT_EQ(cache_.GetPaperCostUnit("PRN-1", "A4", "plain", nullptr), 0);
  EXPECT_EQ(cache_.GetEtcCostUnit("PRN-1", "Binding", nullptr, nullptr), 0);

  CCostSettingCostDataCache::tagUNIT_COST_ALT_t costs{};
  // Starting at -1 shows that the call writes the counts itself, so an expected 0 cannot come from
  // the initial value.
  int32_t inks = -1, papers = -1, others = -1;
  cache_.GetPrinterCosts("PRN-1", &costs, &inks, &papers, &others);
  EXPECT_EQ(costs.exHideNum, 7);
  ASSERT_EQ(inks, 1);
  EXPECT_STREQ(costs.inks[0].inkName, "Black");
  CCostSettingCostDataCache::ReleasePrinterCosts(&costs);
}

TEST_F(UnitCostCache, PrinterCostsLeaveDeletedEntriesOutInKeyOrder) {
  // The colours go in as Y, C, M and M is deleted. The result is C then Y, so the order comes from
  // the key and not from the order of adding.
  for (const char* color : {"Y", "C", "M"}) cache_.AddInkCost("PRN-1", color, 500, 100);
  cache_.DeleteInkCost("PRN-1", "M");
  cache_.AddPaperCost("PRN-1", "A4", "plain", 210000, 297000, 1, 50);
  cache_.DeletePaperCost("PRN-1", "A4", "plain");
  CCostSettingCostDataCache::tagUNIT_COST_ALT_t costs{};
  int32_t inks = -1, papers = -1, others = -1;
  cache_.GetPrinterCosts("PRN-1", &costs, &inks, &papers, &others);
  ASSERT_EQ(inks, 2);
  EXPECT_STREQ(costs.inks[0].color, "C");
  EXPECT_STREQ(costs.inks[1].color, "Y");
  EXPECT_TRUE(costs.inks[0].fix);
  EXPECT_EQ(papers, 0);
  EXPECT_EQ(costs.papers, nullptr);
  CCostSettingCostDataCache::ReleasePrinterCosts(&costs);
  // The release also resets the pointer, so the same struct can be filled again below without a
  // stale array in it.
  EXPECT_EQ(costs.inks, nullptr);

  // A leftover value shows that an unknown printer clears the struct: the hide number goes from 5
  // back to 0 and all three counts become 0.
  costs.exHideNum = 5;
  cache_.GetPrinterCosts("PRN-9", &costs, &inks, &papers, &others);
  EXPECT_EQ(costs.inks, nullptr);
  EXPECT_EQ(costs.exHideNum, 0);
  EXPECT_EQ(inks + papers + others, 0);
  CCostSettingCostDataCache::ReleasePrinterCosts(nullptr);
}

TEST_F(UnitCostCache, CommitSendsAddEditDeleteOrNothingByWhatTheCoreHas) {
  const tagPRINTER_INK_t c = InkRecord("C", 500, 100), k = InkRecord("K", 500, 100);
  fake_.AddPrinterCostInk("PRN-1", &c);
  fake_.AddPrinterCostInk("PRN-1", &k);
  const tagPRINTER_PAPER_t a3 = PaperRecord("A3", "plain", 1, 2, 1, 3), a4 = PaperRecord("A4", "plain", 1, 2, 1, 3);
  fake_.AddPrinterCostPaper("PRN-1", &a3);
  fake_.AddPrinterCostPaper("PRN-1", &a4);
  const tagPRINTER_ETC_t binding = EtcRecord(Etc(0, "Binding", "").names, 9, "1"),
                         cutting = EtcRecord(Etc(0, "Cutting", "").names, 9, "1");
  fake_.AddPrinterCostEtc("PRN-1", &binding);
  fake_.AddPrinterCostEtc("PRN-1", &cutting);
  // Load fills the cache with what the core has now, two entries of each kind. The calls after it
  // cover an entry the core has, one it has that is deleted, and one it lacks.
  ASSERT_TRUE(cache_.Load({"PRN-1"}));

  cache_.AddInkCost("PRN-1", "C", 600, 200);  // the core has it: edit
  cache_.DeleteInkCost("PRN-1", "K");         // has it, deleted: delete
  cache_.AddInkCost("PRN-1", "M", 700, 300);  // lacks it: add
  cache_.AddInkCost("PRN-1", "Y", 1, 1);      // lacks it, deleted: nothing
  cache_.DeleteInkCost("PRN-1", "Y");
  cache_.DeletePaperCost("PRN-1", "A3", "plain");
  cache_.AddPaperCost("PRN-1", "B5", "gloss", 4, 5, 6, 7);
  const tagMEDIA_NAMES_t folding = Etc(0, "Folding", "").names;
  cache_.AddOtherCost("PRN-1", &folding, 40, "0");
  cache_.DeleteOtherCost("PRN-1", "Cutting");
  cache_.Commit();

  // The kinds go out as inks, papers, other costs, and within a kind in key order, so C, K, M and
  // A3, A4, B5. Plain A4 and Binding were not touched after the load but are still sent as edits,
  // because the commit looks only at what the core has and not at what changed. Y was added and
  // deleted and leaves no call.
  const std::vector<std::string> expected = {
      "EditInkCostUnitIF(PRN-1,0,C,600,200,1)",          "DeleteInkCostUnitIF(PRN-1,K)",
      "AddInkCostUnitIF(PRN-1,0,M,700,300,1)",           "DeletePaperCostUnitIF(PRN-1,A3,plain)",
      "EditPaperCostUnitIF(PRN-1,A4,plain,1,2,0,1,3,1)", "AddPaperCostUnitIF(PRN-1,B5,gloss,4,5,0,6,7,1)",
      "EditEtcCostUnitIF(PRN-1,[Binding],9,1)",          "DeleteEtcCostUnitIF(PRN-1,Cutting)",
      "AddEtcCostUnitIF(PRN-1,[Folding],40,0)",
  };
  EXPECT_EQ(Changes(), expected);
  // Deleted entries stay marked after the commit.
  EXPECT_EQ(cache_.GetInkCostUnit("PRN-1", "K", nullptr), 6);
  // For each kind the core began with two entries, lost one and gained one, so two remain.
  EXPECT_EQ(fake_.PrinterCostCount("PRN-1", 0), 2);
}

TEST_F(UnitCostCache, CommitLogsEveryCoreFailureAndCarriesOn) {
  cache_.AddInkCost("PRN-1", "K", 500, 100);
  cache_.AddPaperCost("PRN-1", "A4", "", 1, 2, 3, 4);
  const tagMEDIA_NAMES_t names = Etc(0, "Binding", "").names;
  cache_.AddOtherCost("PRN-1", &names, 5, "1");
  fake_.ScriptUnitCosts(0);
  // Neither 0 nor 6, so the commit cannot tell whether the core has the ink. It logs the answer
  // and sends no add for K, which the last check confirms.
  fake_.Answer("GetInkCostUnitIF:PRN-1", 3);
  fake_.Answer("AddPaperCostUnitIF", 5);
  fake_.Answer("AddEtcCostUnitIF", 8);
  // The ink query, the paper add and the other-cost add all fail, and each has its own record. The
  // second category names the entry: the colour, the paper size id or the item name.
  cache_.Commit();
  EXPECT_TRUE(Logged("Failed. GetInkCostUnitIF()", 3, "PRN-1", "K"));
  EXPECT_TRUE(Logged("Failed. AddPaperCostUnitIF()", 5, "PRN-1", "A4"));
  EXPECT_TRUE(Logged("Failed. AddEtcCostUnitIF()", 8, "PRN-1", "Binding"));
  EXPECT_EQ(fake_.CallsOf("AddInkCostUnitIF(").size(), 0u);
}

}  // namespace
}  // namespace zarvet::test

// The cache without a core.
namespace zarvet::test {
namespace {

TEST(UnitCostCacheWithoutCore, LoadFailsAndLeavesNoPrinterWhenTheCoreIsNotLoaded) {
  MakeAppTree("nocore", "");
  LogRecorder log;
  CCostSettingCostDataCache cache;
  cache.AddInkCost("PRN-1", "K", 500, 100);
  // A missing core makes the whole load fail, unlike a single printer that cannot be read, which
  // still gives true. The map is emptied all the same, so the K added before is no longer found.
  EXPECT_FALSE(cache.Load({"PRN-1"}));
  EXPECT_EQ(cache.GetInkCostUnit("PRN-1", "K", nullptr), 6);
  cache.Commit();  // nothing to reach: no effect, no crash
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
