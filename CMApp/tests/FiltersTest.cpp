// The manager's job-log filters over the fake core: printers and their ticks, the tabulation
// periods, the name filters, and the database filter record made from saved lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <ostream>
#include <string>

#include "AppTestTree.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"

namespace zarvet::test {
namespace {

// Checks how the manager rebuilds the saved job-log filters from what the fake core reports, and
// how it turns them into the filter record the core receives. A test saves ticks in the
// configuration, scripts the core's answers, calls an update on the manager and reads the
// configuration back. The job-log view and the cost tabulation keep separate sets, so many tests
// check both. Dates are texts in the filters but epoch seconds in the core's answers, and this
// helper supplies the latter as midnight UTC.
int64_t Utc(int year, int month, int day) {
  tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  return timegm(&date);
}

class Filters : public AppTree {
 protected:
  void SetUp() override {
    // Date texts are converted as local time, so the zone must be UTC for them to agree with the
    // values from Utc.
    PinZone("UTC");
    AppTree::SetUp();
    config_ = CConfigManager::getInstance();
    manager_ = CCostCalculateManager::getInstance();
  }
  // The whole message must be equal; a part of it does not count.
  bool Logged(const std::string& message) const {
    for (const auto& r : log_.Records())
      if (r.message == message) return true;
    return false;
  }
  CConfigManager* config_ = nullptr;
  CCostCalculateManager* manager_ = nullptr;
};

// ---- printers -----------------------------------------------------------------------------------

TEST_F(Filters, PrinterTicksCarryOverWithoutRegardToCaseAndNewPrintersAreTicked) {
  // The saved "AA:BB" must pass its missing tick to the core's "aa:bb", and the list takes over
  // the core's spelling. "gone" is not reported by the core and drops out.
  config_->SetPrinterFilter(FILTERING_TYPE_JOBLOG, {{"AA:BB", false}, {"gone", false}});
  config_->SetPrinterFilter(FILTERING_TYPE_COST, {{"AA:BB", false}});
  fake_.AddPrinter("aa:bb", "First");
  fake_.AddPrinter("cc:dd", "Second", 3, false);
  // The stale entry shows that the caller's list is replaced, not appended to.
  std::vector<std::string> names{"stale"};
  manager_->UpdatePrinterFilter(&names);

  const BasicFilterList expected{{"aa:bb", false}, {"cc:dd", true}};
  EXPECT_EQ(config_->GetPrinterFilter(FILTERING_TYPE_JOBLOG), expected);
  EXPECT_EQ(config_->GetPrinterFilter(FILTERING_TYPE_COST), expected);
  EXPECT_EQ(names, (std::vector<std::string>{"First", "(Unregistered) Second"}));
  EXPECT_EQ(fake_.CallsOf("GetPrinterListIF("), std::vector<std::string>{"GetPrinterListIF(1)"});
  EXPECT_EQ(fake_.CallsOf("ReleasePrinterListIF(").size(), 1u);

  CCostCalculateManager::CPrinterListData row;
  ASSERT_TRUE(manager_->FindPrinterData("CC:DD", &row));
  // List IDs count from 0, so the second printer has 1. The lookup, like the carrying over of
  // ticks, ignores case.
  EXPECT_EQ(row.listID, 1);
  EXPECT_TRUE(row.checkStatus);
  EXPECT_FALSE(row.entryRegister);
  EXPECT_EQ(row.portName.str(), "192.0.2.10");
  EXPECT_EQ(row.connectionType.str(), "NET");
  EXPECT_EQ(row.locationId, 7u);
  EXPECT_EQ(row.nicIndex, 2);
  EXPECT_EQ(row.defaultFieldDisclosure, 3);
  EXPECT_EQ(manager_->GetPrinterName("AA:bb").str(), "First");
  EXPECT_TRUE(manager_->GetPrinterName("ee:ff").IsEmpty());
}

TEST_F(Filters, PrinterFiltersAreStoredOnlyWhenThereIsSomethingToStore) {
  manager_->UpdatePrinterFilter(nullptr);
  EXPECT_TRUE(fake_.CallsOf("store printer").empty());

  config_->SetPrinterFilter(FILTERING_TYPE_JOBLOG, {{"aa:bb", true}});
  fake_.Reset();
  config_->SetPrinterFilter(FILTERING_TYPE_JOBLOG, {{"aa:bb", true}});
  manager_->UpdatePrinterFilter(nullptr);
  // The first entry is this test's own call, with one printer for the job-log set. The update then
  // stores an empty list for both sets, although only the job-log set had a printer to lose.
  EXPECT_EQ(fake_.CallsOf("store printer"), (std::vector<std::string>{"store printer0(1)", "store printer0(0)",
                                                                       "store printer1(0)"}));
}

TEST_F(Filters, AFailedPrinterListEmptiesTheManagersListAndKeepsTheFilters) {
  fake_.AddPrinter("aa:bb", "First");
  manager_->UpdatePrinterFilter(nullptr);
  ASSERT_EQ(manager_->PrinterList().GetCount(), 1u);
  // A failed call is not the same as an empty list: the manager's rows go, but the saved ticks
  // must survive so that a passing failure does not lose the user's choice.
  fake_.Answer("GetPrinterListIF", -1);
  manager_->UpdatePrinterFilter(nullptr);
  EXPECT_EQ(manager_->PrinterList().GetCount(), 0u);
  EXPECT_TRUE(Logged("GetPrinterList is failed."));
  EXPECT_EQ(config_->GetPrinterFilter(FILTERING_TYPE_JOBLOG), (BasicFilterList{{"aa:bb", true}}));
}

TEST_F(Filters, PrinterListHeaderHasTwoUncaptionedColumns) {
  manager_->CollectPrinterListHeader();
  const auto& headers = manager_->PrinterListHeaders();
  ASSERT_EQ(headers.GetCount(), 2u);
  CCostCalculateManager::CListHeaderData h;
  int key = 1;
  ASSERT_TRUE(headers.Lookup(key, h));
  EXPECT_EQ(h.width, 280);
  EXPECT_TRUE(h.caption.IsEmpty());
}

// ---- periods ------------------------------------------------------------------------------------

struct SpanCase {
  const char* period;
  // The meaning depends on the period: a weekday counted from Sunday as 0 for "1w", a day of the
  // month for "1m", and a month for "3m", "6m" and "1y". With "3m" and 4, a job in February 2024
  // belongs to the year that began in April 2023, so four quarters are listed, the last being
  // January to March 2024.
  int start;
  int64_t oldest, latest;
  std::pair<std::string, std::string> first, last;
  size_t count;
};

// GoogleTest finds this by name and uses it to describe a failing case in readable form.
void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.period << " from " << c.start; }

class SpanFilters : public Filters, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(SpanFilters, PeriodsRunWithoutGapsFromTheOldestToTheLatestJob) {
  const SpanCase& c = GetParam();
  fake_.Text("CC_GetAggregationPeriodFlgIF", c.period);
  fake_.Answer("CC_GetAggregationStartIF", c.start);
  fake_.Answer("GetJobLogOldestTimeIF", c.oldest);
  fake_.Answer("GetJobLogLatestTimeIF", c.latest);
  manager_->UpdateSpanFilter();
  for (FILTERING_TYPE type : {FILTERING_TYPE_JOBLOG, FILTERING_TYPE_COST}) {
    const SpanFilterList spans = config_->GetSpanDateFilter(type);
    // This has to stop the test on a wrong count, since front and back may not be called on an
    // empty list.
    ASSERT_EQ(spans.size(), c.count) << c.period << " " << c.start;
    EXPECT_EQ(spans.front().first, c.first);
    EXPECT_EQ(spans.back().first, c.last);
    for (size_t i = 1; i < spans.size(); ++i) {
      // Each period begins the day after the one before it ends.
      const time_t end = manager_->ChangeCStringToTimeT(spans[i - 1].first.second.c_str());
      // Both texts convert to midnight, and UTC has no clock changes, so neighbouring periods are
      // exactly 86400 seconds apart.
      EXPECT_EQ(manager_->ChangeCStringToTimeT(spans[i].first.first.c_str()), end + 86400) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Periods, SpanFilters,
    ::testing::Values(
        // A Wednesday, weeks from Monday; a start past Saturday means Sunday; a negative one Saturday.
        SpanCase{"1w", 1, Utc(2024, 1, 10), Utc(2024, 1, 10), {"2024/01/08", "2024/01/14"}, {"2024/01/08", "2024/01/14"}, 1},
        SpanCase{"1w", 9, Utc(2024, 1, 10), Utc(2024, 1, 10), {"2024/01/07", "2024/01/13"}, {"2024/01/07", "2024/01/13"}, 1},
        SpanCase{"1w", -1, Utc(2024, 1, 10), Utc(2024, 1, 20), {"2024/01/06", "2024/01/12"}, {"2024/01/20", "2024/01/26"}, 3},
        // A start day February lacks: its period ends the day before its last day.
        SpanCase{"1m", 31, Utc(2023, 1, 31), Utc(2023, 2, 1), {"2023/01/31", "2023/02/27"}, {"2023/01/31", "2023/02/27"}, 1},
        SpanCase{"3m", 4, Utc(2024, 2, 15), Utc(2024, 2, 15), {"2023/04/01", "2023/06/30"}, {"2024/01/01", "2024/03/31"}, 4},
        SpanCase{"6m", 1, Utc(2024, 2, 15), Utc(2024, 8, 1), {"2024/01/01", "2024/06/30"}, {"2024/07/01", "2024/12/31"}, 2},
        SpanCase{"1y", 13, Utc(2024, 2, 15), Utc(2024, 2, 15), {"2024/01/01", "2024/12/31"}, {"2024/01/01", "2024/12/31"}, 1},
        SpanCase{"1d", 0, Utc(2024, 2, 28), Utc(2024, 3, 1), {"2024/02/28", "2024/02/28"}, {"2024/03/01", "2024/03/01"}, 3}),
    [](const ::testing::TestParamInfo<SpanCase>& info) {
      // Test names may not contain a minus sign and must be unique, so "1w" with -1 becomes
      // P1wMinus1 beside P1wStart1.
      const int start = info.param.start;
      return std::string("P") + info.param.period + (start < 0 ? "Minus" : "Start") + std::to_string(std::abs(start));
    });

TEST_F(Filters, SpanTicksCarryOverUntilThePeriodChanges) {
  fake_.Text("CC_GetAggregationPeriodFlgIF", "1m");
  fake_.Answer("CC_GetAggregationStartIF", 1);
  fake_.Answer("GetJobLogOldestTimeIF", Utc(2024, 1, 5));
  fake_.Answer("GetJobLogLatestTimeIF", Utc(2024, 2, 5));
  // The end "x" matches no real period, yet the tick carries over: only the start date is
  // compared, and the end is written anew as 2024/01/31.
  config_->SetSpanFilter(FILTERING_TYPE_JOBLOG, {{{"2024/01/01", "x"}, false}});
  manager_->UpdateSpanFilter();
  const SpanFilterList kept{{{"2024/01/01", "2024/01/31"}, false}, {{"2024/02/01", "2024/02/29"}, true}};
  EXPECT_EQ(config_->GetSpanDateFilter(FILTERING_TYPE_JOBLOG), kept);
  EXPECT_EQ(config_->GetSpanDateFilter(FILTERING_TYPE_COST).size(), 2u);

  // The yearly period also starts on 2024/01/01, which is unticked at this point. That it comes
  // back ticked shows that a change of period discards the old ticks even where start dates agree.
  fake_.Text("CC_GetAggregationPeriodFlgIF", "1y");
  manager_->UpdateSpanFilter();
  EXPECT_EQ(config_->GetSpanDateFilter(FILTERING_TYPE_JOBLOG), (SpanFilterList{{{"2024/01/01", "2024/12/31"}, true}}));
}

TEST_F(Filters, NoJobLogEmptiesBothSpanFilters) {
  config_->SetSpanFilter(FILTERING_TYPE_JOBLOG, {{{"2024/01/01", "2024/01/31"}, true}});
  config_->SetSpanFilter(FILTERING_TYPE_COST, {{{"2024/01/01", "2024/01/31"}, true}});
  // An oldest time of 0 means there are no jobs and empties both sets; a negative one is logged as
  // a failure.
  fake_.Answer("GetJobLogOldestTimeIF", 0);
  manager_->UpdateSpanFilter();
  EXPECT_TRUE(config_->GetSpanDateFilter(FILTERING_TYPE_JOBLOG).empty());
  EXPECT_TRUE(config_->GetSpanDateFilter(FILTERING_TYPE_COST).empty());
  fake_.Answer("GetJobLogOldestTimeIF", -1);
  manager_->UpdateSpanFilter();
  EXPECT_TRUE(Logged("Oldest Time Get Failed."));
}

TEST_F(Filters, WithoutALatestJobThePeriodsRunToToday) {
  fake_.Text("CC_GetAggregationPeriodFlgIF", "1y");
  fake_.Answer("CC_GetAggregationStartIF", 1);
  fake_.Answer("GetJobLogOldestTimeIF", Utc(2020, 6, 1));
  // A latest time of 0 makes the periods run to the present, so the last yearly one must start on
  // 1 January of the current year.
  fake_.Answer("GetJobLogLatestTimeIF", 0);
  manager_->UpdateSpanFilter();
  const SpanFilterList spans = config_->GetSpanDateFilter(FILTERING_TYPE_JOBLOG);
  ASSERT_FALSE(spans.empty());
  char year[8];
  const time_t now = std::time(nullptr);
  std::strftime(year, sizeof year, "%Y", gmtime(&now));
  EXPECT_EQ(spans.back().first.first, std::string(year) + "/01/01");
}

// ---- names --------------------------------------------------------------------------------------

TEST_F(Filters, NameFiltersCarryTicksByteExactly) {
  // "SALES" equals neither saved name byte for byte, so it counts as new and is ticked, while
  // "Sales" stays unticked. Printer IDs, by contrast, are matched without regard to case.
  config_->SetSectionFilter(FILTERING_TYPE_JOBLOG, {{"Sales", false}, {"sales", true}});
  config_->SetOwnerFilter(FILTERING_TYPE_COST, {{"Ann", false}});
  fake_.AddUser("section", "Sales");
  fake_.AddUser("section", "SALES");
  fake_.AddUser("accountid2", "A2");
  fake_.AddUser("owner", "Ann");
  fake_.AddUser("owner", "Bob");
  manager_->UpdateSectionFilter(OTHER_FILTER_TYPE_SECTION);
  manager_->UpdateSectionFilter(OTHER_FILTER_TYPE_ACCOUNTID2);
  manager_->UpdateOwnerFilter();
  EXPECT_EQ(config_->GetSectionFilter(FILTERING_TYPE_JOBLOG), (BasicFilterList{{"Sales", false}, {"SALES", true}}));
  EXPECT_EQ(config_->GetSectionFilter(FILTERING_TYPE_COST), (BasicFilterList{{"Sales", true}, {"SALES", true}}));
  EXPECT_EQ(config_->GetAccountId2Filter(FILTERING_TYPE_COST), (BasicFilterList{{"A2", true}}));
  EXPECT_EQ(config_->GetOwnerFilter(FILTERING_TYPE_COST), (BasicFilterList{{"Ann", false}, {"Bob", true}}));
  // Three lists were fetched, one for each update, and each must be handed back to the core.
  EXPECT_EQ(fake_.CallsOf("ReleaseUserIF(").size(), 3u);
}

TEST_F(Filters, NameFailuresLeaveTheSavedFilters) {
  config_->SetOwnerFilter(FILTERING_TYPE_JOBLOG, {{"Ann", false}});
  fake_.AddUser("owner", "Bob");
  fake_.AddUser("accountid2", "A2");
  fake_.Answer("GetOwnerIDIF", 3);
  manager_->UpdateOwnerFilter();
  EXPECT_TRUE(Logged("GetOwner Error. ErrNo[3]."));
  EXPECT_EQ(config_->GetOwnerFilter(FILTERING_TYPE_JOBLOG), (BasicFilterList{{"Ann", false}}));

  fake_.Reset();
  // The value 5 is none of the known kinds. The core is still asked for names once and its list is
  // released, but no filter is stored.
  manager_->UpdateSectionFilter(static_cast<OTHER_FILTER_TYPE>(5));
  EXPECT_TRUE(Logged("received illegal OTHER_FILTER_TYPE. otherFilterType[5]"));
  EXPECT_EQ(fake_.CallsOf("GetSectionIDIF("), std::vector<std::string>{"GetSectionIDIF(1)"});
  EXPECT_TRUE(fake_.CallsOf("store ").empty());
  EXPECT_EQ(fake_.CallsOf("ReleaseUserIF(").size(), 1u);
}

// ---- the database filter record -----------------------------------------------------------------

struct DateCase {
  const char* text;
  int64_t expected;
};

TEST_F(Filters, DateTextsConvertAsLocalTimeWithTheirYearBounds) {
  // The time of day is added when present: 10:20:30 is 37230 seconds after midnight. Year 3001
  // becomes the largest value and 1969 becomes 0, while text that cannot be read gives -1.
  for (const DateCase& c : {DateCase{"2024/01/01", 1704067200}, DateCase{"2024/01/01 10:20:30", 1704104430},
                            DateCase{"3001/01/01", std::numeric_limits<int64_t>::max()}, DateCase{"1969/12/31", 0},
                            DateCase{"", -1}, DateCase{"2024/13/01", -1}})
    EXPECT_EQ(manager_->ChangeCStringToTimeT(c.text), c.expected) << c.text;
  EXPECT_TRUE(Logged("strptime() failed. in_strTime[2024/13/01]"));
}

TEST_F(Filters, SummerDatesStartAtLocalMidnight) {
  PinZone("Europe/Berlin");
  // Berlin is two hours ahead of UTC in July and one in January. A conversion that took standard
  // time for granted would put the July midnight an hour late.
  EXPECT_EQ(manager_->ChangeCStringToTimeT("2024/07/01"), 1719784800);
  EXPECT_EQ(manager_->ChangeCStringToTimeT("2024/01/01"), 1704063600);
}

TEST_F(Filters, SavedFilterSendsTickedEntriesAndNeverTheAllPrintersFlag) {
  tagJOBLOGDB_FILTER_t filter{};
  // Set beforehand to show that the call clears it when owners are the chosen kind.
  filter.isSection = true;
  const BasicFilterList printers{{"aa:bb", true}, {"cc:dd", true}};
  const SpanFilterList spans{{{"2024/01/01", "2024/01/01"}, true},
                             {{"2024/02/01", "2024/02/29"}, false},
                             {{"3000/12/01", "3001/01/01"}, true}};
  const BasicFilterList owners{{"Ann", true}, {"Bob", false}};
  manager_->GetSavedJoblogFilter(filter, printers, spans, {}, {}, owners, OTHER_FILTER_TYPE_OWNER);
  // Both printers are ticked, yet the flag stays false and they are sent one by one. Names differ:
  // allNames is false here because Bob is unticked, and true below where every name is ticked.
  EXPECT_FALSE(filter.allPrinters);
  ASSERT_EQ(filter.printerCount, 2u);
  EXPECT_STREQ(filter.printers[1].printerId, "cc:dd");
  EXPECT_FALSE(filter.allTerms);
  ASSERT_EQ(filter.termCount, 2u);
  EXPECT_EQ(filter.terms[0].start, 1704067200);
  // A term runs to the last second of its end day, 86399 seconds after midnight.
  EXPECT_EQ(filter.terms[0].end, 1704153599);
  // The end date 3001/01/01 already converts to the largest value, so adding the rest of the day
  // would overflow; it must stay as it is.
  EXPECT_EQ(filter.terms[1].end, std::numeric_limits<int64_t>::max());
  EXPECT_FALSE(filter.isSection);
  EXPECT_FALSE(filter.isAccountId2);
  EXPECT_FALSE(filter.allNames);
  ASSERT_EQ(filter.nameCount, 1u);
  EXPECT_STREQ(filter.names[0].name, "Ann");
  // The record's arrays belong to the caller and are released with free.
  std::free(filter.printers);
  std::free(filter.terms);
  std::free(filter.names);

  tagJOBLOGDB_FILTER_t sections{};
  manager_->GetSavedJoblogFilter(sections, {}, {}, {{"S", true}}, {}, {}, OTHER_FILTER_TYPE_SECTION);
  EXPECT_TRUE(sections.isSection);
  EXPECT_TRUE(sections.allNames);
  // With no periods given, all terms apply and no array is made.
  EXPECT_TRUE(sections.allTerms);
  EXPECT_EQ(sections.terms, nullptr);
  EXPECT_EQ(sections.printerCount, 0u);
  std::free(sections.names);
}

// ---- the main view's filter and counts ----------------------------------------------------------

TEST_F(Filters, MainViewFilterTicksNewPrintersAndNamesBeforeTheCoreGetsIt) {
  // The two sets hold opposite ticks for "aa:bb", so a mix-up would show in the printers sent.
  // "cc:dd" is new to the job-log set and gets ticked, which leaves it as the only printer sent.
  config_->SetPrinterFilter(FILTERING_TYPE_JOBLOG, {{"aa:bb", false}});
  config_->SetPrinterFilter(FILTERING_TYPE_COST, {{"aa:bb", true}, {"cc:dd", false}});
  config_->SetSelectedOtherFilterType(FILTERING_TYPE_JOBLOG, OTHER_FILTER_TYPE_OWNER);
  fake_.AddPrinter("aa:bb", "First");
  fake_.AddPrinter("cc:dd", "Second");
  fake_.AddUser("owner", "Ann");
  fake_.AddUser("section", "Print room");
  manager_->SetJobLogFilter();
  manager_->SetJobLogFilter();  // the second rebuild frees the first filter's lists
  EXPECT_EQ(fake_.CallsOf("SetCurrentJobLogFilterIF(").back(),
            "SetCurrentJobLogFilterIF(printers=cc:dd names=o:Ann terms=0)");

  fake_.Answer("GetJobLogExportCountIF", 12);
  EXPECT_EQ(manager_->GetJobLogCount(), 12u);
  EXPECT_EQ(fake_.CallsOf("GetJobLogExportCountIF(").back(), "GetJobLogExportCountIF(printers=cc:dd names=o:Ann terms=0)");

  // The tabulation's set keeps its own ticks and its own kind of names.
  tagJOBLOGDB_FILTER_t cost{};
  // No kind of names was chosen for this set, so it uses sections, although the job-log set uses
  // owners.
  manager_->CreateJobLogDBFilter(FILTERING_TYPE_COST, cost);
  ASSERT_EQ(cost.printerCount, 1u);
  EXPECT_STREQ(cost.printers[0].printerId, "aa:bb");
  EXPECT_TRUE(cost.isSection);
  ASSERT_EQ(cost.nameCount, 1u);
  EXPECT_STREQ(cost.names[0].name, "Print room");
  std::free(cost.printers);
  std::free(cost.names);
  std::free(cost.terms);
}

TEST_F(Filters, CountOfGivenListsSendsThoseListsAndReadsAFailureAsNoJobs) {
  const BasicFilterList printers{{"aa:bb", true}, {"cc:dd", false}};
  const SpanFilterList spans{{{"2024/01/01", "2024/01/31"}, true}};
  const BasicFilterList ids{{"A-7", true}};
  struct Case {
    long answer;
    unsigned count;
  };
  // The count is unsigned, so a failure such as -4 must become 0 and not wrap round to a huge
  // number.
  for (const Case c : {Case{5, 5u}, Case{0, 0u}, Case{-4, 0u}}) {
    fake_.Answer("GetJobLogExportCountIF", c.answer);
    EXPECT_EQ(manager_->GetJobLogCountWithFilter(printers, spans, {}, ids, {}, OTHER_FILTER_TYPE_ACCOUNTID2), c.count)
        << c.answer;
  }
  EXPECT_EQ(fake_.CallsOf("GetJobLogExportCountIF(").back(), "GetJobLogExportCountIF(printers=aa:bb names=a:A-7 terms=1)");
  // Counting with given lists must leave the core's current filter alone, or the main view would
  // change with it.
  EXPECT_TRUE(fake_.CallsOf("SetCurrentJobLogFilterIF(").empty());
}

}  // namespace
}  // namespace zarvet::test
