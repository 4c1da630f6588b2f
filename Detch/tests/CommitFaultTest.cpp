// A commit that the real driver fails (its file layer refuses a write) stores nothing of its
// batch and must leave the resume point where it was, so the next run fetches the batch again.
// Also: the helper writes nothing to standard output, where the agent's output would get it.
#include "DetchFixture.h"

namespace detch_test {
namespace {

class CommitFault : public DetchTest {
 protected:
  std::string Driver() const { return Argument(kMac, kAddress, TEST_PLUGINS_DIR "/CommitFaultDbdrv.so"); }
};

struct FailedCommit {
  const char* what;
  const char* commit;  // which commit of the run fails
  const char* at;      // where in it: creating the flag file, or appending to the record file
  int exitCode;        // nothing stored yet: 2; an earlier batch committed: 3
  uint32_t resumePoint;
};

// 5 records stored by an earlier run, then 2500 new ones: batches of 1000, 1000 and 500.
TEST_F(CommitFault, FailedCommitKeepsTheResumeFileAndTheNextRunStoresEveryRecordOnce) {
  const FailedCommit cases[] = {
      {"first commit, flag file", "1", "flag", 2, 5},
      {"first commit, record append", "1", "append", 2, 5},
      {"second of three batches, flag file", "2", "flag", 3, 1005},
      {"second of three batches, record append", "2", "append", 3, 1005},
  };
  for (const FailedCommit& c : cases) {
    SCOPED_TRACE(c.what);
    if (sim) sim->Stop();
    std::filesystem::remove_all(dbFolder);
    std::filesystem::remove(ResumePath());
    StartPrinter(5, 9999, 1, 3000);
    ASSERT_EQ(Run({}, Driver()), 0) << Log();
    const std::string before = zarvet::test::ReadFile(ResumePath());
    sim->AddJobs(0, 2500);

    const std::string kept = zarvet::test::MakeDir("kept") + "/resume";
    ClearLog();
    EXPECT_EQ(Run({{"ZARVET_TESTDB_FAIL_COMMIT", c.commit},
                   {"ZARVET_TESTDB_FAIL_AT", c.at},
                   {"ZARVET_TESTDB_RESUME", ResumePath()},
                   {"ZARVET_TESTDB_RESUME_COPY", kept}},
                  Driver()),
              c.exitCode)
        << Log();
    EXPECT_EQ(LogCount("Commit Error."), 1u) << Log();
    ASSERT_TRUE(std::filesystem::exists(kept)) << "the fault fired";
    // Compared as booleans: the images are binary and long.
    EXPECT_TRUE(zarvet::test::ReadFile(ResumePath()) == zarvet::test::ReadFile(kept))
        << "the resume file is byte for byte the one before the failed commit";
    if (c.resumePoint == 5) {
      EXPECT_TRUE(zarvet::test::ReadFile(ResumePath()) == before);
    }
    EXPECT_EQ(ResumeNumber(), c.resumePoint);
    EXPECT_EQ(StoredNumbers(), Numbers(1, c.resumePoint)) << "the failed batch left nothing";

    EXPECT_EQ(Run({}, Driver()), 0) << Log();
    EXPECT_EQ(StoredNumbers(), Numbers(1, 2505)) << "every record once, in order";
    EXPECT_EQ(ResumeNumber(), 2505u);
  }
}

TEST_F(CommitFault, RunWritesNothingToStandardOutputAndItsPortLinesOnlyToTheDebugLog) {
  StartPrinter(3);
  ASSERT_EQ(Run({}, Driver()), 0) << Log();
  EXPECT_EQ(lastOutput, "");
  EXPECT_EQ(LogCount("m_CommConfig.connectInfo.portType[1]"), 1u) << Log();
  EXPECT_EQ(LogCount("m_CommConfig.connectInfo.portName[127.0.0.2]"), 1u) << Log();

  sim->AddJobs(0, 2);
  ClearLog();
  std::string quiet = Driver();
  quiet.replace(quiet.find("execlog_level=tdiwe"), 19, "execlog_level=iwe");
  ASSERT_EQ(Run({}, quiet), 0) << Log();
  EXPECT_EQ(lastOutput, "");
  EXPECT_EQ(LogCount("m_CommConfig.connectInfo"), 0u) << "debug records only: " << Log();
  EXPECT_EQ(StoredNumbers(), Numbers(1, 5));
}

}  // namespace
}  // namespace detch_test
