// A backlog of several batches: read whole before anything is stored, so that a record that fails
// on the way leaves the database and the resume file as they were; then stored batch by batch in
// record order, from the resume point on.
#include "DetchFixture.h"

namespace detch_test {
namespace {

class Backlog : public DetchTest {
 protected:
  // Records 1..before are stored by a first run when `before` is not 0; then the printer gets the
  // rest of 2600 records, one of them without its completion time (left out when reshaped) ahead
  // of one that cannot be decrypted: the run fails at the decryption before any record is
  // reshaped, and stores nothing; once the printer sends it right, the next run stores all but the
  // one left out.
  void FailAtTheDecryptionThenStoreAll(uint32_t before) {
    SimPrinterConfig p = Printer(before ? before : 1200);
    p.capacity = 5000;
    StartPrinters({p});
    std::string resume;
    if (before) {
      ASSERT_EQ(Run(), 0) << Log();
      resume = zarvet::test::ReadFile(ResumePath());
      sim->AddJobs(0, 1200 - before);
    }
    sim->Update(0, [](SimPrinterConfig& s) { s.emptyTimestamp = true; });
    sim->AddJobs(0, 1);  // record 1201
    sim->Update(0, [](SimPrinterConfig& s) {
      s.emptyTimestamp = false;
      s.undecryptableRecord = 2500;
    });
    sim->AddJobs(0, 1399);  // to record 2600
    ClearLog();
    EXPECT_EQ(Run(), 2) << Log();
    EXPECT_EQ(LogCount("Unobfuscate(): Unobfuscate() Error."), 1u) << Log();
    EXPECT_EQ(LogCount("Unobfuscate JobLog Error. return["), 1u) << Log();
    EXPECT_EQ(LogCount("Invalid Record Exists."), 0u) << "reshaped before the decryption failed: " << Log();
    EXPECT_EQ(LogCount("Modify Row JobLog Error."), 0u) << Log();
    EXPECT_EQ(StoredNumbers(), before ? Numbers(1, before) : std::vector<uint32_t>{});
    if (before)
      EXPECT_EQ(zarvet::test::ReadFile(ResumePath()), resume);
    else
      EXPECT_FALSE(std::filesystem::exists(ResumePath()));

    sim->Update(0, [](SimPrinterConfig& s) { s.undecryptableRecord = 0; });
    ClearLog();
    ASSERT_EQ(Run(), 0) << Log();
    EXPECT_EQ(LogCount(",4104,Invalid Record Exists."), 1u) << Log();
    std::vector<uint32_t> stored = Numbers(1, 1200), rest = Numbers(1202, 2600);
    stored.insert(stored.end(), rest.begin(), rest.end());
    EXPECT_EQ(StoredNumbers(), stored);
    EXPECT_EQ(ResumeNumber(), 2600u);
  }
};

TEST_F(Backlog, RecordThatCannotBeDecryptedFailsAFirstRunBeforeAnyRecordIsReshapedOrStored) {
  FailAtTheDecryptionThenStoreAll(0);
}

TEST_F(Backlog, RecordThatCannotBeDecryptedFailsAResumedRunWithItsResumeFileAndRecordsUntouched) {
  FailAtTheDecryptionThenStoreAll(500);
}

// The record at the resume point is decrypted for the continuity check after the whole backlog
// behind it has been read: a run that lost it would read the whole range again.
TEST_F(Backlog, ResumedBacklogOfSeveralBatchesGoesOnAfterItsResumePointWithAResumePointPerCommit) {
  StartPrinter(10, 9999, 1, 3000);
  ASSERT_EQ(Run(), 0) << Log();
  sim->AddJobs(0, 2500);
  ClearLog();
  ASSERT_EQ(Run(Traced()), 0) << Log();
  EXPECT_EQ(LogCount("Check Error. Lost by JobLog."), 0u) << Log();
  EXPECT_EQ(Calls().CommittedBatches(), (std::vector<size_t>{1000, 1000, 500}));
  EXPECT_EQ(Calls().ResumePoints(), (std::vector<uint32_t>{10, 1010, 2010}));
  EXPECT_EQ(ResumeNumber(), 2510u);
  EXPECT_EQ(StoredNumbers(), Numbers(1, 2510));
}

}  // namespace
}  // namespace detch_test
