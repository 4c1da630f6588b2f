// Faults outside the commit path: stores that cannot be read, printer ids that share a record
// file, the repair's temporary files, managed-printer changes, moves, folder reads, damaged files
// and a writer that died mid-commit.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CDBCommitFlag.h"
#include "CJobLogDBIterator.h"
#include "CheckJobLogDB.h"
#include "DBTestSupport.h"
#include "FaultyFileLayer.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using dbtest::Add;
using dbtest::Line;
using dbtest::Snapshot;
using zarvet::test::FaultyFileLayer;
using zarvet::test::ScopedFileLayer;
using Op = FaultyFileLayer::Op;

constexpr int kCommitRefused = static_cast<int>(JOBLOGDB_ERR_COMMIT);
constexpr int kParam = static_cast<int>(JOBLOGDB_ERR_PARAM);

// A committed database: printer A with three records, printer B with one.
std::string CommittedDatabase(const std::string& hint) {
  const std::string folder = zarvet::test::MakeDir(hint) + "/jobs";
  CJobLogDB db(folder, 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Add(db, "A", 100 + i, Line("a" + std::to_string(i))), 0);
  EXPECT_EQ(Add(db, "B", 200, Line("b1", "bob", "s2", "z")), 0);
  EXPECT_EQ(db.Commit(), 0);
  return folder;
}

int ChangeManaged(CJobLogDB& db, const std::vector<std::pair<std::string, bool>>& entries, bool erase = false) {
  std::vector<tagJOBLOGDB_MNGPRINTER_DATA_t> data(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    std::memset(&data[i], 0, sizeof data[i]);
    std::strncpy(data[i].printerId, entries[i].first.c_str(), sizeof data[i].printerId - 1);
    data[i].managed = entries[i].second;
    data[i].erase = erase;
  }
  const tagJOBLOGDB_MNGPRINTER_t list{static_cast<int32_t>(data.size()), data.data()};
  return db.ChangeManagePrinter(&list);
}

// Record texts of the database by printer, through the iterator.
std::map<std::string, std::vector<std::string>> Records(CJobLogDB& db) {
  std::vector<CJobLogPrinter*> printers;
  db.GetJobLogList()->GetPrinters(&printers);
  CJobLogDBIterator it(printers);
  std::map<std::string, std::vector<std::string>> out;
  while (const char* id = it.GetNextPrinterId())
    while (it.GetNextJobLogOfCurrentPrinter()) out[id].push_back(it.GetCurrentJobLogData());
  return out;
}

// Fails the opening, or the first read, of one file of the folder.
class FileFaultLayer : public zfile::FileLayer {
 public:
  FileFaultLayer(std::string name, Op op, int error) : name_(std::move(name)), op_(op), error_(error) {}
  int Open(const char* p, int f, mode_t m) override {
    const bool target = fs::path(p).filename() == name_;
    if (target && op_ == Op::Open) {
      errno = error_;
      return -1;
    }
    const int fd = FileLayer::Open(p, f, m);
    if (target && fd >= 0) targetFd_ = fd;
    return fd;
  }
  ssize_t Read(int fd, void* b, size_t c) override {
    if (fd == targetFd_ && op_ == Op::Read) {
      errno = error_;
      return -1;
    }
    return FileLayer::Read(fd, b, c);
  }
  int Close(int fd) override {
    if (fd == targetFd_) targetFd_ = -1;
    return FileLayer::Close(fd);
  }

 private:
  std::string name_;
  Op op_;
  int error_;
  int targetFd_ = -1;
};

// Every store whose file cannot be opened or read (anything but ENOENT) makes every write path
// refuse with 5006 and leaves every file as it was; before, such a store was taken as empty and
// the next commit wrote the loss.
TEST(UnreadableStore, EveryWritePathRefusesAndNoFileChanges) {
  const std::string folder = CommittedDatabase("unreadable");
  const Snapshot before = dbtest::Take(folder);
  const std::string moved = zarvet::test::MakeDir("moved");
  for (const char* name : {"joblogDbSet", "sectionList", "section2List", "ownerList", "fieldSetList", "jobLogDbVer",
                           "A.jld"}) {
    for (Op op : {Op::Open, Op::Read}) {
      for (int error : {EIO, EACCES}) {
        const std::string where =
            std::string(name) + (op == Op::Open ? " open " : " read ") + std::strerror(error);
        dbtest::Restore(folder, before);
        FileFaultLayer layer(name, op, error);
        ScopedFileLayer scoped(&layer);
        CJobLogDB db(folder, 0);
        Add(db, "A", 300, Line("a4", "carl", "s3", "y"));
        Add(db, "C", 301, Line("c1"));
        EXPECT_EQ(db.Commit(), kCommitRefused) << where;
        EXPECT_EQ(ChangeManaged(db, {{"D", true}}), kCommitRefused) << where;
        EXPECT_EQ(db.MoveJobLog(moved.c_str(), nullptr), kCommitRefused) << where;
        EXPECT_EQ(dbtest::Take(folder), before) << where;
        EXPECT_TRUE(fs::is_empty(moved)) << where;
      }
    }
  }
}

// Only a missing file is an empty store: the database opens and commits as usual.
TEST(UnreadableStore, MissingFileCountsAsEmpty) {
  const std::string folder = CommittedDatabase("missing");
  const Snapshot before = dbtest::Take(folder);
  for (const char* name : {"sectionList", "section2List", "ownerList", "fieldSetList", "jobLogDbVer", "B.jld"}) {
    dbtest::Restore(folder, before);
    fs::remove(folder + "/" + name);
    CJobLogDB db(folder, 0);
    EXPECT_EQ(Add(db, "A", 300, Line("a4")), 0) << name;
    EXPECT_EQ(db.Commit(), 0) << name;
  }
}

// "AA:BB" and "AABB" both name AABB.jld: a second printer on the same file would lose records
// and show the rest under both ids.
TEST(PrinterIds, IdThatNamesAnotherPrintersFileIsRefused) {
  const std::string folder = zarvet::test::MakeDir("same-file") + "/jobs";
  CJobLogDB db(folder, 0);
  ASSERT_EQ(Add(db, "AA:BB", 1, Line("first")), 0);
  ASSERT_EQ(db.Commit(), 0);
  for (const char* other : {"AABB", "A:A:BB", "AAB:B:"}) {
    EXPECT_EQ(Add(db, other, 2, Line("second")), kParam) << other;
    EXPECT_EQ(ChangeManaged(db, {{other, true}}), kParam) << other;
  }
  EXPECT_EQ(ChangeManaged(db, {{"CC:DD", true}, {"CCDD", true}}), kParam) << "two new ids of one file in one list";
  EXPECT_EQ(Add(db, "AA:BB", 3, Line("third")), 0) << "the printer itself still takes records";
  ASSERT_EQ(db.Commit(), 0);
  CJobLogDB reopened(folder, 0);
  EXPECT_EQ(Records(reopened), (std::map<std::string, std::vector<std::string>>{
                                   {"AA:BB", {Line("first"), Line("third")}}}));
}

// The repair removes the writers' temporary files only: a printer named "P.tmp-1" keeps its
// record file and its records.
TEST(StartupRepair, RemovesOnlyTheWritersTemporaryFiles) {
  const std::string folder = zarvet::test::MakeDir("temps") + "/jobs";
  {
    CJobLogDB db(folder, 0);
    ASSERT_EQ(Add(db, "P.tmp-1", 1, Line("p1")), 0);
    ASSERT_EQ(Add(db, "Q", 2, Line("q1")), 0);
    ASSERT_EQ(db.Commit(), 0);
  }
  const Snapshot committed = dbtest::Take(folder);
  const std::string uuid = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0ff";
  const std::vector<std::string> leftovers = {"ownerList.tmp-" + uuid, "P.tmp-1.jld.tmp-" + uuid,
                                              "Q.jld_bk.tmp-" + uuid, "flgbkfile.tmp.tmp-" + uuid};
  const std::vector<std::string> foreign = {"notes.tmp-1", "ownerList.tmp-1", "other.tmp-" + uuid};
  for (const auto& name : leftovers) zarvet::test::WriteFile(folder + "/" + name, "half");
  for (const auto& name : foreign) zarvet::test::WriteFile(folder + "/" + name, "keep");
  ASSERT_EQ(CheckJobLogDB(folder, 200), 0);
  Snapshot expected = committed;
  for (const auto& name : foreign) expected[name] = "keep";
  EXPECT_EQ(dbtest::Take(folder), expected);
  CJobLogDB db(folder, 0);
  EXPECT_EQ(Records(db)["P.tmp-1"], std::vector<std::string>{Line("p1")});
}

// Ids that cannot name a record file change nothing; a set file that cannot be rewritten is
// reported and leaves file and memory as they were.
TEST(ManagedPrinters, BadIdsAndAFailedRewriteChangeNothing) {
  const std::string folder = CommittedDatabase("managed");
  const std::string setFile = zarvet::test::ReadFile(folder + "/joblogDbSet");
  CJobLogDB db(folder, 0);
  for (const char* id : {"../x", "a/b", ".."}) {
    EXPECT_EQ(ChangeManaged(db, {{"C", true}, {id, true}}), kParam) << id;
    EXPECT_EQ(ChangeManaged(db, {{"A", false}, {id, false}}, true), kParam) << id;
    EXPECT_EQ(zarvet::test::ReadFile(folder + "/joblogDbSet"), setFile) << id;
  }
  EXPECT_EQ(db.GetJobLogList()->FindPrinter("C"), nullptr);
  for (Op op : {Op::Open, Op::Write, Op::Rename}) {
    for (bool erase : {false, true}) {
      FaultyFileLayer layer({op}, 1);
      ScopedFileLayer scoped(&layer);
      if (erase)
        EXPECT_EQ(ChangeManaged(db, {{"B", false}}, true), kCommitRefused);
      else
        EXPECT_EQ(ChangeManaged(db, {{"A", false}, {"C", true}}), kCommitRefused);
    }
  }
  EXPECT_EQ(zarvet::test::ReadFile(folder + "/joblogDbSet"), setFile);
  EXPECT_TRUE(fs::exists(folder + "/B.jld")) << "an erase whose set file was not rewritten keeps the records";
  ASSERT_NE(db.GetJobLogList()->FindPrinter("A"), nullptr);
  EXPECT_TRUE(db.GetJobLogList()->FindPrinter("A")->GetEnable());
  EXPECT_NE(db.GetJobLogList()->FindPrinter("B"), nullptr);
  EXPECT_EQ(db.GetJobLogList()->FindPrinter("C"), nullptr);
  EXPECT_EQ(ChangeManaged(db, {{"B", false}}, true), 0);
  EXPECT_FALSE(fs::exists(folder + "/B.jld"));
}

// A read-only database (newer printer-set file) moves nothing; otherwise every file of the
// database goes, also the record file of a printer the set file does not list.
TEST(MoveJobLog, ReadOnlyDatabaseMovesNothingAndANormalOneMovesEveryFile) {
  const std::string folder = CommittedDatabase("move");
  zarvet::test::WriteFile(folder + "/UNLISTED.jld", std::string(30, '\0'));
  zarvet::test::WriteFile(folder + "/A.jld.damaged-1700000000", "old bytes");
  const Snapshot before = dbtest::Take(folder);
  const std::string target = zarvet::test::MakeDir("target");
  {
    const std::string newer = before.at("joblogDbSet").substr(0, 16) + std::string("\x03\0\0\0", 4);
    zarvet::test::WriteFile(folder + "/joblogDbSet", newer + before.at("joblogDbSet").substr(20));
    const Snapshot readOnly = dbtest::Take(folder);
    CJobLogDB db(folder, 0);
    EXPECT_EQ(db.MoveJobLog(target.c_str(), nullptr), kCommitRefused);
    EXPECT_EQ(dbtest::Take(folder), readOnly);
    EXPECT_TRUE(fs::is_empty(target));
  }
  dbtest::Restore(folder, before);
  CJobLogDB db(folder, 0);
  ASSERT_EQ(db.MoveJobLog(target.c_str(), nullptr), 0);
  EXPECT_EQ(dbtest::Take(target), before);
  EXPECT_TRUE(dbtest::Take(folder).empty()) << dbtest::Names(dbtest::Take(folder));
  EXPECT_EQ(Add(db, "A", 400, Line("a9")), 0);
  EXPECT_EQ(db.Commit(), 0);
  EXPECT_TRUE(dbtest::Take(folder).empty());
}

// The folder's entries were read with a throwing iterator: an error aborted the host. Now the
// commit fails with 5006, changes nothing, and the next one succeeds.
TEST(FolderReads, ErrorDuringACommitFailsItAndTheProcessGoesOn) {
  const std::string folder = CommittedDatabase("folder-read");
  const Snapshot before = dbtest::Take(folder);
  for (Op op : {Op::OpenDir, Op::ReadDir}) {
    CJobLogDB db(folder, 0);
    ASSERT_EQ(Add(db, "A", 300 + static_cast<int>(op), Line("a4")), 0);
    {
      FaultyFileLayer layer({op}, 1);
      ScopedFileLayer scoped(&layer);
      EXPECT_EQ(db.Commit(), kCommitRefused);
      EXPECT_TRUE(layer.Fired());
    }
    EXPECT_EQ(dbtest::Take(folder), before);
    EXPECT_EQ(db.Commit(), 0);
    dbtest::Restore(folder, before);
  }
  {
    FaultyFileLayer layer({Op::ReadDir}, 1, EIO, true);
    ScopedFileLayer scoped(&layer);
    EXPECT_EQ(CheckJobLogDB(folder, 200), -1) << "the repair reports a folder it cannot read";
  }
}

// A file damaged in the middle keeps only its readable head in memory; before the first commit
// writes over it, the damaged file is kept aside and the log says where.
TEST(DamagedFile, IsKeptAsideBeforeTheFirstCommitWritesOverIt) {
  struct Case {
    const char* file;
    std::string damage;  // appended to the committed file
  };
  const Case cases[] = {
      {"A.jld", std::string("\x05\0\0\0\0\0\0\0\x01\0\x01\0\x01\0\0\0\x01\0\0\0\x40\0\0\0cut", 27)},
      {"joblogDbSet", std::string(100, '\x07')},
  };
  for (const Case& c : cases) {
    const std::string folder = CommittedDatabase(std::string("damaged-") + c.file);
    const std::string path = folder + "/" + c.file;
    const std::string damaged = zarvet::test::ReadFile(path) + c.damage;
    zarvet::test::WriteFile(path, damaged);
    zarvet::test::LogRecorder log;
    CJobLogDB db(folder, 0);
    ASSERT_EQ(Add(db, "A", 300, Line("a4")), 0) << c.file;
    ASSERT_EQ(db.Commit(), 0) << c.file;
    std::vector<std::string> aside;
    for (const auto& [name, bytes] : dbtest::Take(folder))
      if (name.rfind(std::string(c.file) + ".damaged-", 0) == 0) aside.push_back(name);
    ASSERT_EQ(aside.size(), 1u) << c.file << ": " << dbtest::Names(dbtest::Take(folder));
    EXPECT_EQ(zarvet::test::ReadFile(folder + "/" + aside[0]), damaged) << c.file;
    EXPECT_TRUE(log.Contains("the damaged file is kept as [" + folder + "/" + aside[0] + "]")) << c.file;
    CJobLogDB reopened(folder, 0);
    EXPECT_EQ(Records(reopened)["A"], (std::vector<std::string>{Line("a1"), Line("a2"), Line("a3"), Line("a4")}))
        << c.file;
    EXPECT_EQ(Add(reopened, "A", 301, Line("a5")), 0);
    ASSERT_EQ(reopened.Commit(), 0);
    int copies = 0;
    for (const auto& [name, bytes] : dbtest::Take(folder)) copies += name.find(".damaged-") != std::string::npos;
    EXPECT_EQ(copies, 1) << "one copy only: " << dbtest::Names(dbtest::Take(folder));
  }
}

TEST(DamagedFile, IteratorHandsOutNoHeaderOfACutRecord) {
  const std::string folder = CommittedDatabase("cut-record");
  const std::string path = folder + "/A.jld";
  const std::string file = zarvet::test::ReadFile(path);
  // The last record keeps its header and loses part of its text.
  zarvet::test::WriteFile(path, file.substr(0, file.size() - 3));
  CJobLogDB db(folder, 0);
  std::vector<CJobLogPrinter*> printers;
  db.GetJobLogList()->GetPrinters(&printers);
  CJobLogDBIterator it(printers);
  ASSERT_STREQ(it.GetNextPrinterId(), "A");
  int headers = 0;
  while (it.GetNextJobLogOfCurrentPrinter()) ++headers;
  EXPECT_EQ(headers, 2);
}

// The database's latest time counts printers that are not loaded from their files: after a
// delete in one printer it is still the newest record of the database.
TEST(LatestTime, PrintersNotLoadedStillCountAfterADelete) {
  const std::string folder = CommittedDatabase("latest");
  CJobLogDB db(folder, 0);
  const tagJOBLOGDB_TERM_t first{101, 101};
  ASSERT_EQ(db.DeleteJobLog("A", &first, nullptr), 0);
  int64_t latest = 0;
  ASSERT_EQ(db.GetLatestTime(&latest), 0);
  EXPECT_EQ(latest, 200) << "B is not loaded; its newest record comes from its file";
}

int Spawn(const std::vector<std::string>& args, bool* killed = nullptr) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (killed) *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fetch helper killed mid-commit left its flag; the next StartJobLogDB (another process,
// through the plug-in) repairs at once, so its commit succeeds without waiting for the
// background task's restart.
TEST(StartJobLogDB, RepairsAnInterruptedCommitAtOnce) {
  setenv("ZARVET_DBACCES_WAIT_MS", "200", 1);
  const std::string helpers = TEST_HELPERS_DIR;
  for (int c : {static_cast<int>(dbtest::CommitCase::MoreRecords), static_cast<int>(dbtest::CommitCase::DeleteAndAdd)}) {
    const std::string folder = zarvet::test::MakeDir("interrupted") + "/jobs";
    {
      CJobLogDB db(folder, 0);
      dbtest::BaseOf(db, static_cast<dbtest::CommitCase>(c));
      ASSERT_EQ(db.Commit(), 0);
    }
    const Snapshot before = dbtest::Take(folder);
    int interrupted = 0;
    for (long at = 1; at < 200 && interrupted < 3; ++at) {
      dbtest::Restore(folder, before);
      bool killed = false;
      Spawn({helpers + "/commit_child", folder, std::to_string(c), std::to_string(at)}, &killed);
      if (!killed) break;
      if (!CDBCommitFlag::Exists(folder)) continue;
      ++interrupted;
      const Snapshot crashed = dbtest::Take(folder);
      EXPECT_EQ(Spawn({helpers + "/start_commit_child", ZARVET_DBDRV_PLUGIN, folder}), 0)
          << "killed at " << at << ": " << dbtest::Names(crashed);
      EXPECT_FALSE(CDBCommitFlag::Exists(folder));
      CJobLogDB db(folder, 0);
      EXPECT_EQ(Records(db)["Z"], std::vector<std::string>{Line("z1")}) << "killed at " << at;
      EXPECT_EQ(Records(db)["A"], (std::vector<std::string>{Line("a1"), Line("a2"), Line("a3")}))
          << "killed at " << at << ": the interrupted commit is undone";
    }
    EXPECT_EQ(interrupted, 3);
  }
}

// A writer killed while it appends to a printer that holds records: the next StartJobLogDB (through
// the plug-in, in another process) cuts the record file back, so the printer has exactly its
// records from before that commit and its file its old bytes.
TEST(StartJobLogDB, CutsAKilledAppendBackToTheOldRecordFile) {
  setenv("ZARVET_DBACCES_WAIT_MS", "200", 1);
  const std::string helpers = TEST_HELPERS_DIR;
  for (const dbtest::CommitCase c : {dbtest::CommitCase::MoreRecords, dbtest::CommitCase::AppendAndNewPrinter}) {
    const std::string folder = zarvet::test::MakeDir("append") + "/jobs";
    {
      CJobLogDB db(folder, 0);
      dbtest::BaseOf(db, c);
      ASSERT_EQ(db.Commit(), 0);
    }
    const Snapshot before = dbtest::Take(folder);
    int appended = 0;
    // The first few such kills: each cuts the append back the same way.
    for (long at = 1; at < 400 && appended < 4; ++at) {
      dbtest::Restore(folder, before);
      bool killed = false;
      Spawn({helpers + "/commit_child", folder, std::to_string(static_cast<int>(c)), std::to_string(at)}, &killed);
      if (!killed) break;
      const Snapshot crashed = dbtest::Take(folder);
      // Only the kills that left appended bytes behind an unfinished commit.
      bool longer = false;
      for (const auto& [name, bytes] : before)
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jld") == 0 && crashed.count(name) &&
            crashed.at(name).size() > bytes.size())
          longer = true;
      if (!longer || !CDBCommitFlag::Exists(folder)) continue;
      ++appended;
      const std::string where = "killed at " + std::to_string(at) + ": " + dbtest::Names(crashed);
      EXPECT_EQ(Spawn({helpers + "/start_commit_child", ZARVET_DBDRV_PLUGIN, folder}), 0) << where;
      EXPECT_FALSE(CDBCommitFlag::Exists(folder)) << where;
      const Snapshot repaired = dbtest::Take(folder);
      for (const auto& [name, bytes] : before) {
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".jld") != 0) continue;
        ASSERT_TRUE(repaired.count(name)) << where << " " << name;
        EXPECT_EQ(repaired.at(name).size(), bytes.size()) << where << ": " << name << " keeps its old length";
        EXPECT_TRUE(repaired.at(name) == bytes) << where << ": " << name << " keeps its old bytes";
      }
      CJobLogDB db(folder, 0);
      EXPECT_EQ(Records(db)["A"], (std::vector<std::string>{Line("a1"), Line("a2"), Line("a3")})) << where;
      EXPECT_EQ(Records(db)["Z"], std::vector<std::string>{Line("z1")}) << where;
    }
    EXPECT_GT(appended, 0) << "some kill fell after the append had begun";
  }
}

}  // namespace
