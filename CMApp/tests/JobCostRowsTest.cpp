// Job-cost rows and sort values over crafted priced-job records of the fake core's page: the
// price books handed over before a build, the sort value of every column, the main table's
// display forms and the detached rows.
#include <gtest/gtest.h>

#include <cstring>

#include "AppTestTree.h"
#include "CPrinterSim.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"

namespace zarvet::test {
namespace {

template <size_t N>
void Set(char (&field)[N], const char* text) {
  // Copies at most N - 1 characters and leaves the last byte alone, so the text is terminated only
  // because the records here start zeroed. Longer text is cut.
  std::strncpy(field, text, N - 1);
}

// A job with each cost priced, which tests then spoil one field at a time. Costs are in
// thousandths, and the total is a value of its own, not the sum of the three parts, so a test can
// tell whether it was taken from the record.
tagCCJOBCOST_DATA_t PricedJob() {
  tagCCJOBCOST_DATA_t job{};
  Set(job.printerId, "PRN-1");
  Set(job.printerName, "old name");
  Set(job.totalCost, "1234567");
  Set(job.paperCost, "1000");
  Set(job.inkCost, "234567");
  Set(job.otherCost, "5");
  // 1 means that the cost has a price. Clearing one of these makes the cost missing, whatever its
  // text says.
  job.paperCostFixed = job.inkCostFixed = job.otherCostFixed = 1;
  Set(job.dataSizeName, "iso_a4_210x297mm");
  // A width of 0 makes the code look elsewhere: A4 in the paper-size table gives 210000. The data
  // width of 200000 differs from that, which shows which source was used.
  Set(job.width, "0");
  Set(job.height, "297000");
  Set(job.dataWidth, "200000");
  Set(job.dataHeight, "280000");
  Set(job.usedArea, "12345");
  Set(job.inkUsedTotal, "1500");
  Set(job.completeState, "SUCCESS");
  Set(job.printPurpose, "Photo");
  Set(job.inputBinLogicalName, "cassete_auto");
  Set(job.mediaTypeName, "plain");
  Set(job.processingTimeText, "2026/12/24 10:11:12");
  // The number serves for sorting and the text above for display. They are set independently and
  // need not name the same moment.
  job.processingTime = 1800000000;
  job.duration = 75;
  return job;
}

// Fixture for job rows. Jobs and printers go into the fake core, CreateCacheOnFilter builds the
// page and supplies a sort value per job, and the Get calls turn the page's records into rows.
// Tests thus see the same record both as a sort value and as display text.
class JobCostRows : public AppTree {
 protected:
  void SetUp() override {
    AppTree::SetUp();
    // Comma as the mark and dot as the separator, so that 1234567 reads "1.234,567" and a text
    // formatted without these settings would stand out.
    fake_.Text("CC_GetDecimalpointMarkIF", ",");
    fake_.Text("CC_GetSeparatorIF", ".");
    fake_.Text("CC_GetPaperWidthIF", "mm");
    fake_.Text("CC_GetPaperLengthIF", "mm");
    fake_.Text("CC_GetAreaIF", "m2");
    manager_ = CCostCalculateManager::getInstance();
    ASSERT_NE(manager_, nullptr);
    manager_->InitializePrinterResultData();
    manager_->InitializePrinterPurposeData();
    manager_->InitializeLogicalNameData();
  }

  // Builds the cache sorted by `key` and gives the sort values of the jobs in page order.
  std::vector<FakeCore::Sorted> SortBy(const char* key, int jobs) {
    // Starts at -1 so that a count the build did not write cannot pass for a real one.
    int count = -1;
    EXPECT_EQ(manager_->CreateCacheOnFilter(0, 1000, &count, key, 1), 0);
    EXPECT_EQ(count, jobs);
    std::vector<FakeCore::Sorted> values;
    for (int i = 0; i < jobs; ++i) values.push_back(fake_.SortValue(i));
    return values;
  }

  CCostCalculateManager* manager_ = nullptr;
};

TEST_F(JobCostRows, MissingAndOverflowingPricesSortAfterEveryPricedJob) {
  fake_.AddPrinter("PRN-1", "Studio");
  tagCCJOBCOST_DATA_t priced = PricedJob(), noPaperPrice = PricedJob(), overflowed = PricedJob(), noInk = PricedJob();
  noPaperPrice.paperCostFixed = 0;
  // Overflow also needs the priced flag cleared. With both set like this the overflow value is
  // used, not the one for a missing price.
  overflowed.paperCostFixed = 0;
  overflowed.paperCostOverflowed = 1;
  noInk.inkCostFixed = 0;
  for (const auto* job : {&priced, &noPaperPrice, &overflowed, &noInk}) fake_.AddJob(job);

  const struct {
    const char* key;
    const char* values[4];
  } cases[] = {
      {"Cost", {"1234567", "18446744073709551614", "18446744073709551615", "18446744073709551614"}},
      {"PaperCost", {"1000", "18446744073709551614", "18446744073709551615", "1000"}},
      {"InkCostTotal", {"234567", "234567", "234567", "18446744073709551614"}},
      {"InkCostTotalEtc", {"5", "5", "5", "5"}},
  };
  for (const auto& c : cases) {
    const auto values = SortBy(c.key, 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(values[i].value, c.values[i]) << c.key << " " << i;
      EXPECT_TRUE(values[i].numeric) << c.key;
      EXPECT_TRUE(values[i].result) << c.key;
    }
  }
}

TEST_F(JobCostRows, EveryColumnSortsByItsValueAndKindOfComparison) {
  fake_.AddPrinter("PRN-1", "Studio");
  fake_.AddCapsMediaName("PRN-1", "plain", "Plain paper");
  fake_.AddUnknown("vendor_x", "v1");
  // The cast allows taking the address of a temporary, which lives until the end of this
  // statement.
  const int job = fake_.AddJob(&static_cast<const tagCCJOBCOST_DATA_t&>(PricedJob()));
  // The flag picks the list the detail belongs to: false for ink costs, true for ink used.
  fake_.AddJobDetail(job, false, "InkCostDetail_C", "120");
  fake_.AddJobDetail(job, true, "job_used_ink_C", "300");
  const struct {
    const char* key;
    const char* value;
    bool numeric;
  } cases[] = {
      {"job_used_size_width", "210000", true},        // "0": the A4 width of the paper-size table
      {"job_used_size_height", "297000", true},
      {"job_used_area", "12345", true},
      {"job_time_at_processing", "1800000000", true},
      {"job_time_at_completed", "75", true},
      {"InkCostDetail_c", "120", true},               // letter case of the key does not matter
      {"job_used_ink_c", "300", true},
      {"InkCostDetail_M", "", true},
      {"InkCost", "", false},                          // shorter than the prefix: an unknown field
      {"job_complete_state", "Completed", false},
      {"job_printpurpose", "Photo", false},
      {"job_inputbin_logical_name", "Automatic", false},
      {"job_media_type_name", "Plain paper", false},
      {"job_data_size_name", "A4", false},
      {"PrinterName", "old name", false},
      {"vendor_x", "v1", false},
      {"not_a_field", "", false},
  };
  for (const auto& c : cases) {
    // Rebuilds the page for each key, which is why the capability names are expected to be read
    // once per case.
    const auto values = SortBy(c.key, 1);
    EXPECT_EQ(values[0].value, c.value) << c.key;
    EXPECT_EQ(values[0].numeric, c.numeric) << c.key;
  }
  // The capability names are read once per build, not once per job.
  EXPECT_EQ(fake_.CallsOf("GetCapsMediaTypePaperNameListIF(").size(), std::size(cases));
}

TEST_F(JobCostRows, UnknownFieldsOfAMaskedPrinterSortAsTheMask) {
  // The last argument decides whether unknown fields may be seen: 0 shows them, 1 and 2 both lead
  // to the mask.
  fake_.AddPrinter("PRN-0", "Open", 0);
  fake_.AddPrinter("PRN-1", "Closed", 1);
  fake_.AddPrinter("PRN-2", "Silent", 2);
  fake_.AddUnknown("vendor_x", "secret");
  for (const char* id : {"PRN-0", "PRN-1", "PRN-2"}) {
    tagCCJOBCOST_DATA_t job = PricedJob();
    Set(job.printerId, id);
    fake_.AddJob(&job);
  }
  const auto values = SortBy("vendor_x", 3);
  EXPECT_EQ(values[0].value, "secret");
  EXPECT_EQ(values[1].value, "***");
  EXPECT_EQ(values[2].value, "***");
  // The jobs have no name set, so an empty value here means that the mask was not applied.
  EXPECT_EQ(SortBy("job_name", 3)[1].value, "");  // a named column is not masked
}

TEST_F(JobCostRows, ASortValueThatDoesNotFitFailsForThatJobOnly) {
  fake_.AddPrinter("PRN-1", "Studio");
  tagCCJOBCOST_DATA_t job = PricedJob();
  fake_.AddJob(&job);
  // 300 characters are more than a sort value can hold. The job then gets an empty value and a
  // failed result instead of a cut text, while the build as a whole still succeeds, as SortBy
  // checks.
  fake_.AddUnknown("long", std::string(300, 'x').c_str());
  const auto values = SortBy("long", 1);
  EXPECT_FALSE(values[0].result);
  EXPECT_EQ(values[0].value, "");
  char out[8];
  bool numeric = true;
  // Called directly because a build supplies the key and the numeric flag itself. A null key is
  // refused before anything is written to the log as a field.
  EXPECT_FALSE(CCostCalculateManager::CreateCacheCallback(job, nullptr, nullptr, out, sizeof out, &numeric));
  EXPECT_EQ(log_.Records().back().message, "pSortKey or pCriterionSort or pIsNumeric is NULL.");
}

TEST_F(JobCostRows, AFailedPriceBookReadHandsThatPrinterNothingAndStopsTheBuild) {
  fake_.AddPrinter("PRN-1", "Studio");
  fake_.AddPrinter("PRN-2", "Office");
  fake_.AddPrinter("PRN-3", "Annex");
  // Printers are read in turn, so the failure of the second leaves the first handed over and the
  // third unread, and no cache is built.
  fake_.Answer("GetPrinterCapsIF:PRN-2", -1);
  int count = -1;
  EXPECT_EQ(manager_->CreateCacheOnFilter(0, 500, &count, "NONE", 1), -1);
  const auto handedOver = fake_.CallsOf("SetPrinterCostDataIF(");
  ASSERT_EQ(handedOver.size(), 1u);
  EXPECT_EQ(handedOver[0].rfind("SetPrinterCostDataIF(PRN-1,paperKind=1,", 0), 0u) << handedOver[0];
  EXPECT_TRUE(fake_.CallsOf("GetPrinterCostIF(PRN-3").empty());
  EXPECT_TRUE(fake_.CallsOf("CreateCacheIF(").empty());
  // Two releases of each kind: one pair for PRN-1 and one for PRN-2, whose read failed halfway.
  // The error path has to release as well.
  EXPECT_EQ(fake_.CallsOf("ReleasePrinterCostIF(").size(), 2u);
  EXPECT_EQ(fake_.CallsOf("ReleasePrinterCapsIF(").size(), 2u);
  EXPECT_EQ(log_.Records().back().message, "Read Cost/Caps File Error. Memory-Alloc possibility of Failed.");

  // Now the third printer fails, and at its prices instead of its capabilities. Again nothing is
  // handed over for it.
  fake_.Answer("GetPrinterCapsIF:PRN-2", 0);
  fake_.Answer("GetPrinterCostIF:PRN-3", 4);
  EXPECT_EQ(manager_->CreateCacheOnFilter(0, 500, &count, "NONE", 1), -1);
  EXPECT_TRUE(fake_.CallsOf("SetPrinterCostDataIF(PRN-3").empty());

  fake_.Answer("GetPrinterCostIF:PRN-3", 0);
  EXPECT_EQ(manager_->CreateCacheOnFilter(5, 500, &count, "Cost", -1), 0);
  // Once the reads succeed, start, size, sort key and direction reach the core as given.
  EXPECT_EQ(fake_.CallsOf("CreateCacheIF(").back(), "CreateCacheIF(5,500,0,Cost,-1)");
  // With a count of 0 the null list is not needed and the call succeeds; with a count of 1 it is
  // an error of its own, -2.
  EXPECT_EQ(manager_->createPrinterCostDataCache(0, nullptr), 0);
  EXPECT_EQ(manager_->createPrinterCostDataCache(1, nullptr), -2);
}

TEST_F(JobCostRows, MainTableRowsShowDisplayFormsInTheConfiguredUnits) {
  fake_.AddPrinter("PRN-1", "Studio");
  fake_.AddCapsMediaName("PRN-1", "plain", "Plain paper");
  fake_.Text("CC_GetDateIF", "DD/MM/YYYY");
  const int job = fake_.AddJob(&static_cast<const tagCCJOBCOST_DATA_t&>(PricedJob()));
  fake_.AddJobDetail(job, false, "InkCostDetail_C", "120");
  // An empty amount in an ink detail is shown as zero, "0,000", unlike the main number columns,
  // which stay empty.
  fake_.AddJobDetail(job, true, "job_used_ink_C", "");
  int count = 0;
  ASSERT_EQ(manager_->CreateCacheOnFilter(0, 1000, &count, "NONE", 1), 0);

  tagCCJOBCOST_DATA_t row;
  manager_->GetJobCostData(0, &row, false);
  // The name comes from the printer list, not from the job record, which still says "old name".
  EXPECT_STREQ(row.printerName, "Studio");
  // The record's width is 0, so this is the A4 width of 210000 in thousandths of a millimetre.
  EXPECT_STREQ(row.width, "210,000");
  EXPECT_STREQ(row.height, "297,000");
  // Areas show three decimals of a finer value: 12345 becomes 1,234 and the last digit is cut, not
  // rounded.
  EXPECT_STREQ(row.usedArea, "1,234");
  EXPECT_STREQ(row.inkUsedTotal, "1,500");
  EXPECT_STREQ(row.totalCost, "1.234,567");
  EXPECT_STREQ(row.paperCost, "1,000");
  EXPECT_STREQ(row.otherCost, "0,005");
  EXPECT_STREQ(row.completeState, "Completed");
  EXPECT_STREQ(row.printPurpose, "Photo");
  EXPECT_STREQ(row.inputBinLogicalName, "Automatic");
  EXPECT_STREQ(row.mediaTypeName, "Plain paper");
  EXPECT_STREQ(row.dataSizeName, "A4");
  EXPECT_STREQ(row.processingTimeText, "24/12/2026 10:11:12");
  ASSERT_EQ(row.inkCostDetails.count, 1u);
  EXPECT_STREQ(row.inkCostDetails.pairs[0].value, "0,120");
  EXPECT_STREQ(row.inkUsedDetails.pairs[0].value, "0,000");
  // The filled row holds pointers to its ink details, so it is released before the same variable
  // is filled again.
  manager_->ReleaseInkDetailInfo(&row);

  // Units are read when a row is made, so the change works without a new build. 210 mm / 25.4 is
  // 8.2677, shown as 8,268.
  fake_.Text("CC_GetPaperWidthIF", "inch");
  manager_->GetJobCostData(0, &row, false);
  EXPECT_STREQ(row.width, "8,268");
  manager_->ReleaseInkDetailInfo(&row);
}

// The core leaves a number a printer never sent (or sent as garbage) empty; the table must not
// turn that into a 0 of its units or the start of 1970.
TEST_F(JobCostRows, NumbersThatDidNotComeShowAsNoneInTheMainTable) {
  fake_.AddPrinter("PRN-1", "Studio");
  tagCCJOBCOST_DATA_t job = PricedJob();
  // A size the paper-size table does not know: a missing width cannot come from there either.
  Set(job.dataSizeName, "roll_unknown");
  // The data sizes are emptied too, since a width that is missing would otherwise be replaced by
  // the data width.
  for (char* text : {job.width, job.height, job.dataWidth, job.dataHeight, job.usedArea, job.inkUsedTotal,
                     job.impressions, job.processingTimeText, job.durationText})
    text[0] = '\0';
  fake_.AddJob(&job);
  int count = 0;
  ASSERT_EQ(manager_->CreateCacheOnFilter(0, 1000, &count, "NONE", 1), 0);
  tagCCJOBCOST_DATA_t row;
  manager_->GetJobCostData(0, &row, false);
  for (const char* text : {row.width, row.height, row.usedArea, row.inkUsedTotal, row.impressions,
                           row.processingTimeText, row.durationText})
    EXPECT_STREQ(text, "");
  EXPECT_STREQ(row.paperCost, "1,000") << "what did come still shows";
  manager_->ReleaseInkDetailInfo(&row);
}

TEST_F(JobCostRows, UnpricedCostsShowTheMaskOrTheOverflowText) {
  tagCCJOBCOST_DATA_t noInk = PricedJob(), noPaper = PricedJob(), overflowed = PricedJob(), noOther = PricedJob();
  noInk.inkCostFixed = 0;
  noInk.paperCostFixed = 0;
  noInk.paperCostOverflowed = 1;
  noPaper.paperCostFixed = 0;
  overflowed.paperCostFixed = 0;
  overflowed.paperCostOverflowed = 1;
  noOther.otherCostFixed = 0;
  for (const auto* job : {&noInk, &noPaper, &overflowed, &noOther}) fake_.AddJob(job);
  const struct {
    // An unpriced part shows the mask, an overflowed one the overflow text. In the total, missing
    // ink outranks overflowed paper: the first job shows the mask, the third, with overflow alone,
    // shows "Overflow". A missing other cost does not hide the total.
    const char *total, *paper, *ink, *other;
  } expected[] = {
      {"***", "Overflow", "***", "0,005"},
      {"***", "***", "234,567", "0,005"},
      {"Overflow", "Overflow", "234,567", "0,005"},
      {"1.234,567", "1,000", "234,567", "***"},
  };
  for (int i = 0; i < 4; ++i) {
    tagCCJOBCOST_DATA_t row;
    manager_->GetJobCostData(i, &row, false);
    EXPECT_STREQ(row.totalCost, expected[i].total) << i;
    EXPECT_STREQ(row.paperCost, expected[i].paper) << i;
    EXPECT_STREQ(row.inkCost, expected[i].ink) << i;
    EXPECT_STREQ(row.otherCost, expected[i].other) << i;
    manager_->ReleaseInkDetailInfo(&row);
  }
}

TEST_F(JobCostRows, AnIndexOutsideThePageGivesAnEmptyRowWithMaskedCosts) {
  fake_.AddJob(&static_cast<const tagCCJOBCOST_DATA_t&>(PricedJob()));
  tagCCJOBCOST_DATA_t row;
  std::memset(&row, 'x', sizeof row);  // whatever the caller's record held before
  // The fill above also overwrote the detail pointers. They are set back to empty so that the
  // record does not carry invalid addresses into the calls below.
  row.inkCostDetails = {};
  row.inkUsedDetails = {};
  manager_->GetJobCostData(7, &row, false);
  EXPECT_STREQ(row.jobName, "");
  EXPECT_STREQ(row.printerName, "");
  EXPECT_STREQ(row.width, "");
  EXPECT_STREQ(row.owner, "");
  // An empty state is looked up like an unknown one. The costs are masked because an empty record
  // has nothing priced.
  EXPECT_STREQ(row.completeState, "Unknown");
  for (const char* cost : {row.totalCost, row.paperCost, row.inkCost, row.otherCost}) EXPECT_STREQ(cost, "***");
  EXPECT_EQ(row.inkCostDetails.pairs, nullptr);
  manager_->ReleaseInkDetailInfo(&row);
}

TEST_F(JobCostRows, DetachedRowsKeepTheRecordsTextsAndConvertOnlyTheSizes) {
  fake_.AddPrinter("PRN-1", "Studio");
  tagCCJOBCOST_DATA_t unknownSize = PricedJob();
  Set(unknownSize.dataSizeName, "custom_size");
  const int job = fake_.AddJob(&static_cast<const tagCCJOBCOST_DATA_t&>(PricedJob()));
  fake_.AddJobDetail(job, false, "InkCostDetail_C", "120");
  fake_.AddJob(&unknownSize);
  int count = 0;
  ASSERT_EQ(manager_->CreateCacheOnFilter(0, 1000, &count, "NONE", 1), 0);

  std::shared_ptr<CCostCalculateManager::CJobCostListData> row;
  ASSERT_TRUE(manager_->GetJobCostListData(0, &row));
  // A fixed number in place of a list position, since this row does not belong to a list.
  EXPECT_EQ(row->listID, -99999);
  EXPECT_EQ(row->printerName.str(), "old name");
  EXPECT_EQ(row->usedWidth.str(), "210,000");
  EXPECT_EQ(row->cost.str(), "1234567");
  EXPECT_EQ(row->completeState.str(), "SUCCESS");
  // The details are held in a map of the row's own, so the caller has nothing to release.
  EXPECT_EQ(row->inkCostDetail, (std::map<std::string, std::string>{{"InkCostDetail_C", "120"}}));
  // The output width stays as the record has it, while the used width above is converted.
  EXPECT_EQ(row->outputWidth.str(), "200000");

  ASSERT_TRUE(manager_->GetJobCostListDataForJobProperty(1, &row));
  // The variant for the job properties takes the printer's current name, whereas the other one
  // keeps the name in the record.
  EXPECT_EQ(row->printerName.str(), "Studio");
  EXPECT_EQ(row->usedWidth.str(), "200,000");  // not in the table: the data width
  // One release per fetched row, made inside the calls.
  EXPECT_EQ(fake_.CallsOf("ReleaseInkDetailInfoIF(").size(), 2u);
}

TEST_F(JobCostRows, SimulatedJobsFinishInAStateTheTableShowsAsCompleted) {
  SimPrinterConfig printer;
  printer.address = "127.0.0.2";
  printer.jobs = 4;
  SimConfig config;
  config.printers = {printer};
  CPrinterSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.Start(&error)) << error;
  const std::vector<std::string> records = sim.Records(0);
  sim.Stop();
  ASSERT_EQ(records.size(), 4u);
  for (const std::string& record : records) {
    // number, name, owner, section, completion state, ...
    size_t at = 0;
    // Four steps, each to just behind the next comma, end at the fifth field, the state. This
    // relies on the first four fields containing no comma.
    for (int field = 0; field < 4; ++field) at = record.find(',', at) + 1;
    const std::string state = record.substr(at, record.find(',', at) - at);
    EXPECT_EQ(manager_->GetPrinterResult(state.c_str()).str(), "Completed") << record;
  }
}

TEST_F(JobCostRows, DisplayTextsOfKeysIgnoreCaseAndUnknownKeysStayOrReadUnknown) {
  EXPECT_EQ(manager_->GetPrinterResult("SUCCESS").str(), "Completed");
  EXPECT_EQ(manager_->GetPrinterResult("foo").str(), "Unknown");
  EXPECT_EQ(manager_->GetLogicalName("cassete_auto").str(), "Automatic");
  // The key is spelled with a single "s" in this table, so the other spelling is unknown and comes
  // back unchanged. Names and purposes do that, while an unknown result reads "Unknown".
  EXPECT_EQ(manager_->GetLogicalName("cassette_auto").str(), "cassette_auto");
  EXPECT_EQ(manager_->GetLogicalName("ROLL_1").str(), "Roll 1");
  EXPECT_EQ(manager_->GetPrinterPurpose("PHOTO").str(), "Photo");
  EXPECT_EQ(manager_->GetPrinterPurpose("Poster").str(), "Poster");
  char small[6] = "error";
  // Replaces the text in the same buffer. A size of 5 leaves room for four characters and the
  // terminator, so "Error" is cut to "Erro".
  manager_->ChangePrinterResult(small, 5);
  EXPECT_STREQ(small, "Erro");
}

}  // namespace
}  // namespace zarvet::test
