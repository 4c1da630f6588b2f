// The consumption, configured-cost and unpriced-item lists over the fake core's counters, unit
// costs and tabulation results.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "AppTestTree.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "CostTotal.h"

namespace zarvet::test {
namespace {

// Shared set-up with a point as decimal mark, a comma as separator, and m2 and mm as units. The
// expected texts in the tests depend on these settings.
class Lists : public AppTree {
 protected:
  void SetUp() override {
    AppTree::SetUp();
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", ",");
    fake_.Text("CC_GetAreaIF", "m2");
    fake_.Text("CC_GetPaperWidthIF", "mm");
    fake_.Text("CC_GetPaperLengthIF", "mm");
    manager_ = CCostCalculateManager::getInstance();
    ASSERT_NE(manager_, nullptr);
  }
  // Copies the rows of a map in the order the map hands them out, so the tests can check sorting
  // by index. The keys are dropped. An empty map has a null start position and gives an empty
  // vector.
  template <typename Map, typename Row>
  static std::vector<Row> RowsOf(const Map& map) {
    std::vector<Row> rows;
    DummyPOSITION* pos = map.GetStartPosition();
    // GetNextAssoc moves the position on as it reads, and a null position after the last entry
    // ends the loop.
    while (pos) {
      int key;
      Row row;
      map.GetNextAssoc(pos, key, row);
      rows.push_back(row);
    }
    return rows;
  }
  CCostCalculateManager* manager_ = nullptr;
};

// Four counter rows become six list rows: the sheet count, one ink, one named medium, the other
// media and two totals. The hidden row gets no line of its own.
TEST_F(Lists, ConsumptionShowsInksAndMediaAndCountsHiddenMediaInTheTotal) {
  fake_.AddCapsPaper(false, "plain", "Plain paper");
  fake_.AddUsedRow(0, "B", "12", 0);
  fake_.AddUsedRow(1, "plain", "12345", 1);
  fake_.AddUsedRow(1, "other", "20000", 8);
  fake_.AddUsedRow(1, "hidden", "50000", 9);
  // The area total is the sum of all three media rows, 12345 + 20000 + 50000 = 82345, so it
  // includes the hidden 50000.
  fake_.SetUsedTotals(7, 1234, 82345);
  // The result is the number of counter rows read, 4, and not the number of rows in the list.
  EXPECT_EQ(manager_->CollectPrinterUsedList("PRN-1", "127.0.0.2", "NET", 0, 0), 4);
  using Row = CCostCalculateManager::CPrinterUsedData;
  const auto rows = RowsOf<CCostCalculateManager::PrinterUsedMap, Row>(manager_->PrinterUsedRows());
  // Area counters are shown divided by 10000, so 20000 becomes 2.000, while ink amounts are not
  // scaled: 1234 becomes 1,234.000. Neither 1.2345 nor 8.2345 is exact in binary, which is why one
  // ends in 4 and the other in 5.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Sheets", "7"},
      {"Blue (ml)", "12.000"},
      {"Media 1 Plain paper", "1.234"},
      {"Other media (sq m)", "2.000"},
      {"Ink total (ml)", "1,234.000"},
      {"Area total (sq m)", "8.235"},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].listID, static_cast<int>(i));
    EXPECT_EQ(rows[i].item.str(), expected[i].first) << i;
    EXPECT_EQ(rows[i].value.str(), expected[i].second) << i;
  }
}

TEST_F(Lists, NoCounterRowsGiveZeroAndAnEmptyListAndErrorsPassOn) {
  fake_.AddUsedRow(0, "B", "12", 0);
  // Fills the list first, so that the empty list checked below proves the old row was dropped.
  ASSERT_EQ(manager_->CollectPrinterUsedList("PRN-1", "a", "NET", 0, 0), 1);
  fake_.Answer("GetAccumulatedInfoIF", 0);
  EXPECT_EQ(manager_->CollectPrinterUsedList("PRN-1", "a", "NET", 0, 0), 0);
  EXPECT_TRUE(manager_->PrinterUsedRows().IsEmpty());
  fake_.Answer("GetAccumulatedInfoIF", -3);
  EXPECT_EQ(manager_->CollectPrinterUsedList("PRN-1", "a", "NET", 0, 0), -3);
  EXPECT_EQ(log_.Records().back().message, "Accumulated Info Collect Error. ErrNo[-3]");
  // Each of the three collections releases its result, including the one without rows and the one
  // that failed.
  EXPECT_EQ(fake_.CallsOf("ReleaseAccumulatedInfoIF(").size(), 3u);
}

// Adds unit costs to the shared set-up: one priced ink, one unpriced ink, one paper and one other
// cost.
class CostLists : public Lists {
 protected:
  void SetUp() override {
    Lists::SetUp();
    fake_.ScriptUnitCosts(0);
    tagPRINTER_INK_t ink{};
    std::strcpy(ink.color, "B");
    ink.tankSize = 700;
    // Costs are held in thousandths: 123456 is listed as 123.456 and the paper's 2500 as 2.500.
    ink.cost = 123456;
    ink.fix = true;
    fake_.AddCostInk(&ink);
    std::strcpy(ink.color, "C");
    ink.fix = false;  // no price: not listed
    fake_.AddCostInk(&ink);
    tagPRINTER_PAPER_t paper{};
    std::strcpy(paper.mediaSizeId, "iso_a4_210x297mm");
    std::strcpy(paper.mediaTypeId, "plain");
    // Paper sizes are held in thousandths of a millimetre, so 210000 is listed as 210.000 mm.
    paper.width = 210000;
    paper.length = 297000;
    paper.cost = 2500;
    paper.needNumber = 100;
    paper.fix = true;
    fake_.AddCostPaper(&paper);
    tagPRINTER_ETC_t etc{};
    // Slots 0 and 2 hold names and the rest are empty; the list is expected to show the one from
    // slot 0.
    std::strcpy(etc.names.names[0], "Binding");
    std::strcpy(etc.names.names[2], "Reliure");
    etc.cost = 5;
    std::strcpy(etc.addUp, "0");
    fake_.AddCostEtc(&etc);
    fake_.AddCapsPaper(false, "plain", "Plain paper");
  }
};

TEST_F(CostLists, ConfiguredCostsListPricedInksPapersAndEveryOtherCost) {
  ASSERT_TRUE(manager_->CollectCostConfList("PRN-1"));
  using Row = CCostCalculateManager::CCostConfData;
  const auto rows = RowsOf<CCostCalculateManager::CostConfMap, Row>(manager_->CostConfRows());
  // Four costs were scripted, but the ink with fix set to false is left out, which leaves ink,
  // paper and other cost in that order.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].item.str(), "Blue");
  EXPECT_EQ(rows[0].value.str(), "700 ml tank");
  EXPECT_EQ(rows[0].cost.str(), "123.456");
  EXPECT_EQ(rows[0].addUp.str(), "yes");
  EXPECT_EQ(rows[1].item.str(), "Plain paper");
  EXPECT_EQ(rows[1].value.str(), "A4 210.000 x 297.000 mm/mm per 100");
  EXPECT_EQ(rows[1].cost.str(), "2.500");
  EXPECT_EQ(rows[2].item.str(), "Binding");
  EXPECT_EQ(rows[2].value.str(), "");
  EXPECT_EQ(rows[2].addUp.str(), "");
}

// The decimal comma must not be set through the process-wide locale, because that would change
// number formatting in every other thread. A second thread keeps formatting 210.0 and notes any
// result other than 210.000.
TEST_F(CostLists, TheConfiguredCommaReachesPaperDetailsWhileOtherThreadsKeepTheirLocale) {
  fake_.Text("CC_GetDecimalpointMarkIF", ",");
  fake_.Text("CC_GetSeparatorIF", ".");
  // Both flags are shared between the two threads and therefore atomic.
  std::atomic<bool> stop{false}, sawComma{false};
  std::thread other([&] {
    char text[32];
    while (!stop) {
      std::snprintf(text, sizeof text, "%.3f", 210.0);
      if (std::strcmp(text, "210.000") != 0) sawComma = true;
    }
  });
  // Repeating the collection gives the two threads many chances to overlap, since a short locale
  // change could go unseen in a single round.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(manager_->CollectCostConfList("PRN-1"));
    CCostCalculateManager::CCostConfData row;
    // Key 0 is the ink row, so key 1 is the paper row, whose detail text contains decimal numbers.
    int key = 1;
    ASSERT_TRUE(manager_->CostConfRows().Lookup(key, row));
    EXPECT_EQ(row.value.str(), "A4 210,000 x 297,000 mm/mm per 100");
  }
  // The flag has to be set before the join, or the other thread would never leave its loop.
  stop = true;
  other.join();
  EXPECT_FALSE(sawComma);
}

// A failed read for one printer still lets the collection return true, but the 6 scripted for the
// counter must not be taken over; it stays at 0 until a read succeeds.
TEST_F(CostLists, AFailedUnitCostReadSetsNoOtherCostCounter) {
  manager_->SetOtherCostExHideNumber("PRN-9", 0, true);
  fake_.ScriptUnitCosts(6);
  fake_.Answer("GetPrinterCostIF:PRN-9", -1);
  ASSERT_TRUE(manager_->CollectCostConfList("PRN-9"));
  EXPECT_EQ(manager_->GetOtherCostExHideNumber("PRN-9"), 0);
  fake_.Answer("GetPrinterCostIF:PRN-9", 0);
  ASSERT_TRUE(manager_->CollectCostConfList("PRN-9"));
  EXPECT_EQ(manager_->GetOtherCostExHideNumber("PRN-9"), 6);
  // The last argument decides whether an existing counter may be replaced: with false the 6 stays,
  // with true the 3 takes its place.
  manager_->SetOtherCostExHideNumber("PRN-9", 3, false);  // kept: it is already set
  EXPECT_EQ(manager_->GetOtherCostExHideNumber("PRN-9"), 6);
  manager_->SetOtherCostExHideNumber("PRN-9", 3, true);
  EXPECT_EQ(manager_->GetOtherCostExHideNumber("PRN-9"), 3);
}

TEST_F(Lists, OtherCostNamesUseTheCurrentLanguagesSlot) {
  const struct {
    uint16_t language;
    int slot;
  } cases[] = {{1036, 2}, {1028, 0}, {1041, 0}, {1033, 1}, {1042, 9}, {3082, 5}};
  for (const auto& c : cases) EXPECT_EQ(CCostCalculateManager::EtcNameSlot(c.language), c.slot) << c.language;
  tagMEDIA_NAMES_t names{};
  // Each slot holds its own number, so the returned text tells which slot was read.
  for (int i = 0; i < 10; ++i) std::snprintf(names.names[i], sizeof names.names[i], "slot%d", i);
  CConfigManager* config = CConfigManager::getInstance();
  // The slot is worked out from the initial language in the test as well, so the expectation holds
  // whatever that language is.
  const int slot = CCostCalculateManager::EtcNameSlot(config->GetLanguageRegId(config->GetInitialLanguage()));
  EXPECT_EQ(manager_->ChooseEtcName(names).str(), "slot" + std::to_string(slot));
  tagMEDIA_NAMES_t written{};
  manager_->InsertEtcName(&written, std::string(300, 'n').c_str());
  // The 300 characters are cut to 255 and the text still ends in a null.
  EXPECT_EQ(std::strlen(written.names[slot]), 255u);
}

TEST_F(Lists, UnpricedItemsSortInkBeforePaperAndSameNamesById) {
  fake_.AddCapsPaper(false, "plain", "Plain paper");
  // Paper is added before ink and PRN-2 before PRN-1, so a list left in the order of adding would
  // fail.
  fake_.AddUnpriced(1, "PRN-2", "Studio", "plain", "iso_a4_210x297mm");
  fake_.AddUnpriced(1, "PRN-1", "Studio", "photo", "weird_size");
  fake_.AddUnpriced(0, "PRN-2", "Studio", "B");
  fake_.AddUnpriced(0, "PRN-1", "Studio", "ZZ");
  fake_.AddUnpriced(0, "PRN-3", "Annex", "QQ");
  CCostTotal total;
  manager_->MakeCostNoneConfList(&total);
  using Row = CCostCalculateManager::CCostNoneConfData;
  const auto rows = RowsOf<CCostCalculateManager::CostNoneConfMap, Row>(manager_->CostNoneConfRows());
  // Rows are ordered by printer name, then by printer id, then ink before paper. Annex comes first
  // although its id PRN-3 is the highest, and both rows of PRN-1 come before those of PRN-2. Media
  // and sizes without a known name, such as photo and weird_size, appear as their ids.
  const std::vector<std::vector<std::string>> expected = {
      {"Annex", "Ink", "QQ"},  // not in the ink table: the bare name
      {"Studio", "Ink", "ZZ"},
      {"Studio", "Paper", "photo / weird_size"},
      {"Studio", "Ink", "Ink Blue"},
      {"Studio", "Paper", "Plain paper / A4"},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].printerName.str(), expected[i][0]) << i;
    EXPECT_EQ(rows[i].type.str(), expected[i][1]) << i;
    EXPECT_EQ(rows[i].detail.str(), expected[i][2]) << i;
  }
  EXPECT_EQ(manager_->CountNoCostPaperDataList("PRN-1", "photo", "general-purpose"), 1);
  // Two unpriced papers were added, and inks are not part of this list.
  EXPECT_EQ(manager_->NoCostPapers().size(), 2u);
  manager_->DeleteNoCostPaperDataList("PRN-1", "photo", "general-purpose");
  EXPECT_EQ(manager_->CountNoCostPaperDataList("PRN-1", "photo", "general-purpose"), 0);
}

}  // namespace
}  // namespace zarvet::test
