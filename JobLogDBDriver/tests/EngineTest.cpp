/*
 * Drives CJobLogDB on real folders and checks return codes, stored bytes, counts and times. The
 * entry builders assemble the expected set file by hand, so its layout is checked apart from the
 * engine's own writer. Tests that care about stored state commit, then open the same folder with
 * another CJobLogDB, which can know only what reached the disk. Free space comes from a
 * replaceable query shared by all databases of the process, so the tests that set it must also put
 * it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "CJobLogList.h"
#include "DBTestSupport.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

namespace {

using dbtest::Add;
using dbtest::Line;

// The first 8 bytes hold the time and the rest the id as 16-bit units, low byte first. For "A"
// byte 8 is 'A' and byte 9 stays zero, which is right only for ASCII ids.
std::string Utf16Entry(int64_t time, const std::string& id) {
  std::string entry(520, '\0');
  std::memcpy(entry.data(), &time, 8);
  for (size_t i = 0; i < id.size(); ++i) entry[8 + 2 * i] = id[i];
  return entry;
}

// The id fills the start as 16-bit units, the managed flag is byte 512, and the lower count takes
// bytes 516 to 519. Bytes 513 to 515 stay zero and are compared too.
std::string PrinterEntry(const std::string& id, bool managed, uint32_t lower) {
  std::string entry(520, '\0');
  for (size_t i = 0; i < id.size(); ++i) entry[2 * i] = id[i];
  entry[512] = managed ? 1 : 0;
  std::memcpy(entry.data() + 516, &lower, 4);
  return entry;
}

// The length is 16 + 4 + 512 = 532 bytes, a figure that the offsets in the tests below build on.
std::string Header(uint32_t version) {
  std::string header(reinterpret_cast<const char*>(CJobLogList::kMagic), 16);
  header.append(reinterpret_cast<const char*>(&version), 4);
  header.append(512, '\0');
  return header;
}

// The count starts at -1, so a call that fails to write it cannot pass for an empty printer.
int32_t CountOf(CJobLogDB& db, const std::string& printer) {
  tagJOBLOGDB_PRINTER_t id{};
  std::strcpy(id.printerId, printer.c_str());
  tagJOBLOGDB_FILTER_t filter{};
  filter.printerCount = 1;
  filter.printers = &id;
  filter.allNames = true;
  filter.allTerms = true;
  int32_t count = -1;
  EXPECT_EQ(db.GetJobLogCount(&filter, &count, nullptr), 0);
  return count;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own call to MakeDir
// and shares no files through this member.
class PrinterSetFile : public ::testing::Test {
 protected:
  std::string folder = zarvet::test::MakeDir("db");
  std::string SetFile() const { return zarvet::test::ReadFile(folder + "/joblogDbSet"); }
};

// B is added before A, yet A must come first among the printers. The two time entries are the
// oldest record, 100 of A, and the latest, 500 of B.
TEST_F(PrinterSetFile, CommitWritesHeaderTimesAndPrintersInIdOrder) {
  {
    CJobLogDB db(folder, 0);
    ASSERT_EQ(Add(db, "B", 300, Line("b1")), 0);
    ASSERT_EQ(Add(db, "A", 100, Line("a1")), 0);
    ASSERT_EQ(Add(db, "B", 500, Line("b2")), 0);
    ASSERT_EQ(db.Commit(), 0);
  }
  const std::string expected = Header(2) + Utf16Entry(100, "A") + Utf16Entry(500, "B") +
                               PrinterEntry("A", true, 10000) + PrinterEntry("B", true, 10000);
  EXPECT_EQ(SetFile(), expected);
}

// The old layout has no header and a single time entry before the printers; the new one has a
// header and two time entries. P2 carries a cleared flag and the count 42, so a reader that fell
// back to defaults would be noticed.
TEST_F(PrinterSetFile, VersionOneFileIsReadAndRewrittenAsVersionTwo) {
  zarvet::test::WriteFile(folder + "/joblogDbSet",
                          Utf16Entry(0, "") + PrinterEntry("P1", true, 10000) + PrinterEntry("P2", false, 42));
  CJobLogDB db(folder, 0);
  std::vector<CJobLogPrinter*> printers;
  db.GetJobLogList()->GetPrinters(&printers);
  ASSERT_EQ(printers.size(), 2u);
  EXPECT_FALSE(printers[1]->GetEnable());
  EXPECT_EQ(printers[1]->GetLowerJobLog(), 42u);
  ASSERT_EQ(db.Commit(), 0);
  EXPECT_EQ(SetFile(), Header(2) + Utf16Entry(0, "") + Utf16Entry(0, "") + PrinterEntry("P1", true, 10000) +
                           PrinterEntry("P2", false, 42));
}

// Three ways to write are tried: a commit, a change of managed printers and a direct write of the
// set. The absent A.jld shows that the refused commit also left no records beside a set file it
// may not update.
TEST_F(PrinterSetFile, NewerVersionMakesEveryWritePathRefuseAndStaysByteIdentical) {
  const std::string newer = Header(3) + "future content";
  zarvet::test::WriteFile(folder + "/joblogDbSet", newer);
  zarvet::test::LogRecorder log;
  CJobLogDB db(folder, 0);
  EXPECT_TRUE(log.Contains("does not support the format version. [3]"));
  EXPECT_EQ(Add(db, "A", 1, Line("a")), 0) << "records may be added in memory";
  EXPECT_EQ(db.Commit(), static_cast<int>(JOBLOGDB_ERR_COMMIT));
  tagJOBLOGDB_MNGPRINTER_DATA_t entry{};
  std::strcpy(entry.printerId, "A");
  entry.managed = false;
  const tagJOBLOGDB_MNGPRINTER_t change{1, &entry};
  EXPECT_EQ(db.ChangeManagePrinter(&change), static_cast<int>(JOBLOGDB_ERR_COMMIT));
  EXPECT_EQ(db.GetJobLogList()->WriteSetData(), -1);
  EXPECT_EQ(SetFile(), newer);
  EXPECT_FALSE(std::filesystem::exists(folder + "/A.jld"));
}

TEST_F(PrinterSetFile, ManagedPrinterChangeRewritesTheFileAtOnceAndErasesRecords) {
  {
    CJobLogDB db(folder, 0);
    ASSERT_EQ(Add(db, "A", 1, Line("a")), 0);
    ASSERT_EQ(Add(db, "B", 2, Line("b")), 0);
    ASSERT_EQ(db.Commit(), 0);
  }
  CJobLogDB db(folder, 0);
  tagJOBLOGDB_MNGPRINTER_DATA_t entries[3] = {};
  std::strcpy(entries[0].printerId, "A");
  entries[0].erase = true;
  std::strcpy(entries[1].printerId, "B");
  entries[1].managed = false;
  std::strcpy(entries[2].printerId, "C");
  entries[2].managed = true;
  const tagJOBLOGDB_MNGPRINTER_t change{3, entries};
  // No commit follows, so whatever the file holds below was written by this call itself. One call
  // erases A, ends the management of B and introduces C.
  ASSERT_EQ(db.ChangeManagePrinter(&change), 0);
  EXPECT_FALSE(std::filesystem::exists(folder + "/A.jld"));
  const std::string file = SetFile();
  // 1572 is the 532-byte header plus two time entries of 520 bytes; the two printers left, B and
  // C, follow from there.
  ASSERT_EQ(file.size(), 1572u + 2 * 520);
  EXPECT_EQ(file.substr(1572), PrinterEntry("B", false, 10000) + PrinterEntry("C", true, 10000));
  EXPECT_EQ(Add(db, "B", 3, Line("b2")), static_cast<int>(JOBLOGDB_ERR_PARAM)) << "B is no longer managed";
  const tagJOBLOGDB_MNGPRINTER_t empty{0, nullptr};
  EXPECT_EQ(db.ChangeManagePrinter(&empty), static_cast<int>(JOBLOGDB_ERR_PARAM));
}

// Free space and volume limit chosen by the test.
class DiskRule : public ::testing::Test {
 protected:
  void SetUp() override {
    // The query is installed before the first database is opened, so that even the setup does not
    // depend on the real disk. It reads `capacity` when asked, which lets a test change the answer
    // while a database is open.
    CJobLogDB::SetCapacityQueryForTesting([this](const std::string&, uint64_t* bytes) {
      *bytes = capacity;
      return true;
    });
    CJobLogDB db(folder, 0);
    ASSERT_EQ(Add(db, "A", 1, Line("a1")), 0);
    ASSERT_EQ(db.Commit(), 0);
  }
  // The installed lambda holds a pointer to this fixture, so it must be replaced before the
  // fixture is destroyed.
  void TearDown() override { CJobLogDB::SetCapacityQueryForTesting(nullptr); }

  // 2 to the power of 40 bytes is ample, so the record added in SetUp is not refused.
  uint64_t capacity = 1ULL << 40;
  std::string folder = zarvet::test::MakeDir("db");
};

// Free space is ample here, so it is the limit of 1 given to the constructor that makes the
// database full. A holds one record, far below its lower count of 10000, so nothing may be deleted
// to make room. The refused record has time 0, older than the stored 1, which would show if it had
// moved the oldest time.
TEST_F(DiskRule, FullDatabaseRefusesWhileNoPrinterIsAboveItsLowerCount) {
  CJobLogDB db(folder, 1);
  EXPECT_EQ(Add(db, "B", 0, Line("b")), static_cast<int>(JOBLOGDB_ERR_DISK_FULL));
  EXPECT_EQ(CountOf(db, "A"), 1);
  int64_t oldest = -1;
  EXPECT_EQ(db.GetOldestTime(&oldest), 0);
  EXPECT_EQ(oldest, 1) << "a refused record does not move the oldest time";
}

TEST_F(DiskRule, FullDatabaseDeletesTheOldestRecordOfThePrinterAboveItsLowerCount) {
  CJobLogDB db(folder, 0);
  // With the record from SetUp, A reaches 10001, one above its lower count of 10000, so exactly
  // one record may be given up.
  for (int i = 2; i <= 10001; ++i) ASSERT_EQ(Add(db, "A", i, Line("a" + std::to_string(i))), 0);
  ASSERT_EQ(CountOf(db, "A"), 10001);

  ASSERT_EQ(db.Commit(), 0);
  // Free space equal to the reserve and no free space at all both count as full. The duplicate
  // must be found before room is made, or a record sent twice would cost a stored one.
  for (uint64_t free : {CJobLogDB::kReservedSpace, uint64_t{0}}) {
    capacity = free;
    SCOPED_TRACE(free);
    ASSERT_EQ(db.Commit(), 0) << "the free space is asked again after a commit";
    EXPECT_EQ(Add(db, "A", 5, Line("a5")), static_cast<int>(JOBLOGDB_ERR_DUPLICATE));
    EXPECT_EQ(CountOf(db, "A"), 10001) << "a re-sent record deletes nothing";
  }
  capacity = CJobLogDB::kReservedSpace;
  ASSERT_EQ(db.Commit(), 0);
  ASSERT_EQ(Add(db, "B", 20000, Line("b")), 0);
  EXPECT_EQ(CountOf(db, "A"), 10000);
  EXPECT_EQ(CountOf(db, "B"), 1);
  ASSERT_EQ(db.Commit(), 0);
  int64_t oldest = 0;
  // The oldest time follows what is stored: record 1 went, record 2 is now the oldest.
  const tagJOBLOGDB_TERM_t none{-10, -5};
  // No record has a time from -10 to -5, so the call reports that nothing matched. Deleting B next
  // leaves only A, with times 2 to 10001.
  ASSERT_EQ(db.DeleteJobLog("ALL", &none, nullptr), static_cast<int>(JOBLOGDB_ERR_NO_JOBLOG));
  const tagJOBLOGDB_TERM_t b{20000, 20000};
  ASSERT_EQ(db.DeleteJobLog("B", &b, nullptr), 0);
  EXPECT_EQ(db.GetOldestTime(&oldest), 0);
  EXPECT_EQ(oldest, 2);
}

// The limit is exact: 1 MiB above the reserve is enough, the reserve itself is not. The commit in
// between is needed because the earlier answer is kept until then.
TEST_F(DiskRule, FreeSpaceAboveTheReserveKeepsTheDatabaseOpenForRecords) {
  capacity = CJobLogDB::kReservedSpace + (1 << 20);
  CJobLogDB db(folder, 0);
  EXPECT_EQ(db.CheckDBVolume(), 0);
  capacity = CJobLogDB::kReservedSpace;
  ASSERT_EQ(db.Commit(), 0) << "the free space is asked once between commits";
  EXPECT_EQ(db.CheckDBVolume(), static_cast<int>(JOBLOGDB_ERR_DISK_FULL));
}

// MakeDir makes only the parent, so the folder would appear if opening the database or adding the
// empty record created it. The last call shows that arguments are still checked when there is
// nothing to store.
TEST(AddJobLog, EmptyRecordStoresNothingAndCreatesNoFolder) {
  const std::string folder = zarvet::test::MakeDir("db") + "/not-yet";
  CJobLogDB db(folder, 0);
  tagJOBLOGDB_DATA_t data{};
  std::strcpy(data.printerId, "A");
  data.data = "";
  EXPECT_EQ(db.AddJobLog(&data, "utf8", dbtest::Fields().data(), dbtest::Fields().size()), 0);
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(db.AddJobLog(&data, nullptr, dbtest::Fields().data(), 1), static_cast<int>(JOBLOGDB_ERR_PARAM));
}

TEST(AddJobLog, NamesComeFromTheirColumnsAndMissingOnesAreEmpty) {
  const std::string folder = zarvet::test::MakeDir("db");
  CJobLogDB db(folder, 0);
  const auto& f = dbtest::Fields();
  std::string section, account2, owner;
  // Three values meet four columns. The quotes keep "s,1" together as the third, and the fourth
  // column gets no value.
  const std::string line = "7,bob,\"s,1\"";
  ASSERT_TRUE(CJobLogDB::AnalyzeJobLog(line.c_str(), line.size(), f.data(), f.size(), &section, &account2, &owner));
  EXPECT_EQ(owner, "bob");
  EXPECT_EQ(section, "s,1");
  EXPECT_EQ(account2, "");
  EXPECT_FALSE(CJobLogDB::AnalyzeJobLog(line.c_str(), line.size(), f.data(), 0, &section, &account2, &owner));
}

}  // namespace

namespace {

// Records added to a committed printer stay in memory alone until the commit appends them; the
// file is not loaded for that, yet a record the file already holds is still a duplicate, and
// queries, deletes and later commits see file and new records together.
class AppendingPrinter : public ::testing::Test {
 protected:
  // The database is closed at the end, so each test opens a printer whose three records, at times
  // 10, 20 and 30, are in the file.
  void SetUp() override {
    CJobLogDB db(folder, 0);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(Add(db, "A", 10 * i, Line("a" + std::to_string(i))), 0);
    ASSERT_EQ(db.Commit(), 0);
  }
  // Each text is copied into a string before the view is released, since the view's data may not
  // be used after that.
  std::vector<std::string> Texts(CJobLogDB& db) {
    tagJOBLOGDB_PRINTER_t id{};
    std::strcpy(id.printerId, "A");
    tagJOBLOGDB_FILTER_t filter{};
    filter.printerCount = 1;
    filter.printers = &id;
    filter.allNames = true;
    filter.allTerms = true;
    tagJOBLOGDB_VIEW_t view{};
    EXPECT_EQ(db.GetJobLog(&filter, &view), 0);
    std::vector<std::string> out;
    for (int32_t i = 0; i < view.count; ++i) out.emplace_back(view.data[i].data);
    CJobLogDB::ReleaseView(&view);
    return out;
  }
  std::string folder = zarvet::test::MakeDir("appending") + "/jobs";
};

// A duplicate needs both the same time and the same bytes, so time 20 with another text is
// accepted. The checks cover a record in the file, one still in memory, and one that moved from
// memory to the file.
TEST_F(AppendingPrinter, RecordTheFileHoldsIsADuplicateWithoutLoadingIt) {
  CJobLogDB db(folder, 0);
  EXPECT_EQ(Add(db, "A", 40, Line("a4")), 0);
  EXPECT_FALSE(db.GetJobLogList()->FindPrinter("A")->IsLoaded());
  EXPECT_EQ(Add(db, "A", 20, Line("a2")), static_cast<int>(JOBLOGDB_ERR_DUPLICATE)) << "held by the file";
  EXPECT_EQ(Add(db, "A", 40, Line("a4")), static_cast<int>(JOBLOGDB_ERR_DUPLICATE)) << "added meanwhile";
  EXPECT_EQ(Add(db, "A", 20, Line("a2 again")), 0) << "same time, other bytes";
  ASSERT_EQ(db.Commit(), 0);
  EXPECT_EQ(Add(db, "A", 40, Line("a4")), static_cast<int>(JOBLOGDB_ERR_DUPLICATE)) << "appended by the commit";
  EXPECT_EQ(Add(db, "A", 50, Line("a5")), 0);
  ASSERT_EQ(db.Commit(), 0);
  CJobLogDB reopened(folder, 0);
  // "a2 again" has time 20 but stands after a4 with time 40: records come back in the order they
  // were added, not by time.
  EXPECT_EQ(Texts(reopened), (std::vector<std::string>{Line("a1"), Line("a2"), Line("a3"), Line("a4"),
                                                         Line("a2 again"), Line("a5")}));
}

TEST_F(AppendingPrinter, QueriesAndDeletesSeeFileAndNewRecordsTogether) {
  CJobLogDB db(folder, 0);
  ASSERT_EQ(Add(db, "A", 40, Line("a4")), 0);
  ASSERT_EQ(Add(db, "A", 50, Line("a5")), 0);
  EXPECT_EQ(CountOf(db, "A"), 5);
  EXPECT_EQ(Texts(db), (std::vector<std::string>{Line("a1"), Line("a2"), Line("a3"), Line("a4"), Line("a5")}));
  // The span takes a2 and a3 from the file and a4 from memory, so one delete has to work across
  // both.
  const tagJOBLOGDB_TERM_t span{20, 40};
  ASSERT_EQ(db.DeleteJobLog("A", &span, nullptr), 0);
  EXPECT_EQ(Texts(db), (std::vector<std::string>{Line("a1"), Line("a5")}));
  ASSERT_EQ(Add(db, "A", 60, Line("a6")), 0);
  ASSERT_EQ(db.Commit(), 0);
  CJobLogDB reopened(folder, 0);
  EXPECT_EQ(Texts(reopened), (std::vector<std::string>{Line("a1"), Line("a5"), Line("a6")}));
  int64_t latest = 0;
  ASSERT_EQ(reopened.GetLatestTime(&latest), 0);
  EXPECT_EQ(latest, 60);
}

}  // namespace
