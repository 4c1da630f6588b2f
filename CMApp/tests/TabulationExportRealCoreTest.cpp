// The tabulation window's run and CSV export with the staged core, database driver and exporter,
// over the fixture database: the totals, the missing prices, the file byte for byte against a
// reference file, and no file from a run without localized fields.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "FixtureDatabaseTree.h"
#include "Golden.h"
#include "TestEnvironment.h"

namespace zarvet::test {
namespace {

TEST(TabulationExportRealCore, TheResultFileEqualsItsReferenceAndARunWithoutFieldsWritesNone) {
  const std::string contents = MakeFixtureDatabaseTree("tabulationexport");
  const std::string out = MakeDir("out");
  Child program(contents + "/MacOS/zarvet", {out + "/tabulation.csv", out + "/plain.csv"},
                {{"TZ", "UTC"}, {"LANG", "en_US.UTF-8"}});
  const std::string output = program.ReadAll();
  const int status = program.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << output;
  ASSERT_EQ(WEXITSTATUS(status), 0) << output;
  const size_t report = output.find("filters=");  // the core's own notices come first
  ASSERT_NE(report, std::string::npos) << output;
  EXPECT_EQ(output.substr(report),
            "filters=2/1\n"
            "run=1 jobs=3 total=2229 ink=108 paper=121 other=2000 maskInk=1 maskPaper=1\n"
            "missing Annex|Ink|K\n"  // no ink-name table entry: the raw name
            "missing Annex|Paper|9, General purpose\n"
            "missing Annex|Paper|9, ISO A4 (210 x 297 mm)\n"
            "missing Studio|Paper|Plain, custom_1000x500mm\n"
            "missing Studio|Paper|Plain, General purpose\n"
            "export=1\nexportWithoutFields=0\n");
  EXPECT_FALSE(std::filesystem::exists(out + "/plain.csv"));
  const std::string bytes = ReadFile(out + "/tabulation.csv");
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  ExpectMatchesGolden("tabulation_result.csv", bytes);
}

}  // namespace
}  // namespace zarvet::test
