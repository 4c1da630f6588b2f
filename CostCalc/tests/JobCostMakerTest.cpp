// The job-cost maker's use-counted open, its database settings and plug-ins, and the walk over
// every stored job with its filter and cancel hook.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeJobLogDB.h"
#include "JobCostDataIterator.h"
#include "PrinterTestTree.h"

namespace zarvet::test {
namespace {

using JobCostMakerOpen = FakeMakerTest;

// Opens are counted: only the step from zero to one user reaches the driver's start, and only the
// step back to zero reaches its end. A close at zero still answers true but must not call the
// driver, or it would end an open nobody made.
TEST_F(JobCostMakerOpen, NestedUsersShareOneOpenAndAStrayCloseCallsNothing) {
  EXPECT_TRUE(maker_->EndJobLogDB());
  EXPECT_EQ(Fake().ends, 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(maker_->StartJobLogDB());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(maker_->EndJobLogDB());
  EXPECT_EQ(Fake().starts, 1);
  EXPECT_EQ(Fake().ends, 1);
  EXPECT_TRUE(maker_->EndJobLogDB());
  EXPECT_EQ(Fake().ends, 1);
}

TEST_F(JobCostMakerOpen, RefusedOpenFailsEveryQueryAndLeavesTheCountAtZero) {
  // While the driver refuses, the explicit open fails, and the queries answer -1 because they need
  // an open of their own.
  Fake().startResult = static_cast<int>(JOBLOGDB_ERR_LOCK);
  EXPECT_FALSE(maker_->StartJobLogDB());
  EXPECT_EQ(maker_->GetJobLogOldestTime(), -1);
  tagJOBLOGDB_USERLIST_t list{};
  EXPECT_EQ(maker_->GetOwnerID(&list), -1);
  Fake().startResult = 0;
  EXPECT_TRUE(maker_->StartJobLogDB());
  EXPECT_TRUE(maker_->EndJobLogDB());
  // One end for the single successful open: had the refused attempts raised the count, this close
  // would not have been the last one and the driver's end would not have been called.
  EXPECT_EQ(Fake().ends, 1);
}

TEST_F(JobCostMakerOpen, VolumeLimitReachesTheDriverWholeAndAnEmptyFolderIsReadAgain) {
  struct Case {
    const char* text;
    unsigned long long volume;
  } cases[] = {{"5368709120", 5368709120ULL}, {"abc", 0}, {"1000", 1000}};
  // The first limit is 5 * 2^30 and does not fit in 32 bits; cut to them it would arrive as
  // 1073741824. Text without a number gives 0.
  for (const Case& c : cases) {
    // The fake is process-wide state, so it is reset for each case; otherwise a volume left by the
    // case before could satisfy the check.
    Fake() = FakeDB();
    CJobCostMaker maker(FakeDriver(), nullptr, FixedSettings("/db", c.text));
    ASSERT_TRUE(maker.StartJobLogDB());
    EXPECT_EQ(Fake().volume, c.volume) << c.text;
    maker.EndJobLogDB();
  }
  int reads = 0;
  std::string folder;
  // The lambda captures by reference, so the maker sees the later change of the folder the next
  // time it asks for its settings.
  CJobCostMaker maker(FakeDriver(), nullptr, [&](std::string* f, std::string* v) {
    ++reads;
    *f = folder;
    *v = "1";
    return true;
  });
  // The constructor has read the settings once and found no folder. The open below reads them a
  // second time because of that, which lets a folder set after construction take effect.
  EXPECT_EQ(reads, 1);
  folder = "~/joblog";
  ASSERT_TRUE(maker.StartJobLogDB());
  EXPECT_EQ(reads, 2);
  // The leading tilde is replaced by the home directory before the driver sees the path. HOME has
  // to be set in the environment, since a std::string cannot be built from a null pointer.
  EXPECT_EQ(Fake().folder, std::string(getenv("HOME")) + "/joblog");
  maker.EndJobLogDB();
}

// The process's own maker, with the staged driver and without the exporter.
class JobCostMakerPlugIns : public CoreTree {
 protected:
  // The base set-up must run first, because the link is placed inside the tree it prepares. Only
  // the driver is linked in, so loading the exporter fails while database queries can still be
  // answered.
  void SetUp() override {
    CoreTree::SetUp();
    std::filesystem::create_directory_symlink(ZARVET_STAGE_CONTENTS "/PlugIns/zarvetDbdrv.plugin",
                                              contents_ + "/PlugIns/zarvetDbdrv.plugin");
  }
};

TEST_F(JobCostMakerPlugIns, MissingExporterIsReportedAndQueriesStillWork) {
  EXPECT_EQ(GetLoadJobCostMasterErrorIndexIF(), 2);
  tagJOBLOGDB_PRINTERLIST_t list{};
  EXPECT_EQ(BuildJobLogDBPrinterListIF(&list), 0);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(DestroyJobLogDBPrinterListIF(&list), 0);
  tagJOBLOGDB_USERLIST_t owners{};
  EXPECT_EQ(GetOwnerIDIF(&owners), 0);
  EXPECT_EQ(ReleaseUserIF(&owners), 0);
}

// ---- the walk over all jobs ----------------------------------------------------------------------

class JobWalk : public FakeMakerTest {
 protected:
  // Runs a complete walk from index 0 and returns the job names in the order they come. A failed
  // initialisation gives a marker entry instead of an empty list, so it cannot pass for a filter
  // that matched nothing. The iterator lives only inside this call, so whatever it opened must be
  // closed again on return.
  std::vector<std::string> Walk(const tagJOBLOGDB_FILTER_t* filter, const tagJOBLOGDB_CALLBACK_t* callback = nullptr) {
    CJobCostDataIterator iterator(filter, callback, maker_.get(), 0);
    std::vector<std::string> names;
    if (iterator.Initialize() != 0) return {"init failed"};
    while (CJobCostData* job = iterator.GetNextJobCostData(1041)) {
      tagCCJOBCOST_DATA_t record{};
      job->GetJobCostData(&record);
      names.push_back(job->HasPrinterCostData() ? std::string(record.jobName) : "unpriced");
      // The filled record owns its two detail arrays, so they are freed for each job of the walk.
      std::free(record.inkCostDetails.pairs);
      std::free(record.inkUsedDetails.pairs);
    }
    return names;
  }
  // Puts a job straight into the fake database with a header time and owner id of its own. The
  // period and name filters are checked against these header values, and the job's name only
  // serves to recognise it in the result.
  void AddTimedJob(const char* printer, const char* name, int64_t time, uint32_t owner = 0) {
    FakeJob job;
    job.printerId = printer;
    Job j;
    j.name = name;
    job.line = Line(j);
    job.time = time;
    job.ownerId = owner;
    Fake().jobs.push_back(job);
  }
};

TEST_F(JobWalk, PeriodsAreInclusiveAndAnEmptyPeriodListPassesNothing) {
  BookBuilder().Push(*maker_, "P");
  // The four times lie just outside and exactly on both ends of the period 100 to 200, so an
  // exclusive comparison at either end would lose a name.
  for (int64_t t : {99, 100, 200, 201}) AddTimedJob("P", std::to_string(t).c_str(), t);
  tagJOBLOGDB_FILTER_t filter = AllFilter();
  filter.allTerms = false;
  EXPECT_TRUE(Walk(&filter).empty());
  tagJOBLOGDB_TERM_t term{100, 200};
  filter.termCount = 1;
  filter.terms = &term;
  EXPECT_EQ(Walk(&filter), (std::vector<std::string>{"100", "200"}));
  // Both walks have ended, and each open they made must be matched by a close.
  EXPECT_EQ(Fake().starts, Fake().ends);
}

TEST_F(JobWalk, OwnerNamesCompareTheHeadersOwnerIdAndPrintersAreFiltered) {
  BookBuilder().Push(*maker_, "P");
  BookBuilder().Push(*maker_, "Q");
  Fake().nameIds = {{"alice", 7}, {"bob", 8}};
  AddTimedJob("P", "a1", 1, 7);
  AddTimedJob("P", "b1", 1, 8);
  AddTimedJob("Q", "a2", 1, 7);
  tagJOBLOGDB_FILTER_t filter = AllFilter();
  filter.allNames = false;
  // The name alice resolves to owner id 7, which selects a1 and a2. The second name has no id in
  // the fake: it must match no job and must not make the walk fail either.
  tagJOBLOGDB_USER_t names[2] = {};
  std::strcpy(names[0].name, "alice");
  std::strcpy(names[1].name, "nobody");
  filter.names = names;
  filter.nameCount = 2;
  EXPECT_EQ(Walk(&filter), (std::vector<std::string>{"a1", "a2"}));
  filter.allNames = true;
  filter.allPrinters = false;
  tagJOBLOGDB_PRINTER_t printer{};
  std::strcpy(printer.printerId, "Q");
  filter.printers = &printer;
  filter.printerCount = 1;
  EXPECT_EQ(Walk(&filter), (std::vector<std::string>{"a2"}));
}

int g_cancelCalls = 0;
// A non-zero answer cancels the walk; the counter shows how often the iterator asked.
int CancelAlways() {
  ++g_cancelCalls;
  return 1;
}

TEST_F(JobWalk, AfterACancelNothingComesAndTheHookIsNotAskedAgain) {
  BookBuilder().Push(*maker_, "P");
  AddTimedJob("P", "a", 1);
  AddTimedJob("P", "b", 1);
  tagJOBLOGDB_CALLBACK_t callback{nullptr, CancelAlways, nullptr};
  tagJOBLOGDB_FILTER_t filter = AllFilter();
  g_cancelCalls = 0;
  CJobCostDataIterator iterator(&filter, &callback, maker_.get(), 0);
  ASSERT_EQ(iterator.Initialize(), 0);
  EXPECT_EQ(iterator.GetNextJobCostData(1041), nullptr);
  // The cancel is remembered: this second call also returns null, and the hook's count stays at 1.
  EXPECT_EQ(iterator.GetNextJobCostData(1041), nullptr);
  EXPECT_TRUE(iterator.IsCanceled());
  EXPECT_EQ(g_cancelCalls, 1);
  EXPECT_EQ(Walk(&filter), (std::vector<std::string>{"a", "b"}));  // no hook: never cancels
}

// The orphan stands between two priced jobs, so a book or record carried over from the job before
// would give it the wrong name instead of the unpriced marker.
TEST_F(JobWalk, JobOfAnUnregisteredPrinterComesOutUnpricedNotAsTheJobBefore) {
  BookBuilder().Push(*maker_, "P");
  BookBuilder().Push(*maker_, "R");
  AddTimedJob("P", "first", 1);
  AddTimedJob("gone", "orphan", 1);
  AddTimedJob("R", "last", 1);
  tagJOBLOGDB_FILTER_t filter = AllFilter();
  EXPECT_EQ(Walk(&filter), (std::vector<std::string>{"first", "unpriced", "last"}));
}

// ---- books from the printer manager ----------------------------------------------------------------

class ManagerBooks : public FakeMakerTestOn<PrinterTree> {};

TEST_F(ManagerBooks, RegisteredPrinterGetsAnUnsetBookAndOneRegisteredLaterOnlyAPushedOne) {
  // P1 is registered before the first price lookup and gets a book with unset prices. P2 is
  // registered after that lookup, and the lookup for it finds nothing until a book is pushed.
  ASSERT_EQ(Add("P1"), 0);
  auto book = maker_->PriceBooks().FindPrinterCostData("P1", 1041);
  ASSERT_TRUE(book);
  EXPECT_TRUE(book->GetInkUnitPrice("C")->unset);
  // The comparison is by pointer: another language returns the very same book, not a second one
  // built for it.
  EXPECT_EQ(maker_->PriceBooks().FindPrinterCostData("P1", 1033), book);  // cached whatever the language
  ASSERT_EQ(Add("P2"), 0);
  EXPECT_EQ(maker_->PriceBooks().FindPrinterCostData("P2", 1041), nullptr);
  BookBuilder().Ink("C", 130, 12000).Push(*maker_, "P2");
  auto pushed = maker_->PriceBooks().FindPrinterCostData("P2", 1041);
  ASSERT_TRUE(pushed);
  EXPECT_FALSE(pushed->GetInkUnitPrice("C")->unset);
}

}  // namespace
}  // namespace zarvet::test
