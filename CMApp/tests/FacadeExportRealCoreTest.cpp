// The main window's export of selected rows with the staged core, database driver and CSV
// exporter: a fixture database of three jobs of two printers (one that does not disclose its
// extra fields, one without unit costs), exported by a program of its own tree, byte for byte
// against a reference file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FixtureDatabaseTree.h"
#include "Golden.h"
#include "TestEnvironment.h"

namespace zarvet::test {
namespace {

TEST(FacadeExportRealCore, TheSelectedRowsFileEqualsItsReference) {
  const std::string contents = MakeFixtureDatabaseTree("jobcostexport");
  const std::string csv = MakeDir("out") + "/selected.csv";
  Child program(contents + "/MacOS/zarvet", {csv}, {{"TZ", "UTC"}, {"LANG", "en_US.UTF-8"}});
  const std::string output = program.ReadAll();
  const int status = program.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << output;
  ASSERT_EQ(WEXITSTATUS(status), 0) << output;
  // A line of its own; what the missing unit costs of one printer leave goes to the log only.
  EXPECT_NE(("\n" + output).find("\njobs=3\n"), std::string::npos) << output;
  const std::string bytes = ReadFile(csv);
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  ExpectMatchesGolden("selected_job_costs.csv", bytes);
}

}  // namespace
}  // namespace zarvet::test
