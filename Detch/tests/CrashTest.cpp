// The helper killed at points of its storing, then run again: every record is stored exactly once.
#include "DetchFixture.h"

namespace detch_test {
namespace {

class Crash : public DetchTest {};

struct KillPoint {
  const char* what;
  const char* setting;  // ZARVET_TESTDB_KILL_BEFORE or _AFTER
  int call;             // forwarded driver calls: StartJobLogDB, GetFieldSetId, AddJobLog..., Commit, EndJobLogDB
};

// One batch of 20 records: calls 1 start, 2 field set, 3..22 records, 23 commit, 24 end.
TEST_F(Crash, KilledAnywhereInABatchLosesAndDoublesNothing) {
  const KillPoint points[] = {
      {"before opening", "ZARVET_TESTDB_KILL_BEFORE", 1},   {"before the field set", "ZARVET_TESTDB_KILL_BEFORE", 2},
      {"at the first record", "ZARVET_TESTDB_KILL_BEFORE", 3}, {"inside the batch", "ZARVET_TESTDB_KILL_AFTER", 12},
      {"before the commit", "ZARVET_TESTDB_KILL_BEFORE", 23}, {"after the commit", "ZARVET_TESTDB_KILL_AFTER", 23},
      {"before closing", "ZARVET_TESTDB_KILL_BEFORE", 24},
      {"after closing, before the resume file", "ZARVET_TESTDB_KILL_AFTER", 24},
  };
  StartPrinter(20);
  for (const KillPoint& k : points) {
    SCOPED_TRACE(k.what);
    std::filesystem::remove_all(dbFolder);
    std::filesystem::remove(ResumePath());
    EXPECT_EQ(Run({{k.setting, std::to_string(k.call)}}), 128 + SIGKILL);
    const int code = Run();
    EXPECT_TRUE(code == 0 || code == 1) << code << Log();
    EXPECT_EQ(StoredNumbers(), Numbers(1, 20));
    // Nothing is left to do afterwards.
    EXPECT_EQ(Run(), 1);
  }
}

// Two batches (1000 + 200): kills between them and inside the second.
TEST_F(Crash, KilledBetweenBatchesResumesAfterTheCommittedOne) {
  const KillPoint points[] = {
      {"after the first commit", "ZARVET_TESTDB_KILL_AFTER", 1003},
      {"before the second batch opens", "ZARVET_TESTDB_KILL_BEFORE", 1005},
      {"inside the second batch", "ZARVET_TESTDB_KILL_AFTER", 1100},
  };
  StartPrinter(1200, 9999, 1, 3000);
  for (const KillPoint& k : points) {
    SCOPED_TRACE(k.what);
    std::filesystem::remove_all(dbFolder);
    std::filesystem::remove(ResumePath());
    EXPECT_EQ(Run({{k.setting, std::to_string(k.call)}}), 128 + SIGKILL);
    EXPECT_EQ(Run(), 0) << Log();
    EXPECT_EQ(StoredNumbers(), Numbers(1, 1200));
  }
}

}  // namespace
}  // namespace detch_test
