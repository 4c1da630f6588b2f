// The tabulation side of the manager: the localized CSV header, the job-log fetch before a
// tabulation, the export through the totals object, the printer-list check and the flat maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "AppTestTree.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "CostTotal.h"
#include "ProgressRecorder.h"

namespace zarvet::test {
namespace {

// Fixture for the tabulation calls of CCostCalculateManager: fake_ scripts the core's answers and
// records its calls, and log_ keeps what the code logs, both inherited from AppTree. manager_ is
// the pointer getInstance() returns, so the tests use it and do not delete it.
class Tabulation : public AppTree {
 protected:
  // The configuration manager is created before the cost manager. A fatal failure here keeps the
  // test body from running, so the tests use manager_ without checking it again.
  void SetUp() override {
    AppTree::SetUp();
    CConfigManager::getInstance();
    manager_ = CCostCalculateManager::getInstance();
    ASSERT_NE(manager_, nullptr);
  }
  // Reduces the log to its texts in the order they were recorded, so a test can compare the whole
  // list or look only at its first or last entry. Levels and codes are dropped.
  std::vector<std::string> Messages() {
    std::vector<std::string> messages;
    for (const auto& r : log_.Records()) messages.push_back(r.message);
    return messages;
  }
  CCostCalculateManager* manager_ = nullptr;
};

// Pins the layout without ink fields: 18 job-log columns at 0 to 17, 3 cost columns at 18 to 20,
// then 27 zeroed elements up to the count of 48. The caller owns the element array.
TEST_F(Tabulation, HeaderWithoutInkFieldsHasTheJobLogAndCostColumnsThenZeroElements) {
  tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header{};
  manager_->InitJoblogDataHeader(header);
  ASSERT_NE(header.elements, nullptr);
  EXPECT_EQ(header.count, 48);
  EXPECT_EQ(header.jobLogColumnCount, 18);
  EXPECT_EQ(header.costColumnCount, 3);
  EXPECT_EQ(header.groupValue, 2u);
  EXPECT_EQ(header.lengthUnit, 1u);
  EXPECT_EQ(header.widthUnit, 1u);
  EXPECT_EQ(header.areaUnit, 1u);
  const char* keys[] = {"Cost", "PrinterName", "job_account_item_id1", "job_account_item_id2", "job_name",
                        "job_complete_state", "job_media_type_name", "job_data_size_name", "job_used_area",
                        "job_used_ink_total", "job_owner", "job_time_at_processing", "job_time_at_completed",
                        "job_impressions_completed", "job_printquality", "job_description", "job_printpurpose",
                        "job_inputbin_logical_name", "PaperCost", "InkCostTotal", "InkCostTotalEtc"};
  // The 21 keys are the 18 job-log and 3 cost columns in file order. The order matters because a
  // column is found by its index.
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_STREQ(header.elements[i].key, keys[i]) << i;
  EXPECT_STREQ(header.elements[0].value, "Cost ()");
  EXPECT_STREQ(header.elements[1].value, "Printer");
  // The elements behind the last column must be zeroed, as count includes them: 48 - 21 leaves 27.
  for (int i = 21; i < 48; ++i) EXPECT_EQ(header.elements[i].key[0], '\0') << i;
  for (int i = 0; i < 48; ++i) EXPECT_EQ(header.elements[i].type[0], '\0') << i;
  // The array is released with std::free, so InitJoblogDataHeader must keep allocating it with the
  // malloc family.
  std::free(header.elements);
  // Two records are released even though no ink field was merged into either group.
  EXPECT_EQ(fake_.CallsOf("ReleaseJobCostRecordIF(").size(), 2u);
}

// The currency is scripted before the header is built, because the titles are put together inside
// InitJoblogDataHeader. A title with one placeholder takes it once, one with two takes it twice,
// which gives "Paper (EUR) per EUR".
TEST_F(Tabulation, CostTitlesOfTheHeaderLoseTheCurrencyTheWindowsColumnsShow) {
  fake_.Text("CC_GetCurrencyIF", "EUR");
  tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header{};
  manager_->InitJoblogDataHeader(header);
  ASSERT_NE(header.elements, nullptr);
  const struct {
    int element;
    const char* key;
    // Element 18 is the first cost column here, since no ink field has been added to the 18
    // job-log columns before it.
    const char* title;
  } cases[] = {{0, "Cost", "Cost (EUR)"},
               {18, "PaperCost", "Paper (EUR) per EUR"}};  // two arguments: the column's own title
  for (const auto& c : cases) {
    EXPECT_STREQ(header.elements[c.element].key, c.key);
    EXPECT_STREQ(header.elements[c.element].value, c.title) << c.key;
  }
  std::free(header.elements);
}

// The first argument of AddMergedField picks the group: false adds a job-log column, true a cost
// column. The two job-log inks take 18 and 19 and push PaperCost from 18 to 20. The cost ink goes
// to 22, just before InkCostTotalEtc. The count grows with them: 20 + 4 columns and 27 zeroed
// elements make 51.
TEST_F(Tabulation, InkFieldsFollowTheirGroupWithTheInksDisplayName) {
  fake_.AddMergedField(false, "job_used_ink_B");
  fake_.AddMergedField(false, "job_used_ink_Q");
  fake_.AddMergedField(true, "InkCostDetail_B");
  fake_.Answer("GetMergedInkCostFieldsIF", -1);  // logged; what came back is still used
  tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header{};
  manager_->InitJoblogDataHeader(header);
  ASSERT_NE(header.elements, nullptr);
  EXPECT_EQ(header.count, 51);
  EXPECT_EQ(header.jobLogColumnCount, 20);
  EXPECT_EQ(header.costColumnCount, 4);
  EXPECT_STREQ(header.elements[18].key, "job_used_ink_B");
  EXPECT_STREQ(header.elements[18].value, "Ink used(Blue)");
  // Q has no display name in the string table, so the identifier taken from the field key stands
  // in the title.
  EXPECT_STREQ(header.elements[19].value, "Ink used(Q)");
  EXPECT_STREQ(header.elements[20].key, "PaperCost");
  EXPECT_STREQ(header.elements[22].key, "InkCostDetail_B");
  EXPECT_STREQ(header.elements[22].value, "Ink cost(Blue)");
  EXPECT_STREQ(header.elements[23].key, "InkCostTotalEtc");
  EXPECT_STREQ(header.elements[20].value, "Paper () per ");  // a two-argument text keeps the column title
  std::free(header.elements);
  EXPECT_EQ(Messages().front(), "GetMergedInkCostFieldsIF() failed.");
  // A null record is reported and not written to. The message names all four arguments, so it does
  // not tell which one was null.
  manager_->SetInkDetailHeaderRecord(nullptr, "a", "b", "c");
  EXPECT_EQ(Messages().back(), "pHeaderRecord or pItemName or pInkId or pKeyName is NULL.");
}

// Runs the same tabulation twice, first with a core that succeeds and then with one that fails.
// The core's return value is passed on both times, but the totals are read only after a success.
TEST_F(Tabulation, TotalsOfTheListsFilterAreReadOnlyWhenTheTotallingSucceeded) {
  fake_.AddPrinter("PRN-1", "Studio");
  fake_.Answer("TotalCostGetTotalCostIF.count", 9);
  fake_.Answer("TotalCostGetTotalCostIF.total", 12345);
  // These three calls fill the text lists that the core call shows as lists=4/4/10. They must come
  // before CalcCostTotal.
  manager_->InitializePrinterResultData();
  manager_->InitializePrinterPurposeData();
  manager_->InitializeLogicalNameData();
  // g_progress is shared by the tests of the program, so it is emptied before the recording
  // callbacks are registered.
  g_progress.clear();
  manager_->EntryProgressForward(&RecordForward);
  manager_->EntryProgressMaxCount(&RecordMaximum);
  // The flag beside an entry says whether it is chosen. PRN-2 is false and therefore missing from
  // printers=PRN-1 in the call below.
  const BasicFilterList printers{{"PRN-1", true}, {"PRN-2", false}};
  const SpanFilterList spans{{{"2024/01/01", "2024/01/31"}, true}};
  const BasicFilterList owners{{"Ann", true}};
  struct Case {
    long answer;
    uint64_t count;
  };
  for (const Case c : {Case{0, 9u}, Case{-1, 77u}}) {
    fake_.Answer("TotalCostCalculateIF", c.answer);
    CCostTotal total;
    tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header{};
    CCostCalculateManager::CostTotalData result;
    // 77 is a marker: the successful run replaces it with the scripted 9, while after the failed
    // run it must still be there.
    result.count = 77;
    EXPECT_EQ(manager_->CalcCostTotal(&total, false, nullptr, printers, spans, {}, {}, owners, OTHER_FILTER_TYPE_OWNER,
                                      &header, &result),
              c.answer);
    EXPECT_EQ(result.count, c.count) << c.answer;
  }
  // Every paper size of the table goes with its name, or its identifier where the string table
  // has no name, so its cells are never blank; the texts lists and the capability names come
  // along, and the filter is the lists' own.
  EXPECT_EQ(fake_.CallsOf("TotalCostCalculateIF(").back(),
            "TotalCostCalculateIF(h,0,printers=PRN-1 names=o:Ann terms=1,header,"
            "paperNames=135:na_index-4x6_4x6in=na_index-4x6_4x6in,"
            "lists=4/4/10,caps,Unknown media (%s),***,Overflow)");
  // Progress is reported in full by both runs, also by the one whose calculation fails.
  EXPECT_EQ(g_progress, (std::vector<std::string>{"forward 3", "maximum 4", "forward 3", "maximum 4"}));
  // One call for two runs: the failed run never asks for totals. The paper name list, in contrast,
  // is released after each run.
  EXPECT_EQ(fake_.CallsOf("TotalCostGetTotalCostIF(").size(), 1u);
  EXPECT_EQ(fake_.CallsOf("ReleaseCapsMediaTypePaperNameListIF(").size(), 2u);
}

// The fetch flag is true, yet no job log is requested: the null check on the totals object comes
// before the fetch, so a call that cannot succeed does not contact printers.
TEST_F(Tabulation, TabulationWithoutATotalsObjectFetchesNothing) {
  fake_.AddPrinter("PRN-1", "Studio");
  EXPECT_EQ(manager_->CalcCostTotal(nullptr, true, nullptr, {}, {}, {}, {}, {}, OTHER_FILTER_TYPE_SECTION, nullptr,
                                    nullptr),
            -1);
  EXPECT_TRUE(fake_.CallsOf("ReqJobLogIF(").empty());
  EXPECT_TRUE(fake_.CallsOf("TotalCostCalculateIF(").empty());
  EXPECT_EQ(Messages().back(), "CalcCostTotal CostData is NULL.");
}

// Checks the order of a tabulation with a fetch: the request to the chosen printer first, then the
// calculation. The "stale" entry must disappear, because the failed list is cleared even when no
// printer fails.
TEST_F(Tabulation, TabulationWithAFetchAsksTheChosenPrintersFirst) {
  fake_.AddPrinter("PRN-1", "Studio");
  fake_.AddPrinter("PRN-2", "Office");
  CCostTotal total;
  std::multiset<std::string> failed{"stale"};
  CCostCalculateManager::CostTotalData result;
  manager_->CalcCostTotal(&total, true, &failed, {{"PRN-2", true}}, {}, {}, {}, {}, OTHER_FILTER_TYPE_SECTION, nullptr,
                          &result);
  const auto calls = fake_.Calls();
  const auto request = std::find(calls.begin(), calls.end(), "ReqJobLogIF(PRN-2)");
  ASSERT_NE(request, calls.end());
  // The search starts at the request and not at the beginning, so a calculation that came before
  // the fetch would not satisfy it.
  EXPECT_NE(std::find_if(request, calls.end(), [](const std::string& c) { return c.rfind("TotalCostCalculateIF(", 0) == 0; }),
            calls.end());
  EXPECT_TRUE(failed.empty());
}

// Shows which printers are asked: "prn-1" finds PRN-1 whatever its case, PRN-2 is not chosen, and
// PRN-4 is left out although chosen, since it was added with false as its last argument. When the
// send fails, all asked printers are reported by name and nothing is received.
TEST_F(Tabulation, AFailedSendListsEveryChosenPrinterAsFailed) {
  fake_.AddPrinter("PRN-1", "Studio");
  fake_.AddPrinter("PRN-2", "Office");
  fake_.AddPrinter("PRN-3", "Annex");
  fake_.AddPrinter("PRN-4", "Gone", 0, false);
  fake_.Answer("ReqJobLogIF", 5);
  std::multiset<std::string> failed{"stale"};
  manager_->FetchDataFromPrinters({{"prn-1", true}, {"PRN-2", false}, {"PRN-3", true}, {"PRN-4", true}}, &failed);
  EXPECT_EQ(fake_.CallsOf("ReqJobLogIF("), std::vector<std::string>{"ReqJobLogIF(PRN-1,PRN-3)"});
  EXPECT_EQ(failed, (std::multiset<std::string>{"Annex", "Studio"}));
  EXPECT_TRUE(fake_.CallsOf("RecvJobLogIF(").empty());
  EXPECT_EQ(Messages().back(), "Send Failed. joblog Get Error.");
  // The printer list is released on the failure path too, and only once.
  EXPECT_EQ(fake_.CallsOf("ReleasePrinterListIF(").size(), 1u);
}

// An empty choice means no restriction, so PRN-1 and PRN-2 are both asked, and PRN-4, added with
// false, is still skipped. Failed identifiers are turned into names regardless of case: "prn-2"
// becomes "Office", while PRN-9 is not registered and yields an empty name instead of being
// dropped.
TEST_F(Tabulation, AFetchOfAnEmptyChoiceAsksEveryRegisteredPrinterAndNamesTheFailedOnes) {
  fake_.AddPrinter("PRN-1", "Studio");
  fake_.AddPrinter("PRN-2", "Office");
  fake_.AddPrinter("PRN-4", "Gone", 0, false);
  fake_.AddFailedPrinter("prn-2");
  fake_.AddFailedPrinter("PRN-9");
  fake_.Answer("RecvJobLogIF", -1);
  // The changed flag makes the fetch reload the printer list, here even though receiving failed.
  fake_.Answer("RecvJobLogIF.changed", 1);
  std::multiset<std::string> failed;
  manager_->FetchDataFromPrinters({}, &failed);
  EXPECT_EQ(fake_.CallsOf("ReqJobLogIF("), std::vector<std::string>{"ReqJobLogIF(PRN-1,PRN-2)"});
  EXPECT_EQ(failed, (std::multiset<std::string>{"", "Office"}));
  EXPECT_EQ(fake_.CallsOf("ReLoadPrinterListIF(").size(), 1u);
  EXPECT_EQ(fake_.CallsOf("ReleaseFailedPrintersToGetJobLogIF("),
            std::vector<std::string>{"ReleaseFailedPrintersToGetJobLogIF(2)"});
  EXPECT_EQ(Messages(), std::vector<std::string>{"Recv Failed. joblog Get Error."});
}

// 0, 1 and -1 each have their own log line. Another answer, such as 2, is returned unchanged and
// logs nothing, so callers must expect values outside the three.
TEST_F(Tabulation, PrinterListCheckPassesUnknownAnswersOnWithoutALogLine) {
  const struct {
    long answer;
    int result;
    std::vector<std::string> messages;
  } cases[] = {
      {0, 0, {"Printer List is not Changed by other user."}},
      {1, 1, {"Printer List is Changed by other user."}},
      {-1, -1, {"Compare Error."}},
      {2, 2, {}},
  };
  for (const auto& c : cases) {
    // The log is emptied each round so that the comparison sees only the lines of the current
    // case.
    log_.Clear();
    fake_.Answer("CompPrinterDatasIF", c.answer);
    EXPECT_EQ(manager_->CallCompPrinterDatas(), c.result);
    EXPECT_EQ(Messages(), c.messages) << c.answer;
  }
}

// JobCostExport returns true only for a core answer of 0, and a null path is refused with a log
// line. The inner block ends the life of the totals object, so that the single dispose of its
// handle can be checked afterwards.
TEST_F(Tabulation, ExportGoesThroughTheTotalsObjectAndNeedsAPath) {
  fake_.Answer("ReqJobCostExportIF", 0);
  {
    CCostTotal total;
    EXPECT_TRUE(manager_->JobCostExport(total, "/tmp/out.csv", nullptr, 3));
    EXPECT_EQ(fake_.CallsOf("ReqJobCostExportIF("), std::vector<std::string>{"ReqJobCostExportIF(h,/tmp/out.csv,3)"});
    fake_.Answer("ReqJobCostExportIF", 7);
    EXPECT_FALSE(manager_->JobCostExport(total, "/tmp/out.csv", nullptr, 3));
    log_.Clear();
    EXPECT_FALSE(manager_->JobCostExport(total, nullptr, nullptr, 0));
    EXPECT_EQ(Messages(), std::vector<std::string>{"JobCostExport invalid argument"});
  }
  EXPECT_EQ(fake_.CallsOf("TotalCostDisposeIF("), std::vector<std::string>{"TotalCostDisposeIF(h)"});
}

// The flat map starts with a bogus pointer and a count of 9, so converting an empty map must
// overwrite both without reading or freeing what was there. A caller that reuses a filled
// structure has to call FreeMap first.
TEST(FlatMaps, MapsBecomeKeyOrderedHeapCopiesAndFreeToEmpty) {
  tagCostCalcMap_t flat{reinterpret_cast<tagCostCalcMapPair_t*>(1), 9};
  EXPECT_TRUE(ConvertFromMapClassToStructure({}, &flat));
  EXPECT_EQ(flat.pairs, nullptr);
  EXPECT_EQ(flat.count, 0u);
  EXPECT_FALSE(ConvertFromMapClassToStructure({{"a", "1"}}, nullptr));
  ASSERT_TRUE(ConvertFromMapClassToStructure({{"b", "2"}, {"a", "1"}}, &flat));
  ASSERT_EQ(flat.count, 2u);
  // "b" was given first, but the pairs come out ordered by key, so "a" is at 0 and the value "2"
  // of "b" at 1.
  EXPECT_STREQ(flat.pairs[0].key, "a");
  EXPECT_STREQ(flat.pairs[1].value, "2");
  FreeMap(&flat);
  EXPECT_EQ(flat.pairs, nullptr);
  EXPECT_EQ(flat.count, 0u);
  // A null pointer is accepted and ignored.
  FreeMap(nullptr);
}

// Each list holds one pair per table entry, 4 results and 10 logical names. The result pairs are
// handed back through the static release function, which also empties the vector so that no
// dangling pairs remain.
TEST_F(Tabulation, FlatTextListsCarryEveryTableEntry) {
  manager_->InitializePrinterResultData();
  manager_->InitializeLogicalNameData();
  auto results = manager_->GetPrinterResultDataList();
  ASSERT_EQ(results.size(), 4u);
  bool success = false;
  // Key and text must match within the same pair. The position is left open, so the test does not
  // depend on the order of the list.
  for (const auto& pair : results) success |= std::strcmp(pair.key, "success") == 0 && std::strcmp(pair.text, "Completed") == 0;
  EXPECT_TRUE(success);
  CCostCalculateManager::ReleasePrinterResultDataList(results);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(manager_->GetLogicalNameDataList().size(), 10u);
}

}  // namespace
}  // namespace zarvet::test
