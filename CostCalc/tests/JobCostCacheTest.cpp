// The page of priced jobs: counting, the full and the direct read, sorting by the application's
// values, cutting the page, pricing on first read and repricing with a new book.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "CostCalcEventManager.h"
#include "FakeJobLogDB.h"
#include "JobSortReference.h"

namespace zarvet::test {
namespace {

// Drives the job-cost maker against a fake job database and checks which page it builds and how it
// reads the jobs for it. A test pushes price books, adds jobs, builds a page through BuildPage or
// CreateCache and then looks at the rows with ReadRow. The fake records its range reads and the
// lines still held, so that tests can check the reading pattern and the release of lines as well
// as the result. Builds that fail or find nothing to show must leave the earlier page in place,
// which is why several tests build a small page first.
class PageCache : public FakeMakerTest {
 protected:
  void AddNamedJobs(const std::vector<std::string>& names, const std::string& printer = "P") {
    for (const std::string& name : names) {
      Job job;
      job.name = name;
      AddJob(printer, job);
    }
  }
  std::vector<std::string> PageNames() {
    std::vector<std::string> names;
    for (int i = 0; i < maker_->GetCachedCount(); ++i) names.push_back(ReadRow(i)->data.jobName);
    return names;
  }
};

// Sort values: the job name; a name that is not a number clears the numeric flag.
bool ByName(const tagCCJOBCOST_DATA_t& job, const char*, const std::map<std::string, std::string>*, char* value,
            unsigned long size, bool* numeric) {
  std::snprintf(value, size, "%s", job.jobName);
  // The flag is only cleared here and never set, so a single such name turns the whole sort into
  // one of texts. An empty name counts too, as its first character is the terminator.
  if (job.jobName[0] < '0' || job.jobName[0] > '9') *numeric = false;
  return true;
}

// Sorting by an unrecognised field, as the application does for variable columns.
bool ByVendor(const tagCCJOBCOST_DATA_t&, const char*, const std::map<std::string, std::string>* unknown, char* value,
              unsigned long size, bool* numeric) {
  // The at call throws when the maker does not hand over vendor_x, so a missing field cannot pass
  // as an empty sort value.
  std::snprintf(value, size, "%s", unknown->at("vendor_x").c_str());
  *numeric = false;
  return true;
}

TEST_F(PageCache, CountsInBlocksAndCutsTheSortedPage) {
  BookBuilder().Push(*maker_, "P");
  std::vector<std::string> names;
  // Stored in descending order, the jobs come out right only if the sort really runs over all
  // 25000 of them.
  for (int i = 24999; i >= 0; --i) names.push_back(std::to_string(i));
  AddNamedJobs(names);
  // From position 20000 only 5000 jobs are left, so the count returned is smaller than the 10000
  // asked for.
  ASSERT_EQ(BuildPage(20000, 10000, "job_name", 1, ByName), 5000);
  std::vector<std::pair<unsigned, unsigned>> counting, reads;
  for (const RangeCall& call : Fake().ranges)
    (call.countOnly ? counting : reads).emplace_back(call.start, call.count);
  // Counting moves on by the number of jobs found. The block from 20000 holds 5000, so the next
  // call starts at 25000, finds nothing and ends the count.
  EXPECT_EQ(counting, (std::vector<std::pair<unsigned, unsigned>>{{0, 10000}, {10000, 10000}, {20000, 10000},
                                                                  {25000, 10000}}));
  // Every job is read once, in order: in one read, or with workers pricing in parts of 8192 that
  // are read while the parts before are priced.
  std::vector<std::pair<unsigned, unsigned>> expected{{0, 25000}};
  // Three parts of 8192 cover 24576 jobs, which leaves 424 for the last read.
  if (CJobCostMaker::DefaultPricingThreads() > 0) expected = {{0, 8192}, {8192, 8192}, {16384, 8192}, {24576, 424}};
  EXPECT_EQ(reads, expected);
  ASSERT_EQ(maker_->GetCachedCount(), 5000);
  EXPECT_STREQ(ReadRow(0)->data.jobName, "20000");
  EXPECT_STREQ(ReadRow(4999)->data.jobName, "24999");
  // The index is the row's place within the page, not its place 24999 in the whole sort.
  EXPECT_EQ(ReadRow(4999)->data.index, 4999);
  EXPECT_EQ(Fake().outstandingLines, 0);
}

TEST_F(PageCache, PageStartingPastTheLastJobKeepsThePreviousPage) {
  BookBuilder().Push(*maker_, "P");
  AddNamedJobs({"3", "1", "2"});
  ASSERT_EQ(BuildPage(0, 10, "job_name", 1, ByName), 3);
  LogRecorder recorder;
  tagJOBLOGDB_FILTER_t filter = AllFilter();
  maker_->SetCurrentJobLogFilter(&filter);
  int count = 0;
  EXPECT_EQ(maker_->CreateCache(5003, 10, &count, 1041, "job_name", 1, ByName), 0);
  // The count is what remains after the start, 3 - 5003 = -5000. The call still returns 0, so a
  // caller has to look at the count to learn that no new page was cut.
  EXPECT_EQ(count, -5000);
  EXPECT_TRUE(Logged(recorder, "in_count is less or equal to (0). in_count=-5000"));
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Fake().outstandingLines, 0);
}

TEST_F(PageCache, SortsNumbersAsNumbersUntilACallbackClearsTheFlagAndHonoursTheOrder) {
  BookBuilder().Push(*maker_, "P");
  AddNamedJobs({"100", "9", "10"});
  BuildPage(0, 10, "job_name", 1, ByName);
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"9", "10", "100"}));
  // One more job changes the order of the others: "x" clears the numeric flag, and as texts "10"
  // and "100" come before "9".
  AddNamedJobs({"x"});
  BuildPage(0, 10, "job_name", 1, ByName);
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"10", "100", "9", "x"}));

  Fake().jobs.clear();
  AddNamedJobs({"1", "3", "2"});
  BuildPage(0, 10, "job_name", -1, ByName);
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(PageCache, SortCallbackSeesTheUnrecognisedFields) {
  BookBuilder().Push(*maker_, "P");
  for (const char* vendor : {"b", "c", "a"}) {
    Job job;
    // The name repeats the vendor value, so PageNames shows the order that the vendor sort
    // produced.
    job.name = vendor;
    job.vendor = vendor;
    AddJob("P", job);
  }
  BuildPage(0, 10, "vendor_x", 1, ByVendor);
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"a", "b", "c"}));
  // Three jobs carry the field, yet its name is listed once.
  EXPECT_EQ(maker_->GetUnknownVec(), (std::vector<std::string>{"vendor_x"}));
}

TEST_F(PageCache, SortingWithoutACallbackFailsAndNoneMeansUnsorted) {
  AddNamedJobs({"2", "1"});
  tagJOBLOGDB_FILTER_t filter = AllFilter();
  maker_->SetCurrentJobLogFilter(&filter);
  int count = 0;
  EXPECT_EQ(maker_->CreateCache(0, 10, &count, 1041, "job_name", 1, nullptr), -1);
  // The key "NONE" is the case in which a null callback is accepted, since no sort value is
  // needed. The count of 2 also shows that jobs without a price book are counted.
  EXPECT_EQ(maker_->CreateCache(0, 10, &count, 1041, "NONE", 1, nullptr), 0);
  EXPECT_EQ(count, 2);
}

TEST_F(PageCache, DirectPageReadsOnlyThePageAndPricesRowsOnFirstRead) {
  BookBuilder().Paper("A4", "plain", 210000, 297000, 1, 5000).Push(*maker_, "P");
  AddNamedJobs({"a", "b", "c", "d"});
  ASSERT_EQ(BuildPage(1, 2), 2);
  // With no sort and no restriction by the filter, the page is a plain range of the database: one
  // read from 1 for 2 jobs, with no counting before it.
  ASSERT_EQ(Fake().ranges.size(), 1u);
  EXPECT_FALSE(Fake().ranges[0].countOnly);
  EXPECT_EQ(Fake().ranges[0].start, 1u);
  EXPECT_EQ(Fake().ranges[0].count, 2u);
  CCostSet set;
  ASSERT_EQ(maker_->GetCostSetAt(0, &set), 0);
  // Fetching the cost set does not price the row by itself; the cost becomes fixed once ReadRow
  // has been called for that row.
  EXPECT_FALSE(set.paper().isFixed());
  EXPECT_STREQ(ReadRow(0)->data.jobName, "b");
  ASSERT_EQ(maker_->GetCostSetAt(0, &set), 0);
  EXPECT_TRUE(set.paper().isFixed());
  EXPECT_EQ(set.paper().value(), 4971u);
  EXPECT_EQ(Fake().outstandingLines, 0);
}

TEST_F(PageCache, FilteredPageGoesThroughTheFullRead) {
  AddNamedJobs({"a", "b"});
  tagJOBLOGDB_FILTER_t filter = AllFilter();
  // Clearing allTerms is enough to rule out the direct read, even without a sort key.
  filter.allTerms = false;
  maker_->SetCurrentJobLogFilter(&filter);
  int count = 0;
  ASSERT_EQ(maker_->CreateCache(0, 10, &count, 1041, nullptr, 1, nullptr), 0);
  EXPECT_EQ(count, 2);
  // The full read has to know how many jobs pass the filter, so its first call is a counting one.
  EXPECT_TRUE(Fake().ranges.front().countOnly);
}

// The handler is a plain function registered without user data, so it leaves its findings in this
// global.
std::vector<int> g_repriced;
void RecordRepriced(int event, void* data, void*) {
  // For event 0 the data points to the row's index, which is copied here; other events are passed
  // over.
  if (event == 0) g_repriced.push_back(*static_cast<int*>(data));
}

TEST_F(PageCache, PushedBookRepricesThatPrintersRowsAndNamesThem) {
  BookBuilder().Paper("A4", "plain", 210000, 297000, 1, 5000).Push(*maker_, "P");
  BookBuilder().Push(*maker_, "Q");
  AddJob("P", Job());
  AddJob("Q", Job());
  AddJob("P", Job());
  ASSERT_EQ(BuildPage(), 3);
  // Reading row 0 prices it with the first book. Row 2 is not read before the new book arrives,
  // yet it must be named as well.
  EXPECT_STREQ(ReadRow(0)->data.paperCost, "4971");
  // Emptied before the handler is registered, so that the list holds just what the second push of
  // P reports.
  g_repriced.clear();
  CCostCalcEventManager::GetEventManager()->RegisterEventHandler(RecordRepriced, nullptr);
  BookBuilder().Paper("A4", "plain", 210000, 297000, 1, 10000).Push(*maker_, "P");
  // The same function and data pair as at registration is given, so that later pushes no longer
  // reach the list.
  CCostCalcEventManager::GetEventManager()->UnregisterEventHandler(RecordRepriced, nullptr);
  EXPECT_EQ(g_repriced, (std::vector<int>{0, 2}));
  // Twice the price gives 9941 and not 2 x 4971 = 9942, so the cost is worked out afresh from the
  // new book rather than scaled from the rounded old one.
  EXPECT_STREQ(ReadRow(2)->data.paperCost, "9941");
  EXPECT_STREQ(ReadRow(1)->data.paperCost, "0");
}

TEST_F(PageCache, InkNameListsFollowTheFieldSetsOfThePage) {
  Fake().fieldSets[1] = {{"job_used_ink_C", "uint", ""}};
  // The two sets share one ink, so the merged list must name C once and add Y after it.
  Fake().fieldSets[2] = {{"job_used_ink_C", "uint", ""}, {"job_used_ink_Y", "uint", ""}};
  BookBuilder().Push(*maker_, "P");
  // The values in each line follow the columns of its field set: one amount for set 1, two for set
  // 2.
  FakeJob one{"P", 1, "5"}, two{"P", 2, "5,6"};
  Fake().jobs = {one, two};
  ASSERT_EQ(BuildPage(), 2);
  EXPECT_EQ(maker_->GetInkUsedVec(), (std::vector<std::string>{"job_used_ink_C", "job_used_ink_Y"}));
  EXPECT_EQ(maker_->GetInkCostVec(), (std::vector<std::string>{"InkCostDetail_C", "InkCostDetail_Y"}));
}

TEST_F(PageCache, JobsOfAPrinterWithoutABookReadAsZeroRecords) {
  AddJob("unknown", Job());
  // The job still takes a row of the page, so the indexes of the rows after such a job do not
  // shift.
  ASSERT_EQ(BuildPage(), 1);
  auto row = ReadRow(0);
  EXPECT_EQ(row->data.jobName[0], '\0');
  EXPECT_EQ(row->data.inkCostDetails.pairs, nullptr);
}

// Jobs named by `names`, each told apart by its owner "o<position>"; every fifth, when asked, of a
// printer without a book (its jobs sort by an empty value). Every third is stored under a second
// field set that has the name and owner columns the other way round, so that a job read with its
// neighbour's field set shows.
class PageCacheInBlocks : public PageCache {
 protected:
  // Positions count from zero, so these are jobs 4, 9, 14 and so on.
  static bool Bookless(size_t position, bool withBookless) { return withBookless && position % 5 == 4; }
  void AddOwnedJobs(const std::vector<std::string>& names, bool withBookless = false) {
    // Set 2 is copied from set 1 anew on each call. Swapping the columns of the old set 2 again
    // would undo the exchange on a second call.
    std::vector<FakeField>& swapped = Fake().fieldSets[2] = Fake().fieldSets[1];
    std::swap(swapped[0], swapped[8]);
    for (size_t i = 0; i < names.size(); ++i) {
      Job job;
      job.name = names[i];
      job.owner = "o" + std::to_string(i);
      const bool second = i % 3 == 1;
      // The values change places together with the columns, so a job read with its own field set
      // shows the same name and owner as under set 1.
      if (second) std::swap(job.name, job.owner);
      AddJob(Bookless(i, withBookless) ? "Q" : "P", job);
      // The job just added is the last one in the fake's list, so its field set has to be changed
      // before the next is added.
      if (second) Fake().jobs.back().fieldSetId = 2;
    }
  }
  // The page as (name, owner) rows; a filter with a period goes through the full read.
  std::vector<std::string> Page(int start, int size, const char* sortKey, JOBLOG_SORT_ORDER order, int* count,
                                int* result) {
    tagJOBLOGDB_FILTER_t filter = AllFilter();
    filter.allTerms = false;
    EXPECT_EQ(maker_->SetCurrentJobLogFilter(&filter), 0);
    *count = 0;
    *result = maker_->CreateCache(start, size, count, 1041, sortKey, order, sortKey ? ByName : nullptr);
    std::vector<std::string> rows;
    // The rows come from whatever page the maker holds now. After a build that failed or cut
    // nothing, that is the earlier page, which the callers rely on.
    for (int i = 0; i < maker_->GetCachedCount(); ++i) {
      auto row = ReadRow(i);
      // A job without a book reads as empty texts, so its row is just "//".
      rows.push_back(std::string(row->data.jobName) + "/" + row->data.owner + "/" + row->data.printerId);
    }
    return rows;
  }
};

TEST_F(PageCacheInBlocks, ReadingInBlocksCutsTheSamePageAsTheSpecifiedSortOfOneRead) {
  BookBuilder().Push(*maker_, "P");
  // Equal values, values past one block, and a text that makes the whole sort one of texts.
  const std::vector<std::string> numbers = {"7", "3", "7", "12", "0", "3", "7", "100", "3",  "9", "12", "7",
                                            "5", "3", "8", "7",  "1", "0", "3", "7",   "44", "2", "7"};
  std::vector<std::string> mixed = numbers;
  // The "x" makes it a sort of texts, and the empty name is a stored value that equals the empty
  // sort value of the jobs without a book.
  mixed[10] = "x";
  mixed[15] = "";
  // With 23 jobs, {20, 10} is cut to 3 rows and {22, 1} is the last job alone. {23, 5} and {30, 5}
  // start past the end, giving counts of 0 and -7, and {3, 0} asks for no rows.
  const struct PageCase {
    int start, size;
  } pages[] = {{0, 5}, {6, 7}, {0, 23}, {20, 10}, {22, 1}, {23, 5}, {30, 5}, {3, 0}};
  for (const std::vector<std::string>* names : {&numbers, const_cast<const std::vector<std::string>*>(&mixed)}) {
    const bool withBookless = names == &mixed;
    Fake().jobs.clear();
    AddOwnedJobs(*names, withBookless);
    // The specified sort over the values the callback gives: a job without a book has none.
    std::vector<std::string> values = *names;
    for (size_t i = 0; i < values.size(); ++i)
      if (Bookless(i, withBookless)) values[i].clear();
    // As ByName decides: one value not starting with a digit makes it a sort of texts.
    const bool numeric = std::all_of(values.begin(), values.end(),
                                     [](const std::string& v) { return !v.empty() && v[0] >= '0' && v[0] <= '9'; });
    for (const char* sortKey : {"job_name", static_cast<const char*>(nullptr)}) {
      for (const JOBLOG_SORT_ORDER order : {1, -1}) {
        std::vector<uint32_t> expectedOrder(names->size());
        for (uint32_t i = 0; i < expectedOrder.size(); ++i) expectedOrder[i] = i;
        // Without a sort key the stored order stays as it is, whichever order is asked for.
        if (sortKey) expectedOrder = SpecifiedSortOrder(values, order, numeric);
        for (const PageCase& page : pages) {
          std::vector<std::string> expected;
          for (int i = page.start; i < std::min<int>(page.start + page.size, names->size()); ++i) {
            const uint32_t p = expectedOrder[static_cast<size_t>(i)];
            expected.push_back(Bookless(p, withBookless) ? "//" : (*names)[p] + "/o" + std::to_string(p) + "/P");
          }
          // Against 23 jobs, a block of 4 leaves a last part of 3, 22 leaves a single job, and 23
          // fits exactly.
          for (const int block : {1, 4, 22, 23, CJobCostMaker::kPageReadBlock}) {
            // With no room for candidates the page's jobs are read again in a second pass; with
            // room, they are kept while the sort values are being read.
            for (const size_t candidates : {size_t{0}, CJobCostMaker::kMostPageCandidates}) {
              const std::string where = std::string(candidates ? "kept " : "read again ") +
                                        std::string(names == &numbers ? "numbers" : "mixed") +
                                        (sortKey ? " sorted " : " unsorted ") + std::to_string(order) + " start " +
                                        std::to_string(page.start) + " size " + std::to_string(page.size) + " block " +
                                        std::to_string(block);
              // A page that is not cut leaves the one before in place.
              maker_->SetPageReadBlockForTesting(CJobCostMaker::kPageReadBlock);
              int count = 0, result = 0;
              // A page of one row is put in place first, with the usual block size. If the build
              // under test cuts nothing, exactly this row must still be there.
              Page(0, 1, nullptr, 1, &count, &result);
              maker_->SetPageReadBlockForTesting(block, candidates);
              // The reads of the preparing build must not be counted with those of the build under
              // test.
              Fake().ranges.clear();
              const std::vector<std::string> rows = Page(page.start, page.size, sortKey, order, &count, &result);
              EXPECT_EQ(result, 0) << where;
              // For a start past the end the difference is negative and becomes the count, as 23 -
              // 30 = -7.
              EXPECT_EQ(count, std::min<int>(page.size, static_cast<int>(names->size()) - page.start)) << where;
              if (count > 0)
                EXPECT_EQ(rows, expected) << where;
              else
                EXPECT_EQ(rows.size(), 1u) << where;
              int reads = 0;
              for (const RangeCall& call : Fake().ranges) {
                if (call.countOnly) continue;
                ++reads;
                EXPECT_LE(call.count, static_cast<unsigned>(block)) << where;
              }
              // Jobs kept while the values were read: none is read twice.
              const int n = static_cast<int>(names->size());
              if (candidates && sortKey && block < n && count > 0) {
                // This is the number of blocks rounded up: for 23 jobs in blocks of 4, 26 / 4
                // gives 6 reads.
                EXPECT_EQ(reads, (n + block - 1) / block) << where;
              }
              EXPECT_EQ(Fake().outstandingLines, 0) << where;
            }
          }
        }
      }
    }
  }
}

TEST_F(PageCacheInBlocks, FailedReadInEitherPassFailsTheBuildAndKeepsThePage) {
  BookBuilder().Push(*maker_, "P");
  AddOwnedJobs({"5", "4", "3", "2", "1", "0", "9", "8", "7", "6"});
  int count = 0, result = 0;
  const std::vector<std::string> before = Page(0, 3, nullptr, 1, &count, &result);
  ASSERT_EQ(before.size(), 3u);
  // Blocks of 4 with no candidates kept force the second pass, so that a failure can be placed in
  // either one.
  maker_->SetPageReadBlockForTesting(4, 0);
  // Reads 0-2 take the values of 10 jobs, reads 3-5 the page's own (jobs 0-3, 4-7, 8-9).
  for (const int failing : {0, 2, 3, 4}) {
    Fake().fullReads = 0;
    // Reads are numbered from zero and fail from this one on: 0 and 2 are the first and last of
    // the values pass, 3 and 4 lie in the page's own pass.
    Fake().failFullReadsFrom = failing;
    EXPECT_EQ(Page(1, 8, "job_name", 1, &count, &result), before) << "read " << failing;
    EXPECT_EQ(result, -1) << "read " << failing;
    EXPECT_EQ(Fake().outstandingLines, 0) << "read " << failing;
    // A read that was started must be ended on the failing path too.
    EXPECT_EQ(Fake().ends, Fake().starts) << "read " << failing;
  }
  Fake().failFullReadsFrom = -1;
  Fake().fullReads = 0;
  EXPECT_EQ(Page(1, 8, "job_name", 1, &count, &result).size(), 8u);
  // Three reads for the values and three for the page. Only names 0 and 9 fall outside the page,
  // so each of the three blocks holds a job that is needed.
  EXPECT_EQ(Fake().fullReads, 6);
}

TEST_F(PageCacheInBlocks, NoPassingJobLeavesThePageAndReadsNoJob) {
  BookBuilder().Push(*maker_, "P");
  AddOwnedJobs({"2", "1"});
  int count = 0, result = 0;
  ASSERT_EQ(Page(0, 5, "job_name", 1, &count, &result).size(), 2u);
  Fake().jobs.clear();
  maker_->SetPageReadBlockForTesting(1);
  Fake().ranges.clear();
  count = 7;
  // The two rows are those of the page built before the jobs were removed.
  EXPECT_EQ(Page(0, 5, "job_name", 1, &count, &result).size(), 2u);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(count, 0);
  // Once the count is zero, neither the values pass nor the page pass may touch the database.
  for (const RangeCall& call : Fake().ranges) EXPECT_TRUE(call.countOnly);
}

}  // namespace
}  // namespace zarvet::test
