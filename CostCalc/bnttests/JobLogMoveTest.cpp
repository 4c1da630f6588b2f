// The database move over the real database classes: a move whose setting file cannot be rewritten
// is undone, and when the undo fails too the setting file names the folder that holds the job
// logs, so that the next start finds every record whatever file operation fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CDBCommitFlag.h"
#include "CheckJobLogDB.h"
#include "CommonXmlPxd.h"
#include "DBTestSupport.h"
#include "FaultyFileLayer.h"
#include "LogRecorder.h"
#include "TaskTree.h"
#include "XmlPxdTestSupport.h"

namespace zarvet::test {
namespace {

namespace fs = std::filesystem;

// The driver plug-in's start, end, commit and move over one process-wide database, so that the
// test's file layer reaches the database's files.
std::unique_ptr<CJobLogDB>& Db() {
  static std::unique_ptr<CJobLogDB> db;
  return db;
}
int Start(const char* folder, unsigned long long volume) {
  if (CDBCommitFlag::Exists(folder)) RepairJobLogDB(folder);
  Db() = std::make_unique<CJobLogDB>(folder, volume);
  return 0;
}
int End() {
  Db().reset();
  return 0;
}
int Commit() { return Db() ? Db()->Commit() : static_cast<int>(JOBLOGDB_ERR_NOT_OPEN); }
int Move(const char* folder, const tagJOBLOGDB_CALLBACK_t* callback) {
  return Db() ? Db()->MoveJobLog(folder, callback) : static_cast<int>(JOBLOGDB_ERR_NOT_OPEN);
}

constexpr int kRecords = 5;

class JobLogMove : public TaskTree {
 protected:
  void SetUp() override {
    TaskTree::SetUp();
    old_ = folder_ + "/old";
    new_ = folder_ + "/new";
    fs::create_directories(old_);
    {
      CJobLogDB db(old_, 0);
      for (int i = 0; i < kRecords; ++i)
        ASSERT_EQ(dbtest::Add(db, i % 2 ? "A" : "B:1", 100 + i, dbtest::Line("j" + std::to_string(i))), 0);
      ASSERT_EQ(db.Commit(), 0);
    }
    records_ = dbtest::Take(old_);
    ASSERT_FALSE(records_.empty());
  }
  void TearDown() override {
    CJobCostMaker::SetJobCostMakerForTesting(nullptr);
    next_.reset();
    Db().reset();
    TaskTree::TearDown();
  }
  // The tree's parser is the build whose saves go through a file layer the test sets.
  std::string ParserFolder() const override {
    const std::string folder = MakeDir("parser") + "/molvinxmlpxd.plugin";
    fs::create_directories(folder);
    fs::create_symlink(XMLPXD_COUNTING_PLUGIN, folder + "/molvinxmlpxd.so");
    return folder;
  }
  JobLogDBFunctions Driver() const override {
    JobLogDBFunctions f;
    f.StartJobLogDB = Start;
    f.EndJobLogDB = End;
    f.Commit = Commit;
    f.MoveJobLog = Move;
    return f;
  }

  // Every trial starts from the records in the old folder, named by the setting file, and an
  // empty new folder.
  void Reset() {
    dbtest::Restore(old_, records_);
    fs::remove_all(new_);
    fs::create_directories(new_);
    const std::string path = SettingFilePath();
    CCommonXmlPxd* xml = nullptr;
    ASSERT_TRUE(CCommonBNTUtility::CreateXmlPxd(&xml));
    EXPECT_EQ(xml->CreateDBSettingFile(path, old_, "5368709120"), 0);
    CCommonBNTUtility::DeleteXmlPxd(xml);
    NextStart();
  }
  // A core as the next start makes it: its folder from the setting file.
  void NextStart() {
    CJobCostMaker::SetJobCostMakerForTesting(nullptr);
    next_ = std::make_unique<CJobCostMaker>(Driver(), nullptr, [](std::string* folder, std::string* volume) {
      *folder = SettingFile().first;
      *volume = "5368709120";
      return true;
    });
    CJobCostMaker::SetJobCostMakerForTesting(next_.get());
  }
  // The records the next start finds, and the folder it opened.
  std::pair<int32_t, std::string> Found() {
    NextStart();
    if (!next_->StartJobLogDB()) return {-1, ""};
    tagJOBLOGDB_FILTER_t all{};
    all.allPrinters = all.allNames = all.allTerms = true;
    int32_t count = -1;
    EXPECT_EQ(Db()->GetJobLogCount(&all, &count, nullptr), 0);
    const std::string folder = Db()->GetFolder();
    next_->EndJobLogDB();
    return {count, folder};
  }

  std::string old_, new_;
  dbtest::Snapshot records_;
  std::unique_ptr<CJobCostMaker> next_;
};

using Op = FaultyFileLayer::Op;

TEST_F(JobLogMove, SettingFileThatCannotBeRewrittenUndoesTheMoveByteForByte) {
  Reset();
  const std::string settingFile = SettingFilePath();
  const std::string settingBefore = ReadFile(settingFile);
  ParserProbe parser;
  FaultyFileLayer saves({Op::Rename}, 1);
  parser.SetFileLayer(&saves);
  EXPECT_EQ(ReqJobLogMoveIF(new_.c_str(), nullptr), -1);
  parser.SetFileLayer(nullptr);
  EXPECT_TRUE(saves.Fired());
  EXPECT_EQ(dbtest::Take(old_), records_) << "every file back in the old folder as it was";
  EXPECT_TRUE(dbtest::Take(new_).empty()) << dbtest::Names(dbtest::Take(new_));
  EXPECT_EQ(ReadFile(settingFile), settingBefore);
  EXPECT_EQ(Found(), std::make_pair(int32_t{kRecords}, old_));
}

// Every file operation of the database failing from the N-th on, N = 1, 2, ... until none fails,
// and the first save of the setting file failing: whatever the move answers, the next start finds
// every record, or, when the setting file could not be written at all, the log names the folder
// that holds them.
TEST_F(JobLogMove, WhateverFailsTheJobLogsAreWhereTheSettingFileOrTheLogSays) {
  int undone = 0, named = 0, logged = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    Reset();
    LogRecorder log;
    ParserProbe parser;
    FaultyFileLayer saves({Op::Rename}, 1);
    parser.SetFileLayer(&saves);
    FaultyFileLayer files({Op::Open, Op::Write, Op::Sync, Op::Rename, Op::Link, Op::Remove, Op::MakeDir}, n, EIO,
                          true);
    int result = 0;
    {
      ScopedFileLayer scoped(&files);
      result = ReqJobLogMoveIF(new_.c_str(), nullptr);
    }
    parser.SetFileLayer(nullptr);
    EXPECT_NE(result, 0) << "a move whose setting file was not written is no success";
    if (log.Contains("the database setting file still names " + old_ + " while the job logs are in " + new_)) {
      CJobLogDB db(new_, 0);
      tagJOBLOGDB_FILTER_t all{};
      all.allPrinters = all.allNames = all.allTerms = true;
      int32_t count = -1;
      EXPECT_EQ(db.GetJobLogCount(&all, &count, nullptr), 0);
      EXPECT_EQ(count, kRecords) << "in the folder the log names";
      ++logged;
    } else {
      const auto [count, folder] = Found();
      EXPECT_EQ(count, kRecords) << "in " << folder;
      if (saves.Fired()) ++(folder == old_ ? undone : named);
    }
    if (!files.Fired()) break;
    ASSERT_LT(n, 2000) << "the loop ends";
  }
  EXPECT_GT(undone, 0) << "trials whose move was undone";
  EXPECT_GT(named, 0) << "trials whose undo failed and whose setting file names the new folder";
  EXPECT_GT(logged, 0) << "trials whose setting file could not be written at all";
}

}  // namespace
}  // namespace zarvet::test
