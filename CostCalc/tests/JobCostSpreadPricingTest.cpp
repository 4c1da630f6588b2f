// A sorted page build priced on worker threads, over more jobs than one read while the next block
// is read ahead, against the same build on the calling thread alone: the callback sees the same
// jobs in the same order on the calling thread, and the page, the books' entries and the log come
// out the same.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ActionLogWriter.h"
#include "FakeJobLogDB.h"
#include "JobPricingPool.h"

namespace zarvet::test {
namespace {

struct Seen {
  std::vector<std::string> calls;
  std::thread::id thread;
  bool otherThread = false;
};
Seen g_seen;

// The job's name as its value, after noting what the callback was given and logging it: a record
// its pricing or the reads wrote out of turn lands among these.
bool NoteAndName(const tagCCJOBCOST_DATA_t& job, const char*, const std::map<std::string, std::string>* unknown,
                 char* value, unsigned long size, bool* numeric) {
  if (std::this_thread::get_id() != g_seen.thread) g_seen.otherThread = true;
  std::string call = std::to_string(job.index) + " " + job.jobName + " " + job.printerId + " " + job.totalCost + " " +
                     job.paperCost + " " + job.inkCost + " " + job.inkCostList + " " + job.processingTimeText + " " +
                     std::to_string(job.paperCostFixed) + std::to_string(job.inkCostFixed) +
                     (*numeric ? " n" : " t") + " " + std::to_string(job.inkCostDetails.count);
  for (const auto& [key, text] : *unknown) call += " " + key + "=" + text;
  g_seen.calls.push_back(call);
  CActionLogWriter::getInstance()->WriteErr("test", ("value of " + std::to_string(job.index)).c_str(), 1, 0, 'e');
  std::snprintf(value, size, "%s", job.jobName);
  if (job.jobName[0] < '0' || job.jobName[0] > '9') *numeric = false;
  return true;
}

struct Build {
  int result = 0, count = 0;
  std::vector<std::string> calls, page, papers, inks, log;
  bool otherThread = false;
  bool readAhead = false;  // a full read came from a thread of the build's own
  int outstandingLines = 0;
};

class SpreadPricing : public FakeMakerTest {
 protected:
  static std::vector<std::string> WithoutReads(std::vector<std::string> log) {
    std::erase_if(log, [](const std::string& r) { return r.find("read from ") != std::string::npos; });
    return log;
  }
  // Jobs of a priced printer with prices missing for some media and one colour, of one without a
  // book, and some whose start cannot be shown as a date (each logs).
  void AddJobs(int n) {
    for (int i = 0; i < n; ++i) {
      Job job;
      job.name = i % 97 == 5 ? "x" + std::to_string(i) : std::to_string((i * 37) % n);
      job.media = i % 7 == 0 ? "glossy" + std::to_string(i % 3) : "plain";
      if (i % 11 == 0) {
        job.bin = "roll_1";
        job.width = std::to_string(600 + i % 4);
      }
      job.inkC = std::to_string(i % 50);
      job.inkM = std::to_string(i % 30);
      job.start = i % 53 == 0 ? "-" + std::to_string(i) : std::to_string(1700000000 + i);
      job.vendor = "v" + std::to_string(i % 5);
      AddJob(i % 13 == 0 ? "Q" : (i % 3 == 0 ? "R" : "P"), job, i);
    }
  }
  void PushBooks() {
    maker_->ClearPrinterCache();
    BookBuilder()
        .Paper("A4", "plain", 210000, 297000, 1, 5000)
        .Ink("C", 130, 12000)
        .Ink("M", 130, 9000)
        .Push(*maker_, "P");
    // No price for M: its jobs' ink stays undetermined, and the look-up leaves an unset entry.
    BookBuilder().Paper("A4", "plain", 210000, 297000, 1, 4000).Ink("C", 100, 10000).Push(*maker_, "R");
  }
  static std::vector<std::string> Entries(const std::shared_ptr<CPrinterCostData>& book, bool papers) {
    std::vector<std::string> out;
    if (!book) return out;
    if (papers)
      for (const auto& p : book->PaperPrices())
        out.push_back(p->mediaSizeId + "/" + p->mediaTypeId + "/" + std::to_string(p->width) + "/" +
                      std::to_string(p->paperType) + (p->unset ? " unset" : ""));
    else
      for (const auto& p : book->InkPrices()) out.push_back(p->color + (p->unset ? " unset" : ""));
    return out;
  }
  Build Run(int threads, int block, int start, int size, JOBLOG_SORT_ORDER order, const char* key) {
    PushBooks();
    maker_->SetPageReadBlockForTesting(block);
    // Chunks of 3 jobs: blocks end inside chunks, and several chunks are in flight at once.
    maker_->SetPricingThreadsForTesting(threads, 1, 3);
    g_seen = Seen{};
    g_seen.thread = std::this_thread::get_id();
    LogRecorder recorder;
    tagJOBLOGDB_FILTER_t filter = AllFilter();
    filter.allTerms = false;
    EXPECT_EQ(maker_->SetCurrentJobLogFilter(&filter), 0);
    Fake().ranges.clear();
    Fake().logReads = true;
    Build build;
    build.result = maker_->CreateCache(start, size, &build.count, 1041, key, order, NoteAndName);
    Fake().logReads = false;
    build.calls = g_seen.calls;
    build.otherThread = g_seen.otherThread;
    for (int i = 0; i < maker_->GetCachedCount(); ++i) {
      auto row = ReadRow(i);
      build.page.push_back(std::string(row->data.jobName) + "/" + row->data.printerId + "/" + row->data.totalCost);
    }
    for (const char* id : {"P", "R"}) {
      for (const std::string& e : Entries(maker_->PriceBooks().FindPrinterCostData(id, 1041), true))
        build.papers.push_back(std::string(id) + " " + e);
      for (const std::string& e : Entries(maker_->PriceBooks().FindPrinterCostData(id, 1041), false))
        build.inks.push_back(std::string(id) + " " + e);
    }
    for (const LoggedRecord& r : recorder.Records()) build.log.push_back(std::string(1, r.level) + " " + r.message);
    build.outstandingLines = Fake().outstandingLines;
    for (const RangeCall& call : Fake().ranges)
      if (!call.countOnly && call.thread != std::this_thread::get_id()) build.readAhead = true;
    return build;
  }
};

TEST_F(SpreadPricing, WorkersAndTheReaderGiveTheCallbackThePageTheBooksAndTheLogOfOneThread) {
  AddJobs(700);
  // A block of 53 starts at a job whose pricing logs: the read's record comes before it. A block
  // of 700 reads every job at once, on the calling thread, and prices them on the workers.
  const struct Case {
    int block, start, size;
    JOBLOG_SORT_ORDER order;
  } cases[] = {{64, 0, 50, 1},   {64, 600, 200, -1}, {100, 10, 5, 1},
               {699, 0, 700, -1}, {53, 0, 1, 1},     {700, 20, 30, 1}};
  // Sorted by a cost, every job is priced (and its look-ups add unset entries); by a name, parsed.
  for (const char* key : {"job_name", "Cost"}) {
    for (const Case& c : cases) {
      const std::string where =
          std::string(key) + " block " + std::to_string(c.block) + " start " + std::to_string(c.start);
      const Build one = Run(0, c.block, c.start, c.size, c.order, key);
      ASSERT_EQ(one.result, 0) << where;
      ASSERT_EQ(one.calls.size(), 700u) << where;
      ASSERT_FALSE(one.log.empty()) << "the fixture's jobs log nothing: " << where;
      ASSERT_FALSE(one.readAhead) << where;
      for (const int threads : {1, 3}) {
        const Build spread = Run(threads, c.block, c.start, c.size, c.order, key);
        const std::string here = where + " threads " + std::to_string(threads);
        EXPECT_EQ(spread.result, one.result) << here;
        EXPECT_EQ(spread.count, one.count) << here;
        // Jobs of one read are read a part at a time too, so that reading overlaps the pricing.
        EXPECT_TRUE(spread.readAhead) << "read on a thread of the build's own: " << here;
        EXPECT_FALSE(spread.otherThread) << "the callback ran on a worker: " << here;
        EXPECT_EQ(spread.calls, one.calls) << here;
        EXPECT_EQ(spread.page, one.page) << here;
        EXPECT_EQ(spread.papers, one.papers) << "unset entries added otherwise: " << here;
        EXPECT_EQ(spread.inks, one.inks) << "unset entries added otherwise: " << here;
        // One read taken in parts writes a read's record for each part, each before the jobs it
        // read; the rest of the log is the same.
        if (c.block < 700)
          EXPECT_EQ(spread.log, one.log) << here;
        else
          EXPECT_EQ(WithoutReads(spread.log), WithoutReads(one.log)) << here;
        EXPECT_EQ(spread.outstandingLines, 0) << here;
      }
    }
  }
}

TEST_F(SpreadPricing, ChunksWhoseWorkersAreKeptFromThemArePricedByTheBuildingThreadAsOneThreadPricesThem) {
  AddJobs(300);
  for (const char* key : {"job_name", "Cost"}) {
    const Build one = Run(0, 64, 0, 20, 1, key);
    ASSERT_EQ(one.result, 0) << key;
    // Workers that never get to their chunks: the build ends only if it prices them itself. They
    // are let go in any case once the build ends or a generous deadline passes.
    CJobPricingPool::HoldWorkersForTesting(true);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread release([&] {
      std::unique_lock lock(mutex);
      ended.wait_for(lock, std::chrono::seconds(120), [&] { return done; });
      CJobPricingPool::HoldWorkersForTesting(false);
    });
    const size_t before = CJobPricingPool::ChunksTakenOverForTesting();
    const Build held = Run(3, 64, 0, 20, 1, key);
    const size_t takenOver = CJobPricingPool::ChunksTakenOverForTesting() - before;
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    ended.notify_all();
    release.join();
    // Blocks of 64, 64, 64, 64 and 44 jobs: 22 and 15 chunks of 3.
    EXPECT_EQ(takenOver, 4 * 22u + 15u) << "every chunk priced by the building thread: " << key;
    EXPECT_EQ(held.result, one.result) << key;
    EXPECT_EQ(held.calls, one.calls) << key;
    EXPECT_EQ(held.page, one.page) << key;
    EXPECT_EQ(held.papers, one.papers) << key;
    EXPECT_EQ(held.inks, one.inks) << key;
    EXPECT_EQ(held.log, one.log) << key;
    EXPECT_EQ(held.outstandingLines, 0) << key;
  }
}

TEST_F(SpreadPricing, AFailedReadAheadFailsTheBuildAfterTheBlocksBeforeItAndReleasesEveryLine) {
  AddJobs(300);
  int count = 0;
  // The page a failed build must leave in place.
  ASSERT_EQ(BuildPage(0, 4), 4);
  // Blocks of 64, and one read of all 300 that workers take in parts of 2.
  for (const int failing : {0, 1, 3}) {
    for (const auto& [threads, block] : {std::pair{0, 64}, std::pair{3, 64}, std::pair{3, 300}}) {
      const std::string where = "read " + std::to_string(failing) + " threads " + std::to_string(threads) +
                                " block " + std::to_string(block);
      PushBooks();
      maker_->SetPageReadBlockForTesting(block, 0);
      maker_->SetPricingThreadsForTesting(threads, 1, 3);
      Fake().fullReads = 0;
      Fake().failFullReadsFrom = failing;
      g_seen = Seen{};
      g_seen.thread = std::this_thread::get_id();
      tagJOBLOGDB_FILTER_t filter = AllFilter();
      filter.allTerms = false;
      ASSERT_EQ(maker_->SetCurrentJobLogFilter(&filter), 0);
      EXPECT_EQ(maker_->CreateCache(0, 10, &count, 1041, "job_name", 1, NoteAndName), -1) << where;
      EXPECT_EQ(g_seen.calls.size(), static_cast<size_t>((block == 300 ? 2 : 64) * failing)) << where;
      EXPECT_EQ(maker_->GetCachedCount(), 4) << where;
      EXPECT_EQ(Fake().outstandingLines, 0) << where;
      EXPECT_EQ(Fake().ends, Fake().starts) << where;
    }
  }
  Fake().failFullReadsFrom = -1;
}

}  // namespace
}  // namespace zarvet::test
