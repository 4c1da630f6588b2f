/*
 * Builds one small database through its own calls, commits it, and holds the files it leaves in
 * its folder, and an export of all of it, against stored reference bytes. The fixture does all the
 * setup, so each test starts from its own freshly committed database.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DBTestSupport.h"
#include "Golden.h"
#include "TestEnvironment.h"

namespace {

using dbtest::Add;
using dbtest::Line;

// Two printers, two field sets, names with and without sections: every file of the committed
// database and the export file of all of it keep their bytes.
class GoldenDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_unique<CJobLogDB>(folder, 0);
    dbtest::FieldSet other({"job_id", "job_owner", "extra"});
    const uint32_t otherId = db->GetFieldSetId(&other.record);
    // Times, names and the order of the adds are fixed, since a change in them could change the
    // bytes compared.
    ASSERT_EQ(Add(*db, "00:11:22:33:44:55", 1706713199, Line("poster", "bob", "s2", "")), 0);
    ASSERT_EQ(Add(*db, "00:11:22:33:44:55", 1706713260, Line("\"quoted, text\"", "ann", "", "a9")), 0);
    ASSERT_EQ(Add(*db, "SHORTID1", 1706713300, Line("short", "ann"), otherId), 0);
    ASSERT_EQ(db->Commit(), 0);
  }
  std::string root = zarvet::test::MakeDir("golden");
  std::string folder = root + "/db";
  std::unique_ptr<CJobLogDB> db;
};

TEST_F(GoldenDatabase, CommittedFilesKeepTheirBytes) {
  const auto files = dbtest::Take(folder);
  // An empty listing would let the loop below pass without comparing anything.
  ASSERT_FALSE(files.empty());
  for (const auto& [name, bytes] : files) zarvet::test::ExpectMatchesGolden("db/" + name, bytes);
}

TEST_F(GoldenDatabase, ExportFileKeepsItsBytes) {
  const tagJOBLOGDB_TERM_t everything{INT64_MIN, INT64_MAX};
  const std::string file = root + "/all.export";
  ASSERT_EQ(db->ExportJobLog(file.c_str(), "ALL", &everything, nullptr), 0);
  zarvet::test::ExpectMatchesGolden("all.export", zarvet::test::ReadFile(file));
}

}  // namespace
