// The reader against databases the real engine wrote, through the driver of the staged tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CJobLogDB.h"
#include "ChildProcess.h"
#include "DBTestSupport.h"
#include "TestEnvironment.h"

namespace {

struct Outcome {
  int exitCode;
  std::string out;
};

// Output is drained before Wait, as a child blocked on a full pipe would never exit. A child that
// did not exit normally gives -1, which no case expects.
Outcome Dump(const std::vector<std::string>& args) {
  zarvet::test::Child dump(TEST_DUMP, args);
  Outcome o{-1, dump.ReadAll()};
  const int status = dump.Wait();
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

TEST(JoblogDump, PrintsEachPrinterWithItsCountAndOnRequestItsRecords) {
  const std::string folder = zarvet::test::MakeDir("db") + "/joblog";
  {
    // The block ends the engine's hold on the database before the child process opens it.
    CJobLogDB db(folder, 0);
    // Times 86401 to 86403 are the first three seconds of 1970-01-02, the stamps the "records"
    // case expects; 90000 below is 01:00:00 that day.
    for (int i = 1; i <= 3; ++i)
      ASSERT_EQ(dbtest::Add(db, "00:1B:A9:00:10:01", 86400 + i, dbtest::Line("a" + std::to_string(i))), 0);
    ASSERT_EQ(dbtest::Add(db, "00:1B:A9:00:10:02", 90000, dbtest::Line("b1")), 0);
    ASSERT_EQ(db.Commit(), 0);
  }
  const std::string empty = zarvet::test::MakeDir("empty");
  const std::string missing = zarvet::test::Root() + "/nowhere/joblog";
  // Exit 0 is a dump, 1 a failed read and 2 a wrong command line. The failing cases expect empty
  // output because their messages go to standard error.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  } cases[] = {
      {"counts", {folder}, 0, "printer 00:1B:A9:00:10:01 records 3\nprinter 00:1B:A9:00:10:02 records 1\n"},
      {"records",
       {"--records", folder},
       0,
       "printer 00:1B:A9:00:10:01 records 3\n"
       "  1970-01-02T00:00:01Z " + dbtest::Line("a1") + "\n  1970-01-02T00:00:02Z " + dbtest::Line("a2") +
           "\n  1970-01-02T00:00:03Z " + dbtest::Line("a3") +
           "\nprinter 00:1B:A9:00:10:02 records 1\n  1970-01-02T01:00:00Z " + dbtest::Line("b1") + "\n"},
      {"an empty database", {empty}, 0, "no printers\n"},
      {"a folder that is not there", {missing}, 1, ""},
      {"no folder", {}, 2, ""},
      {"an option it does not know", {"--all", folder}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = Dump(c.args);
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_EQ(o.out, c.out);
  }
  // Holds only while the reader checks the folder before it calls the driver's start function,
  // which would create the database.
  EXPECT_FALSE(std::filesystem::exists(missing)) << "reading makes no database";
}

}  // namespace
