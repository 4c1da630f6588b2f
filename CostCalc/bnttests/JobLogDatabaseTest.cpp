// The job-log management window's database operations over a fake driver: a commit after every
// successful change and never otherwise, and the move with its lock, the end of the background
// task and the rewritten database setting file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "CostCalcProgress.h"
#include "CommonXmlPxd.h"
#include "TaskTree.h"

namespace zarvet::test {
namespace {

// One record shared by the fake driver and the tests. Assigning a fresh DriverCalls resets the
// scripted results and the recorded calls together.
struct DriverCalls {
  int result = 0;        // of import, export, delete and move
  int moveBackResult = 0;  // of a second move
  int commitResult = 0;
  std::vector<std::string> calls;  // in order, commits included
  std::string movedTo;
  bool gotCallback = false;
};

DriverCalls& Calls() {
  static DriverCalls calls;
  return calls;
}

// Reports one progress step, 1 of 2, which the progress test expects to see converted.
int Import(const char*, const tagJOBLOGDB_CALLBACK_t* callback) {
  Calls().calls.push_back("import");
  Calls().gotCallback = callback != nullptr;
  if (callback && callback->progress) callback->progress(1, 2);
  return Calls().result;
}
int Export(const char*, const char*, const tagJOBLOGDB_TERM_t*, const tagJOBLOGDB_CALLBACK_t* callback) {
  Calls().calls.push_back("export");
  Calls().gotCallback = callback != nullptr;
  return Calls().result;
}
int Delete(const char*, const tagJOBLOGDB_TERM_t*, const tagJOBLOGDB_CALLBACK_t* callback) {
  Calls().calls.push_back("delete");
  Calls().gotCallback = callback != nullptr;
  return Calls().result;
}
int Move(const char* folder, const tagJOBLOGDB_CALLBACK_t* callback) {
  // Looked up before this call is recorded, or the first move would take itself for the move back.
  // movedTo is overwritten by each move, so after an undo it holds the folder moved back to.
  const bool back = std::find(Calls().calls.begin(), Calls().calls.end(), "move") != Calls().calls.end();
  Calls().calls.push_back("move");
  Calls().movedTo = folder;
  if (!back) Calls().gotCallback = callback != nullptr;
  return back ? Calls().moveBackResult : Calls().result;
}
int Commit() {
  Calls().calls.push_back("commit");
  return Calls().commitResult;
}

// What the caller's hooks saw.
std::vector<unsigned> g_progress;
std::vector<int> g_enable;
int Progress(unsigned current, unsigned) {
  g_progress.push_back(current);
  return 0;
}
// Written to the same list as the driver calls, so a test can check that cancelling is switched
// off before the commit.
int EnableCancel(int enable) {
  g_enable.push_back(enable);
  Calls().calls.push_back("cancel button " + std::to_string(enable));
  return 0;
}
const tagJOBLOGDB_CALLBACK_t kCallback{Progress, nullptr, EnableCancel};

class JobLogDatabase : public TaskTree {
 protected:
  void SetUp() override {
    Calls() = DriverCalls();
    g_progress.clear();
    g_enable.clear();
    TaskTree::SetUp();
  }
  // Clears the cancel state and the shortened lock wait that single tests set, so they do not
  // carry over into the next test.
  void TearDown() override {
    costcalcprogress::Reset();
    unsetenv("ZARVET_DBMOVE_WAIT_MS");
    TaskTree::TearDown();
  }
  // Replaces just the five operations recorded here; the rest comes from FakeDriver, whose start
  // and end counters the tests read through Fake().
  JobLogDBFunctions Driver() const override {
    JobLogDBFunctions f = FakeDriver();
    f.ImportJobLog = Import;
    f.ExportJobLog = Export;
    f.DeleteJobLog = Delete;
    f.MoveJobLog = Move;
    f.Commit = Commit;
    return f;
  }
};

// Runs each operation with a scripted driver and commit result. For the import whose commit fails,
// the driver gives 0, the button goes off, the commit gives 9, and 9 is what the caller gets. A
// driver failure is returned as it is, with no commit in the list.
TEST_F(JobLogDatabase, AChangeIsCommittedOnlyAfterTheDriverSucceededAndExportNeverCommits) {
  const tagJOBLOGDB_TERM_t term{10, 20};
  auto import = [] { return ReqJobLogImportIF("/in.zjl", &kCallback); };
  auto exportTo = [&] { return ReqJobLogExportIF("/out.zjl", "P", &term, &kCallback); };
  auto remove = [&] { return ReqJobLogDeleteIF("P", &term, &kCallback); };
  struct Case {
    const char* name;
    std::function<int()> run;
    int driverResult, commitResult, expected;
    std::vector<std::string> calls;
  } cases[] = {
      {"import", import, 0, 0, 0, {"import", "cancel button 0", "commit"}},
      {"cancelled import", import, 5200, 0, 5200, {"import"}},
      {"import whose commit fails", import, 0, 9, 9, {"import", "cancel button 0", "commit"}},
      {"export", exportTo, 0, 0, 0, {"export"}},
      {"failed export", exportTo, 7, 0, 7, {"export"}},
      {"delete", remove, 0, 0, 0, {"delete", "commit"}},
      {"failed delete", remove, 7, 0, 7, {"delete"}},
      {"delete whose commit fails", remove, 0, 9, 9, {"delete", "commit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calls() = DriverCalls();
    Calls().result = c.driverResult;
    Calls().commitResult = c.commitResult;
    // The counters are zeroed for each case, so that the checks for exactly one start and one end
    // hold for that case alone, failed ones included.
    Fake().starts = Fake().ends = 0;
    EXPECT_EQ(c.run(), c.expected);
    EXPECT_EQ(Calls().calls, c.calls);
    EXPECT_TRUE(Calls().gotCallback);
    EXPECT_EQ(Fake().starts, 1);
    EXPECT_EQ(Fake().ends, 1) << "the database is released";
  }
}

// The fake driver reports 1 of 2, and the caller's hook receives 50, the same progress on a scale
// of 100.
TEST_F(JobLogDatabase, ImportProgressReachesTheCallerOnItsOwnScale) {
  ASSERT_EQ(ReqJobLogImportIF("/in.zjl", &kCallback), 0);
  EXPECT_EQ(g_progress, (std::vector<unsigned>{50}));
  Calls() = DriverCalls();
  EXPECT_EQ(ReqJobLogImportIF("/in.zjl", nullptr), 0);
  EXPECT_FALSE(Calls().gotCallback) << "no caller hooks, none handed down";
}

// The caller gets -1, not the driver's own lock code, and the empty call list shows that no
// operation was tried.
TEST_F(JobLogDatabase, WithoutTheDatabaseEveryOperationFailsAndCallsNothing) {
  Fake().startResult = static_cast<int>(JOBLOGDB_ERR_LOCK);
  const tagJOBLOGDB_TERM_t term{10, 20};
  EXPECT_EQ(ReqJobLogImportIF("/in.zjl", &kCallback), -1);
  EXPECT_EQ(ReqJobLogExportIF("/out.zjl", "P", &term, &kCallback), -1);
  EXPECT_EQ(ReqJobLogDeleteIF("P", &term, &kCallback), -1);
  EXPECT_EQ(ReqJobLogMoveIF("/new", &kCallback), -1);
  EXPECT_TRUE(Calls().calls.empty());
}

// A separate process holds the lock, and reading its "locked" line makes sure it has it before the
// move begins. The move must wait at least the 200 ms set here and then give up without opening
// the database, hence zero starts.
TEST_F(JobLogDatabase, MoveWhileAnotherProcessHoldsTheMoveLockGives5100) {
  Child holder(TEST_HELPERS_DIR "/holdlock", {"T5M3XW8QKR.KW.zarvet/DBMOVE"});
  ASSERT_EQ(holder.ReadLine(), "locked");
  setenv("ZARVET_DBMOVE_WAIT_MS", "200", 1);
  const auto start = Clock::now();
  EXPECT_EQ(ReqJobLogMoveIF("/new", &kCallback), 5100);
  EXPECT_GE(MsSince(start), 200);
  EXPECT_LT(MsSince(start), 5000);
  EXPECT_TRUE(Calls().calls.empty());
  EXPECT_EQ(Fake().starts, 0);
}

// The scripted task lingers 400 ms after being told to end, so a shorter move would not have
// waited for it. The list then fixes the order: move, cancelling switched off, commit.
TEST_F(JobLogDatabase, MoveEndsTheRunningTaskThenMovesAndRewritesTheSettingFile) {
  InstallFakeTask();
  Script("enddelay 400\n");
  StartTask();
  const std::string target = folder_ + "/moved";
  const auto start = Clock::now();
  EXPECT_EQ(ReqJobLogMoveIF(target.c_str(), &kCallback), 0);
  EXPECT_GE(MsSince(start), 400) << "the move waits until the task is gone";
  EXPECT_EQ(MessageTypes(), (std::vector<int>{5})) << "the running task is sent end";
  EXPECT_FALSE(CCommonBNTUtility::IsRunningBNT());
  EXPECT_EQ(Calls().calls, (std::vector<std::string>{"move", "cancel button 0", "commit"}));
  EXPECT_EQ(Calls().movedTo, target);
  // 5368709120 does not fit in 32 bits; cut to that size it would read 1073741824, so this
  // comparison catches a narrowing on the way to the file.
  EXPECT_EQ(SettingFile(), std::make_pair(target, std::string("5368709120"))) << "the volume limit stays whole";
  EXPECT_EQ(maker_->GetDBFolderPath(), target);
  // Opening again checks that the running core uses the new folder too, not just the file; the
  // matching end closes it.
  ASSERT_TRUE(maker_->StartJobLogDB());
  EXPECT_EQ(Fake().folder, target) << "the next open uses the new folder";
  maker_->EndJobLogDB();
}

// The task ignores the end message, so only the cancel flag, set by a second thread after about
// 300 ms, can stop the wait. The database is not opened, and the setting file and the task are
// left as they were.
TEST_F(JobLogDatabase, MoveCancelledWhileTheTaskRunsOnLeavesTheDatabaseAlone) {
  InstallFakeTask();
  Script("ignoreend\n");
  StartTask();
  const auto before = SettingFile();
  std::thread cancel([] {
    Sleep(300);
    costcalcprogress::SetCanceled(true);
  });
  const auto start = Clock::now();
  const int result = ReqJobLogMoveIF("/new", &kCallback);
  // Joined before the checks, because destroying a thread that is still joinable ends the program.
  cancel.join();
  EXPECT_EQ(result, -1);
  // The clock starts after the thread was created, so the measured wait can fall slightly short of
  // 300 ms; 250 leaves room for that.
  EXPECT_GE(MsSince(start), 250) << "the move waits for the task until cancelled";
  EXPECT_EQ(MessageTypes(), (std::vector<int>{5}));
  EXPECT_TRUE(Calls().calls.empty());
  EXPECT_EQ(Fake().starts, 0);
  EXPECT_EQ(SettingFile(), before);
  EXPECT_TRUE(CCommonBNTUtility::IsRunningBNT());
}

// Both cases move and commit, fail to write the setting file and then try to move back. If that
// gives 0, a second commit follows and the folder is the old one. If it gives 7, there is no
// second commit and the core keeps "/new", where the job logs are.
TEST_F(JobLogDatabase, MoveWhoseSettingFileCannotBeWrittenIsUndoneOrLeavesTheLogSayingWhereTheJobLogsAre) {
  const std::string path = SettingFilePath();
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);  // a setting file that can be written no more
  const std::string old = folder_ + "/db";
  struct Case {
    const char* what;
    int moveBackResult;
    std::vector<std::string> calls;
    std::string folder;
    std::string logged;
  } cases[] = {
      {"undone", 0, {"move", "cancel button 0", "commit", "move", "commit"}, old, "the job logs stay in " + old},
      {"not undone", 7, {"move", "cancel button 0", "commit", "move"}, "/new",
       "the database setting file still names " + old + " while the job logs are in /new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Calls() = DriverCalls();
    Calls().moveBackResult = c.moveBackResult;
    // Each case gets a new core that starts at the old folder. The assignment destroys the
    // previous one, so the new one must be registered before the next request.
    maker_ = std::make_unique<CJobCostMaker>(Driver(), nullptr, FixedSettings(old, "5368709120"));
    CJobCostMaker::SetJobCostMakerForTesting(maker_.get());
    LogRecorder recorder;
    EXPECT_EQ(ReqJobLogMoveIF("/new", &kCallback), -1) << "never success for a move the next start cannot find";
    EXPECT_EQ(Calls().calls, c.calls);
    EXPECT_EQ(Calls().movedTo, old) << "the undo moves the job logs back";
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(maker_->GetDBFolderPath(), c.folder);
    bool logged = false;
    // The text must appear within a record of level 'e'; the same words at another level do not
    // count.
    for (const LoggedRecord& r : recorder.Records())
      logged = logged || (r.level == 'e' && r.message.find(c.logged) != std::string::npos);
    EXPECT_TRUE(logged) << c.logged;
  }
}

// After the driver's 5200 there is neither a commit nor a change to the cancel button, and the
// database is still released once.
TEST_F(JobLogDatabase, FailedMoveIsNotCommittedAndKeepsTheFolder) {
  Calls().result = 5200;
  EXPECT_EQ(ReqJobLogMoveIF("/new", &kCallback), 5200);
  EXPECT_EQ(Calls().calls, (std::vector<std::string>{"move"}));
  EXPECT_EQ(maker_->GetDBFolderPath(), folder_ + "/db");
  EXPECT_EQ(Fake().ends, 1);
}

}  // namespace
}  // namespace zarvet::test
