// What the next run does with the resume file it finds: continue after it, or read the whole
// range again when it no longer fits, without storing anything twice.
#include <fstream>
#include <functional>

#include "DetchFixture.h"

namespace detch_test {
namespace {

class Resume : public DetchTest {
 protected:
  void Rewrite(const std::function<void(std::string*)>& change) const {
    std::string image = zarvet::test::ReadFile(ResumePath());
    ASSERT_GT(image.size(), 12u);
    change(&image);
    std::ofstream(ResumePath(), std::ios::binary | std::ios::trunc) << image;
  }
};

TEST_F(Resume, RecordThatNoLongerMatchesRereadsTheWholeRangeWithoutDuplicates) {
  StartPrinter(10);
  ASSERT_EQ(Run(), 0) << Log();
  // The stored record is still record 10, but no longer the printer's record 10.
  Rewrite([](std::string* image) { (*image)[8 + 5] ^= 0x5A; });
  sim->AddJobs(0, 2);
  ClearLog();
  ASSERT_EQ(Run(), 0) << Log();
  EXPECT_EQ(LogCount("Check Error. Lost by JobLog."), 1u);
  EXPECT_EQ(LogCount(",5002,AddJobLog(): AddJobLog() error."), 10u) << Log();
  EXPECT_EQ(StoredNumbers(), Numbers(1, 12));
  EXPECT_EQ(ResumeNumber(), 12u);
}

TEST_F(Resume, ResumeFileOneByteShortIsDamagedAndTheWholeRangeIsRead) {
  StartPrinter(5);
  ASSERT_EQ(Run(), 0) << Log();
  Rewrite([](std::string* image) { image->pop_back(); });
  sim->AddJobs(0, 1);
  ClearLog();
  ASSERT_EQ(Run(), 0) << Log();
  EXPECT_NE(Log().find("ReadData():File size error."), std::string::npos);
  EXPECT_EQ(LogCount(",5002,AddJobLog(): AddJobLog() error."), 5u);
  EXPECT_EQ(StoredNumbers(), Numbers(1, 6));
}

TEST_F(Resume, StoredRecordOutsideThePrintersRangeRereadsTheRange) {
  StartPrinter(4);
  ASSERT_EQ(Run(), 0) << Log();
  Rewrite([](std::string* image) { (*image)[0] = 90; });  // record 90: the printer holds 1..4
  ClearLog();
  ASSERT_EQ(Run(), 0) << Log();
  EXPECT_EQ(LogCount("Check Error. Lost by JobLog."), 1u);
  EXPECT_EQ(StoredNumbers(), Numbers(1, 4));
}

// A re-read stores the older part first; when it stops after a batch that ended inside the older
// part, the resume point must carry that part's hints, or the next run could not match it.
TEST_F(Resume, RereadStoppedInsideTheOlderPartIsContinuedFromThere) {
  SimPrinterConfig p = Printer(1500);
  p.capacity = 3000;
  p.rotateKeyRow = true;  // every fetch has its own key: a record decrypts only with its own hints
  StartPrinters({p});
  ASSERT_EQ(Run(), 0) << Log();
  Rewrite([](std::string* image) { (*image)[8 + 5] ^= 0x5A; });
  ClearLog();
  EXPECT_EQ(Run(Traced({{"ZARVET_TESTDB_FAIL_ADD", "1001"}})), 3) << Log();
  EXPECT_EQ(ResumeNumber(), 1000u);
  sim->AddJobs(0, 2);
  ClearLog();
  ASSERT_EQ(Run(Traced()), 0) << Log();
  EXPECT_EQ(LogCount("Check Error. Lost by JobLog."), 0u) << Log();
  EXPECT_EQ(LogCount(",5002,AddJobLog(): AddJobLog() error."), 500u);
  EXPECT_EQ(StoredNumbers(), Numbers(1, 1502));
}

}  // namespace
}  // namespace detch_test
