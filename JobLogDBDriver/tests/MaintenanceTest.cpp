#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CDBControl.h"
#include "CJobLogDBIterator.h"
#include "DBTestSupport.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

using dbtest::Add;
using dbtest::Line;

// A cancel hook that answers yes from its N-th question on.
int g_cancelAt = 0;
int g_questions = 0;
int CancelAtN() { return ++g_questions >= g_cancelAt ? 1 : 0; }
tagJOBLOGDB_CALLBACK_t CancelAfter(int n) {
  g_cancelAt = n;
  g_questions = 0;
  return tagJOBLOGDB_CALLBACK_t{nullptr, CancelAtN, nullptr};
}

const tagJOBLOGDB_TERM_t kEverything{INT64_MIN, INT64_MAX};

// Printer id and text of every committed record, through the iterator.
std::vector<std::pair<std::string, std::string>> Contents(CJobLogDB& db) {
  std::vector<CJobLogPrinter*> printers;
  db.GetJobLogList()->GetPrinters(&printers);
  CJobLogDBIterator it(printers);
  std::vector<std::pair<std::string, std::string>> out;
  while (const char* id = it.GetNextPrinterId())
    while (it.GetNextJobLogOfCurrentPrinter()) out.emplace_back(id, it.GetCurrentJobLogData());
  return out;
}

int32_t CountAll(CJobLogDB& db) {
  tagJOBLOGDB_FILTER_t filter{};
  filter.allPrinters = true;
  filter.allNames = true;
  filter.allTerms = true;
  int32_t count = -1;
  EXPECT_EQ(db.GetJobLogCount(&filter, &count, nullptr), 0);
  return count;
}

std::vector<std::string> FieldNames(CJobLogDB& db, uint32_t id) {
  tagJOBLOGDB_FIELDSET_t set{};
  std::vector<std::string> names;
  if (db.GetFieldSet(id, &set) != 0) return names;
  for (int i = 0; i < set.count; ++i) names.push_back(set.fields[i].name);
  CJobLogDB::ReleaseFieldSet(&set);
  return names;
}

class Maintenance : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_unique<CJobLogDB>(folder, 0);
    dbtest::FieldSet other({"job_id", "job_owner", "extra"});
    const uint32_t otherId = db->GetFieldSetId(&other.record);
    ASSERT_EQ(Add(*db, "00:11:22:33:44:55", 10, Line("long-id", "bob", "s2", "")), 0);
    ASSERT_EQ(Add(*db, "00:11:22:33:44:55", 11, Line("second", "ann", "", "a9")), 0);
    ASSERT_EQ(Add(*db, "SHORTID1", 12, Line("short", "ann"), otherId), 0);
    ASSERT_EQ(db->Commit(), 0);
  }
  std::string root = zarvet::test::MakeDir("maint");
  std::string folder = root + "/db";
  std::unique_ptr<CJobLogDB> db;
};

TEST_F(Maintenance, ExportOfATermWithoutRecordsGivesNoJobLogAndNoFile) {
  const std::string file = root + "/export.bin";
  const tagJOBLOGDB_TERM_t empty{1000, 2000};
  EXPECT_EQ(db->ExportJobLog(file.c_str(), "ALL", &empty, nullptr), static_cast<int>(JOBLOGDB_ERR_NO_JOBLOG));
  EXPECT_EQ(db->ExportJobLog(file.c_str(), "UNKNOWN", &kEverything, nullptr), static_cast<int>(JOBLOGDB_ERR_NO_JOBLOG));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(Maintenance, ExportedFileImportsIntoAnEmptyDatabaseWithTheSameContent) {
  const std::string file = root + "/export.bin";
  ASSERT_EQ(db->ExportJobLog(file.c_str(), "ALL", &kEverything, nullptr), 0);
  const std::string bytes = zarvet::test::ReadFile(file);
  ASSERT_GE(bytes.size(), 48u);
  std::string header(reinterpret_cast<const char*>(CDBControl::kJobLogFileGUID), 16);
  header += std::string("\x20\0\0\0", 4) + std::string(28, '\0');
  EXPECT_EQ(bytes.substr(0, 48), header);

  CJobLogDB copy(root + "/copy", 0);
  ASSERT_EQ(copy.ImportJobLog(file.c_str(), nullptr), 0);
  ASSERT_EQ(copy.Commit(), 0);
  EXPECT_EQ(Contents(copy), Contents(*db));
  for (uint32_t id : {1u, 2u}) EXPECT_EQ(FieldNames(copy, id), FieldNames(*db, id)) << id;
  EXPECT_EQ(copy.GetOwnerListObject()->GetOwnerMngId("bob") != 0, true);

  ASSERT_EQ(copy.ImportJobLog(file.c_str(), nullptr), 0);
  EXPECT_EQ(CountAll(copy), 3) << "a second import adds nothing";
}

TEST_F(Maintenance, CancelledOrFailedImportLeavesTheDatabaseAsItWas) {
  const std::string file = root + "/export.bin";
  ASSERT_EQ(db->ExportJobLog(file.c_str(), "ALL", &kEverything, nullptr), 0);
  CJobLogDB target(root + "/target", 0);
  ASSERT_EQ(Add(target, "Z", 1, Line("z")), 0);
  ASSERT_EQ(target.Commit(), 0);
  const tagJOBLOGDB_CALLBACK_t cancel = CancelAfter(5);  // 3 while reading, then during the adds
  EXPECT_EQ(target.ImportJobLog(file.c_str(), &cancel), static_cast<int>(JOBLOGDB_ERR_CANCEL));
  EXPECT_EQ(CountAll(target), 1);

  std::string damaged = zarvet::test::ReadFile(file);
  damaged.resize(damaged.size() - 3);
  zarvet::test::WriteFile(root + "/damaged.bin", damaged);
  EXPECT_EQ(target.ImportJobLog((root + "/damaged.bin").c_str(), nullptr), static_cast<int>(JOBLOGDB_ERR_FILE));
  EXPECT_EQ(CountAll(target), 1);
}

// An export file with one field and one job log whose printer id and record size the test picks.
std::string ExportFile(const std::u16string& printerId, uint32_t recordSize) {
  std::string f(reinterpret_cast<const char*>(CDBControl::kJobLogFileGUID), 16);
  auto put32 = [&](uint32_t v) { f.append(reinterpret_cast<const char*>(&v), 4); };
  put32(32);
  f.append(28, '\0');
  put32(1);
  tagDBFILE_FIELDSET_t field{};
  field.fieldSetId = 1;
  field.index = 1;
  field.name[0] = u'x';
  f.append(reinterpret_cast<const char*>(&field), sizeof field);
  put32(1);
  put32(static_cast<uint32_t>(printerId.size() * 2));
  f.append(reinterpret_cast<const char*>(printerId.data()), printerId.size() * 2);
  f.append(8, '\0');
  put32(0);
  put32(0);
  put32(1);
  put32(recordSize);
  f.append(std::min<uint32_t>(recordSize, 100), 'r');
  return f;
}

TEST_F(Maintenance, ImportRefusesOversizedRecordsAndUnsafePrinterIds) {
  struct Case {
    std::u16string printerId;
    uint32_t recordSize;
    int expected;
  };
  const Case cases[] = {
      {u"../../evil", 10, JOBLOGDB_ERR_FILE},
      {u"GOOD", 0xFFFFFFF0u, JOBLOGDB_ERR_FILE},
      {u"GOOD", 8193, JOBLOGDB_ERR_FILE},
  };
  for (const Case& c : cases) {
    zarvet::test::WriteFile(root + "/bad.bin", ExportFile(c.printerId, c.recordSize));
    EXPECT_EQ(db->ImportJobLog((root + "/bad.bin").c_str(), nullptr), c.expected) << c.recordSize;
    EXPECT_EQ(CountAll(*db), 3);
  }
}

TEST_F(Maintenance, CancelledDeleteOfAllPrintersKeepsEveryRecordAndUncommittedAdd) {
  ASSERT_EQ(Add(*db, "SHORTID1", 13, Line("uncommitted")), 0);
  const tagJOBLOGDB_CALLBACK_t cancel = CancelAfter(3);
  EXPECT_EQ(db->DeleteJobLog("ALL", &kEverything, &cancel), 0);
  EXPECT_EQ(CountAll(*db), 4);
  EXPECT_EQ(db->DeleteJobLog("ALL", &kEverything, nullptr), 0);
  EXPECT_EQ(CountAll(*db), 0);
  int64_t oldest = -1, latest = -1;
  EXPECT_EQ(db->GetOldestTime(&oldest), 0);
  EXPECT_EQ(db->GetLatestTime(&latest), 0);
  EXPECT_EQ(oldest, 0);
  EXPECT_EQ(latest, 0);
}

TEST_F(Maintenance, MoveCarriesTheDatabaseAndTheNextCommitWritesThere) {
  const std::string target = root + "/moved";
  fs::create_directories(target);
  const dbtest::Snapshot before = dbtest::Take(folder);
  ASSERT_EQ(db->MoveJobLog(target.c_str(), nullptr), 0);
  EXPECT_EQ(dbtest::Take(target), before);
  EXPECT_TRUE(dbtest::Take(folder).empty());
  ASSERT_EQ(Add(*db, "NEW", 50, Line("n")), 0);
  ASSERT_EQ(db->Commit(), 0);
  EXPECT_TRUE(fs::exists(target + "/NEW.jld"));
  EXPECT_FALSE(fs::exists(folder + "/NEW.jld"));
  EXPECT_EQ(db->MoveJobLog((root + "/missing").c_str(), nullptr), static_cast<int>(JOBLOGDB_ERR_FOLDER));
}

TEST_F(Maintenance, MoveOntoTheSourceInAnotherSpellingDoesNothing) {
  const dbtest::Snapshot before = dbtest::Take(folder);
  fs::create_directory_symlink(folder, root + "/link");
  for (const std::string& same : {folder + "/", folder + "/.", root + "/link", folder + "/../db"}) {
    EXPECT_EQ(db->MoveJobLog(same.c_str(), nullptr), 0) << same;
    EXPECT_EQ(dbtest::Take(folder), before) << same;
  }
}

TEST(FolderMove, CancelAfterTheThirdOfFiveFilesRemovesTheCopiesAndKeepsTheSources) {
  const std::string source = zarvet::test::MakeDir("src");
  const std::string target = zarvet::test::MakeDir("dst");
  std::vector<std::string> names;
  for (int i = 1; i <= 5; ++i) {
    names.push_back("f" + std::to_string(i));
    zarvet::test::WriteFile(source + "/" + names.back(), "content " + std::to_string(i));
  }
  const dbtest::Snapshot before = dbtest::Take(source);
  const tagJOBLOGDB_CALLBACK_t cancel = CancelAfter(3);
  EXPECT_EQ(CDBControl::Move(source, target, names, &cancel), static_cast<int>(JOBLOGDB_ERR_CANCEL));
  EXPECT_EQ(dbtest::Take(source), before);
  EXPECT_TRUE(dbtest::Take(target).empty());
}

}  // namespace
