#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "CDBCommitFlag.h"
#include "CNamedLock.h"
#include "CheckJobLogDB.h"
#include "DBTestSupport.h"
#include "FaultyFileLayer.h"
#include "TestEnvironment.h"

extern char** environ;

namespace {

using dbtest::CommitCase;
using dbtest::Snapshot;
using zarvet::test::FaultyFileLayer;
using Op = FaultyFileLayer::Op;

constexpr unsigned kShortLockWait = 200;

struct CommitStates {
  Snapshot before;
  Snapshot after;
};

// The committed state a case starts from and the state after its commit.
CommitStates StatesOf(const std::string& folder, CommitCase c) {
  std::filesystem::remove_all(folder);
  CommitStates s;
  if (c != CommitCase::FirstCommit) {
    CJobLogDB db(folder, 0);
    dbtest::BaseOf(db, c);
    EXPECT_EQ(db.Commit(), 0);
  }
  s.before = dbtest::Take(folder);
  {
    CJobLogDB db(folder, 0);
    dbtest::ChangesOf(db, c);
    EXPECT_EQ(db.Commit(), 0);
  }
  s.after = dbtest::Take(folder);
  EXPECT_NE(s.before, s.after);
  return s;
}

void ExpectBeforeOrAfter(const Snapshot& now, const CommitStates& s, const std::string& where) {
  EXPECT_TRUE(now == s.before || now == s.after)
      << where << "\n now:    " << dbtest::Names(now) << "\n before: " << dbtest::Names(s.before)
      << "\n after:  " << dbtest::Names(s.after);
}

class CommitSafety : public ::testing::TestWithParam<CommitCase> {
 protected:
  std::string folder = zarvet::test::MakeDir("db") + "/jobs";
};

// Fails the N-th file operation of a whole session (opening the database, changing it, committing),
// once or from then on, with EIO or EACCES, for every N until no fault fires. A fault while the
// stores are read makes the commit refuse and leaves every file as it was; a fault inside the
// commit leaves, after the repair, the state before or after it, and a failed commit is reported
// and leaves the state before it.
TEST_P(CommitSafety, FailedFileOperationNeverLeavesAMixAfterRepair) {
  const CommitStates states = StatesOf(folder, GetParam());
  const std::set<Op> ops = {Op::Open,   Op::Read,   Op::Write,    Op::Sync,    Op::Rename,
                            Op::Link,   Op::Remove, Op::Truncate, Op::OpenDir, Op::ReadDir};
  for (int error : {EIO, EACCES}) {
    for (bool sticky : {false, true}) {
      bool anyFailed = false;
      for (int n = 1; n < 1000; ++n) {
        dbtest::Restore(folder, states.before);
        FaultyFileLayer layer(ops, n, error, sticky);
        int result = 0;
        bool firedBeforeCommit = false;
        {
          zarvet::test::ScopedFileLayer scoped(&layer);
          CJobLogDB db(folder, 0);
          dbtest::ChangesOf(db, GetParam());
          firedBeforeCommit = layer.Fired();
          result = db.Commit();
        }
        const std::string where = "fault " + std::to_string(n) + (sticky ? " sticky " : " once ") + std::strerror(error);
        if (result != 0) {
          anyFailed = true;
          EXPECT_EQ(result, static_cast<int>(JOBLOGDB_ERR_COMMIT)) << where;
        }
        if (firedBeforeCommit) {
          EXPECT_EQ(result, static_cast<int>(JOBLOGDB_ERR_COMMIT)) << where << ": a store was not read whole";
          EXPECT_EQ(dbtest::Take(folder), states.before) << where;
        }
        {
          // The repair without faults, and without waiting for the disk.
          FaultyFileLayer noFaults({}, 0);
          zarvet::test::ScopedFileLayer scoped(&noFaults);
          ASSERT_EQ(CheckJobLogDB(folder, kShortLockWait), 0) << where;
        }
        const Snapshot now = dbtest::Take(folder);
        if (result == 0)
          EXPECT_EQ(now, states.after) << where;
        else
          EXPECT_EQ(now, states.before) << where << ": " << dbtest::Names(now);
        if (!layer.Fired()) break;
      }
      EXPECT_TRUE(anyFailed);
    }
  }
}

// The failed commit keeps its changes in memory: committing again writes them.
TEST_P(CommitSafety, FailedCommitKeepsItsChangesForTheNextCommit) {
  const CommitStates states = StatesOf(folder, GetParam());
  dbtest::Restore(folder, states.before);
  CJobLogDB db(folder, 0);
  dbtest::ChangesOf(db, GetParam());
  {
    // The first write is the flag file's; the second one is the commit's own.
    FaultyFileLayer layer({Op::Write}, 2);
    zarvet::test::ScopedFileLayer scoped(&layer);
    EXPECT_EQ(db.Commit(), static_cast<int>(JOBLOGDB_ERR_COMMIT));
  }
  EXPECT_EQ(dbtest::Take(folder), states.before);
  EXPECT_EQ(db.Commit(), 0);
  EXPECT_EQ(dbtest::Take(folder), states.after);
}

int RunChild(const std::string& folder, CommitCase c, long killAt, bool* killed) {
  const std::string program = std::string(TEST_HELPERS_DIR) + "/commit_child";
  const std::string caseText = std::to_string(static_cast<int>(c));
  const std::string at = std::to_string(killAt);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folder.c_str()),
                  const_cast<char*>(caseText.c_str()), const_cast<char*>(at.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// kill -9 of a committing process at every file operation of its commit.
TEST_P(CommitSafety, KilledCommitterLeavesBeforeOrAfterStateAfterRepair) {
  const CommitStates states = StatesOf(folder, GetParam());
  bool killed = true;
  long at = 1;
  for (; killed && at < 2000; ++at) {
    dbtest::Restore(folder, states.before);
    const int exitCode = RunChild(folder, GetParam(), at, &killed);
    const std::string where = "killed at operation " + std::to_string(at);
    if (!killed) {
      EXPECT_EQ(exitCode, 0) << where;
    }
    ASSERT_EQ(CheckJobLogDB(folder, kShortLockWait), 0) << where;
    ExpectBeforeOrAfter(dbtest::Take(folder), states, where);
  }
  EXPECT_FALSE(killed) << "the commit never completed";
  EXPECT_GT(at, 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommitSafety,
                         ::testing::Values(CommitCase::FirstCommit, CommitCase::NewPrinter, CommitCase::MoreRecords,
                                           CommitCase::AppendAndNewPrinter, CommitCase::DeleteAndAdd),
                         [](const auto& info) {
                           switch (info.param) {
                             case CommitCase::FirstCommit: return std::string("FirstCommit");
                             case CommitCase::NewPrinter: return std::string("NewPrinter");
                             case CommitCase::MoreRecords: return std::string("MoreRecords");
                             case CommitCase::AppendAndNewPrinter: return std::string("AppendAndNewPrinter");
                             default: return std::string("DeleteAndAdd");
                           }
                         });

TEST(StartupRepair, FlagFileRestoresBackupsAndRemovesCreatedFiles) {
  const std::string folder = zarvet::test::MakeDir("repair");
  zarvet::test::WriteFile(folder + "/ownerList", "half");
  zarvet::test::WriteFile(folder + "/ownerList_bk", "old");
  zarvet::test::WriteFile(folder + "/NEW.jld", "created");
  zarvet::test::WriteFile(folder + "/" + CDBCommitFlag::kFileName, "NEW.jld\n../outside\n");
  zarvet::test::WriteFile(folder + "/../outside", "keep");
  ASSERT_EQ(CheckJobLogDB(folder, kShortLockWait), 0);
  EXPECT_EQ(dbtest::Take(folder), (Snapshot{{"ownerList", "old"}}));
  EXPECT_EQ(zarvet::test::ReadFile(folder + "/../outside"), "keep") << "the flag names files of the folder only";
}

// A flag written whole is followed; one whose bytes differ from those its check line was made of
// (a crash caught it before it reached the disk, when no file had been written yet) names nothing.
TEST(StartupRepair, FlagWhoseCheckFailsNamesNoChangeAndAWholeOneIsFollowed) {
  struct Case {
    const char* name;
    bool altered;
    const char* after;
  };
  for (const Case c : {Case{"whole", false, "old"}, Case{"altered", true, "old+new"}}) {
    const std::string folder = zarvet::test::MakeDir(c.name);
    zarvet::test::WriteFile(folder + "/A.jld", "old+new");
    ASSERT_TRUE(CDBCommitFlag::Create(folder, {}, {{"A.jld", 3}}));
    const std::string flag = folder + "/" + CDBCommitFlag::kFileName;
    std::string text = zarvet::test::ReadFile(flag);
    ASSERT_NE(text.find("A.jld\t3\n"), std::string::npos);
    if (c.altered) text.replace(text.find("A.jld\t3\n"), 8, "A.jld\t2\n");
    zarvet::test::WriteFile(flag, text);
    ASSERT_EQ(CheckJobLogDB(folder, kShortLockWait), 0) << c.name;
    EXPECT_EQ(dbtest::Take(folder), (Snapshot{{"A.jld", c.after}})) << c.name;
  }
}

TEST(StartupRepair, WithoutFlagFileStaleBackupsGo) {
  const std::string folder = zarvet::test::MakeDir("stale");
  zarvet::test::WriteFile(folder + "/ownerList", "new");
  zarvet::test::WriteFile(folder + "/ownerList_bk", "old");
  ASSERT_EQ(CheckJobLogDB(folder, kShortLockWait), 0);
  EXPECT_EQ(dbtest::Take(folder), (Snapshot{{"ownerList", "new"}}));
}

TEST(StartupRepair, HeldLockLeavesTheFolderUntouched) {
  const std::string folder = zarvet::test::MakeDir("locked");
  zarvet::test::WriteFile(folder + "/ownerList_bk", "old");
  CNamedLock lock;
  ASSERT_EQ(lock.Lock(kJobLogDBAccessLockName, 0), CNamedLock::kLocked);
  EXPECT_EQ(CheckJobLogDB(folder, 50), -1);
  EXPECT_EQ(dbtest::Take(folder), (Snapshot{{"ownerList_bk", "old"}}));
}

}  // namespace
