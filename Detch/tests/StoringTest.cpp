// Storing in committed batches of at most 1000 records, with a resume point after each commit,
// and what a failed or locked-out batch leaves behind.
#include "CNamedLock.h"
#include "DetchFixture.h"

namespace detch_test {
namespace {

// Runs the whole helper and checks what is stored and where the next run would resume when batches
// commit, fail or meet a locked database. Traced runs record the driver's calls, which Calls()
// gives back as batches, loads and resume points, and take their faults from environment settings.
// The exit code tells how far a run got before it stopped.
class Storing : public DetchTest {};

TEST_F(Storing, ManyRecordsGoInThreeCommittedBatchesEachWithItsResumePointThroughOneDriverLoad) {
  StartPrinter(2500, 9999, 1, 3000);
  ASSERT_EQ(Run(Traced()), 0) << Log();
  EXPECT_EQ(Calls().CommittedBatches(), (std::vector<size_t>{1000, 1000, 500}));
  EXPECT_EQ(Calls().Loads(), 1u);
  // Each batch opens with the resume point of the one before.
  EXPECT_EQ(Calls().ResumePoints(), (std::vector<uint32_t>{0, 1000, 2000}));
  EXPECT_EQ(ResumeNumber(), 2500u);
  EXPECT_EQ(StoredNumbers(), Numbers(1, 2500));
}

TEST_F(Storing, FailedSecondBatchKeepsTheFirstAndTheNextRunStoresTheRest) {
  StartPrinter(2500, 9999, 1, 3000);
  // The 1500th add falls in the middle of the second batch, so the 499 records added before it in
  // that batch must not remain.
  EXPECT_EQ(Run(Traced({{"ZARVET_TESTDB_FAIL_ADD", "1500"}})), 3) << Log();
  EXPECT_EQ(Calls().CommittedBatches(), (std::vector<size_t>{1000}));
  EXPECT_EQ(ResumeNumber(), 1000u);
  EXPECT_EQ(StoredNumbers(), Numbers(1, 1000));
  EXPECT_NE(Log().find("Add JobLog Error. JobTime["), std::string::npos);

  ASSERT_EQ(Run(Traced()), 0) << Log();
  // The second run starts after record 1000 and has 1500 left, hence 1000 and 500.
  EXPECT_EQ(Calls().CommittedBatches(), (std::vector<size_t>{1000, 500}));
  EXPECT_EQ(StoredNumbers(), Numbers(1, 2500));
}

TEST_F(Storing, DatabaseLockedThroughoutGivesUpBeforeAnyCommit) {
  StartPrinter(3);
  CNamedLock held;
  // The test itself holds the lock, so the helper's attempts time out after 20 ms each until the
  // 300 ms limit ends the run.
  ASSERT_EQ(held.Lock("T5M3XW8QKR.KW.zarvet/DBACCES", 0), CNamedLock::kLocked);
  EXPECT_EQ(Run(Traced({{"ZARVET_DBACCES_WAIT_MS", "20"}, {"ZARVET_DETCH_STORE_LIMIT_MS", "300"}})), 4) << Log();
  EXPECT_NE(Log().find(",4106,total TimeOut."), std::string::npos) << Log();
  EXPECT_GT(LogCount("ConnectDB() timeout."), 1u);  // retried until the limit
  held.Unlock();
  EXPECT_TRUE(StoredNumbers().empty());
  EXPECT_FALSE(std::filesystem::exists(ResumePath()));
}

TEST_F(Storing, DatabaseLockedAfterTheFirstBatchGivesUpWithThatBatchKept) {
  StartPrinter(1200, 9999, 1, 3000);
  // The first start succeeds and commits 1000 records; from the second on, starts time out, so the
  // remaining 200 are never stored. Exit code 5, not 4, marks giving up after a commit.
  EXPECT_EQ(Run(Traced({{"ZARVET_TESTDB_TIMEOUT_FROM_START", "2"},
                        {"ZARVET_DETCH_STORE_LIMIT_MS", "4000"},
                        {"ZARVET_DETCH_RETRY_PAUSE_MS", "200"}})),
            5)
      << Log();
  EXPECT_NE(Log().find(",4107,total TimeOut."), std::string::npos) << Log();
  EXPECT_EQ(ResumeNumber(), 1000u);
  EXPECT_EQ(StoredNumbers(), Numbers(1, 1000));
}

TEST_F(Storing, MissingDriverFailsTheFirstBatch) {
  StartPrinter(3);
  EXPECT_EQ(Run({}, Argument(kMac, kAddress, zarvet::test::Root() + "/none/zarvetDbdrv.so")), 2);
  EXPECT_NE(Log().find("ConnectDB(): LoadLibrary() error."), std::string::npos);
  EXPECT_NE(Log().find("ConnectDB() failed."), std::string::npos);
}

}  // namespace
}  // namespace detch_test
