// Start-up of the real program: refusals, failed start-ups and the database repair before any
// client is served.
#include <gtest/gtest.h>

#include <filesystem>

#include "BntTestSupport.h"
#include "CCommonBNTUtility.h"
#include "CNamedLock.h"
#include "CheckJobLogDB.h"
#include "DBTestSupport.h"

namespace fs = std::filesystem;

namespace zarvet::test::bnt {
namespace {

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeDir("task");
    command_ = std::make_unique<StartCommand>(folder_, "tdiwe");
  }
  // True when no FIFO of either pair exists.
  bool NoFifo() const {
    // Looks at both pairs, so a start-up that removed only one of them is noticed too.
    for (const char* key : {"communame_cmsIn", "communame_cmsOut", "communame_cmaIn", "communame_cmaOut"})
      if (Exists(command_->bntinfo.at(key))) return false;
    return true;
  }
  // A client of the agent's pair that got in: the task serves.
  bool Served(unsigned timeoutMs = 3000) {
    // The client lives only as long as this call, so its connection is gone afterwards and a test
    // can call Served again on the same task. An "ok" also means that start-up is over, which is
    // why tests look at the repaired database only after it.
    Client client(command_->bntinfo.at("communame_cmsIn"), command_->bntinfo.at("communame_cmsOut"), timeoutMs);
    return client.Open() && client.Ask(Start(false)) == "ok";
  }
  std::string folder_;
  std::unique_ptr<StartCommand> command_;
};

TEST_F(StartUp, RefusedStartsExit255AtOnceWithoutPipes) {
  struct Case {
    const char* what;
    const char* heldLock;  // held by this test process while the task starts
    bool withArgument;
  };
  // Kept in a variable of its own because the table below stores only a pointer to its characters,
  // which has to stay valid throughout the loop.
  const std::string running = CCommonBNTUtility::RunningLockName();
  const Case cases[] = {
      {"another task of this user runs", running.c_str(), true},
      {"the database is being moved", "T5M3XW8QKR.KW.zarvet/DBMOVE", true},
      {"no argument", nullptr, false},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that each case has its own lock object; the case without an
    // argument takes no lock at all.
    CNamedLock lock;
    if (c.heldLock) {
      ASSERT_EQ(lock.Lock(c.heldLock, 0), CNamedLock::kLocked) << c.what;
    }
    const auto start = Clock::now();
    Task task(c.withArgument ? std::vector<std::string>{command_->Text()} : std::vector<std::string>{});
    // 255 stands for a refused start, whereas the tests of failed start-ups below expect 1. A
    // change that merged the two would show here.
    EXPECT_EQ(task.WaitExit(3000), 255) << c.what;
    EXPECT_LT(MsSince(start), 2000) << c.what;
    EXPECT_TRUE(NoFifo()) << c.what;
    EXPECT_FALSE(Exists(command_->DatabaseFolder())) << c.what << ": the database is not touched";
  }
}

TEST_F(StartUp, SecondTaskOfTheUserIsRefusedWhileTheFirstServes) {
  Task first({command_->Text()});
  // Waits until the first task serves before starting the second. Otherwise the two would race for
  // the running lock and either could be the one refused.
  ASSERT_TRUE(Served());
  Task second({command_->Text()});
  EXPECT_EQ(second.WaitExit(3000), 255);
  EXPECT_TRUE(CCommonBNTUtility::IsRunningBNT());
  EXPECT_TRUE(Served()) << "the first task still serves";
}

TEST_F(StartUp, EmptyApplicationFifoNameFailsTheStartUpAndLeavesNoFifo) {
  // Only the application's name is broken. The agent's pair has valid names, and the check at the
  // end demands that none of its FIFOs is left behind either.
  command_->bntinfo["communame_cmaIn"] = "";
  Task task({command_->Text()});
  EXPECT_EQ(task.WaitExit(3000), 1);
  EXPECT_TRUE(LogHas(command_->LogPath(), "Create Pipe Parameter Error."));
  EXPECT_TRUE(LogHas(command_->LogPath(), "initializeBNT(): CreatePipeServer() for App"));
  EXPECT_TRUE(LogHas(command_->LogPath(), "_tmain():InitializeBNT()"));
  EXPECT_TRUE(NoFifo());
  EXPECT_FALSE(CCommonBNTUtility::IsRunningBNT()) << "the running lock went with the task";
}

TEST_F(StartUp, UnreadableStartCommandFailsTheStartUp) {
  // The argument is present but has an unknown key, so this counts as a failed start-up with
  // status 1 and not as a refusal with 255.
  Task task({"section=bntinfo,no_such_key=1"});
  EXPECT_EQ(task.WaitExit(3000), 1);
  EXPECT_TRUE(NoFifo());
}

TEST_F(StartUp, DatabaseFolderThatCannotBeMadeIsLogged) {
  // A regular file stands where a parent folder is needed, so creating the database folder fails
  // whatever rights the test runs with.
  ASSERT_TRUE(WriteFile(folder_ + "/file", "x"));
  command_->detchinfo["joblogdb_path"] = folder_ + "/file/db";
  Task task({command_->Text()});
  EXPECT_EQ(task.WaitExit(3000), 1);
  EXPECT_TRUE(LogHas(command_->LogPath(), "CheckNecessaryFolder() Create JobLog Folder Failed."));
}

TEST_F(StartUp, HeldDatabaseLockPastTheWaitServesNoClient) {
  const std::string db = command_->DatabaseFolder();
  // A file, its backup and the flag file: the same state that the next test expects to be
  // repaired. Here "a" would read "old" if the task repaired it without holding the lock.
  ASSERT_TRUE(WriteFile(db + "/a", "new"));
  ASSERT_TRUE(WriteFile(db + "/a_bk", "old"));
  ASSERT_TRUE(WriteFile(db + "/flgbkfile.tmp", ""));
  CNamedLock lock;
  ASSERT_EQ(lock.Lock(kJobLogDBAccessLockName, 0), CNamedLock::kLocked);
  const auto start = Clock::now();
  // The variable shortens the task's wait for the lock to 200 ms. The lower bound on the elapsed
  // time shows that it did wait and did not give up at once.
  Task task({command_->Text()}, {{"ZARVET_DBACCES_WAIT_MS", "200"}});
  EXPECT_EQ(task.WaitExit(5000), 1);
  EXPECT_GE(MsSince(start), 200);
  EXPECT_TRUE(LogHas(command_->LogPath(), "CheckJobLogDB():mutex timeout."));
  EXPECT_TRUE(NoFifo());
  EXPECT_EQ(ReadFile(db + "/a"), "new") << "nothing is repaired without the lock";
  EXPECT_TRUE(Exists(db + "/flgbkfile.tmp"));
}

TEST_F(StartUp, OnlyNamesEndingInBkAreBackups) {
  const std::string db = command_->DatabaseFolder();
  ASSERT_TRUE(WriteFile(db + "/a", "half-written"));
  ASSERT_TRUE(WriteFile(db + "/a_bk", "committed"));
  // Has "_bk" in the middle of its name. If the repair cut the mark out wherever it occurs, this
  // file would turn into x_y, which the last check rules out.
  ASSERT_TRUE(WriteFile(db + "/x_bk_y", "not a backup"));
  ASSERT_TRUE(WriteFile(db + "/flgbkfile.tmp", ""));
  Task task({command_->Text()});
  ASSERT_TRUE(Served());
  EXPECT_EQ(ReadFile(db + "/a"), "committed");
  EXPECT_FALSE(Exists(db + "/a_bk"));
  EXPECT_FALSE(Exists(db + "/flgbkfile.tmp"));
  EXPECT_EQ(ReadFile(db + "/x_bk_y"), "not a backup");
  EXPECT_FALSE(Exists(db + "/x_y"));
}

// A committer killed with SIGKILL at every file operation of its commit; the task started on the
// folder (after a task before it was killed too) holds the bytes from before or after the commit
// by the time it serves its first client. The first commit of a folder leaves no backups, only
// what it created; an append to a printer that holds records leaves bytes to cut off.
class KilledCommit : public StartUp, public ::testing::WithParamInterface<dbtest::CommitCase> {};

TEST_P(KilledCommit, IsRepairedBeforeTheFirstClientIsServed) {
  const std::string db = command_->DatabaseFolder();
  fs::create_directories(db);
  {
    CJobLogDB base(db, 0);
    dbtest::BaseOf(base, GetParam());
    // For the first commit the base is left uncommitted, so the "before" state is a folder that no
    // commit has completed in.
    if (GetParam() != dbtest::CommitCase::FirstCommit) {
      ASSERT_EQ(base.Commit(), 0);
    }
  }
  const dbtest::Snapshot before = dbtest::Take(db);
  {
    CJobLogDB next(db, 0);
    dbtest::ChangesOf(next, GetParam());
    ASSERT_EQ(next.Commit(), 0);
  }
  const dbtest::Snapshot after = dbtest::Take(db);
  // With equal snapshots the comparison in the loop could not tell a lost commit from a finished
  // one.
  ASSERT_NE(before, after);

  bool killed = true;
  int interrupted = 0;
  // Kills the committer at operation 1, then 2, and so on. The first number past its last
  // operation lets it finish, so killed becomes false; that round is still checked, and then the
  // loop stops. The 2000 is only a stop for a commit that does not end, and the check after the
  // loop reports that case.
  for (long at = 1; killed && at < 2000; ++at) {
    // Needed in each round, because the previous round's committer and task have both changed the
    // folder.
    dbtest::Restore(db, before);
    Child committer(BNT_COMMIT_CHILD, {db, std::to_string(static_cast<int>(GetParam())), std::to_string(at)});
    const int status = committer.Wait();
    killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // Counts the rounds in which the kill left neither the old nor the new state. If there were
    // none, the loop would pass without the repair ever having had work to do.
    if (killed && dbtest::Take(db) != before && dbtest::Take(db) != after) ++interrupted;
    const std::string where = "committer killed at operation " + std::to_string(at);

    Task task({command_->Text()});
    ASSERT_TRUE(Served()) << where;
    const dbtest::Snapshot seen = dbtest::Take(db);
    EXPECT_TRUE(seen == before || seen == after) << where << ": " << dbtest::Names(seen);
    task.KillHard();  // a killed task leaves no lock behind: the next one starts
  }
  EXPECT_FALSE(killed) << "the commit never completed";
  EXPECT_GT(interrupted, 0) << "some kill left a folder that needed the repair";
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledCommit,
                         ::testing::Values(dbtest::CommitCase::FirstCommit, dbtest::CommitCase::NewPrinter,
                                           dbtest::CommitCase::MoreRecords),
                         [](const auto& info) {
                           // Google Test needs a unique name for each parameter, made of letters,
                           // digits and underscores. The default stands for MoreRecords, so a
                           // further case needs its own branch or it would repeat that name.
                           switch (info.param) {
                             case dbtest::CommitCase::FirstCommit: return std::string("FirstCommit");
                             case dbtest::CommitCase::NewPrinter: return std::string("NewPrinter");
                             default: return std::string("AppendToAPrinterWithRecords");
                           }
                         });

}  // namespace
}  // namespace zarvet::test::bnt
