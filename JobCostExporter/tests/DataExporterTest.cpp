/*
 * Tests the exporter through the plugin's C functions, as a host program would call them: create,
 * open, an optional byte-order mark, rows, close, dispose. The fixture loads the plugin and makes
 * a fresh handle and path for each test, and its Export helper runs one whole cycle and returns
 * the file's bytes. The format tests compare those bytes with literals. The failure tests call the
 * functions one by one under a file-size limit or with a bad path, and check the codes and what is
 * left in the folder.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "DataExporter.h"
#include "FileSizeLimit.h"
#include "FormulaTexts.h"
#include "PluginBindings.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;
using zarvet::test::ReadFile;

namespace {

struct Row {
  std::vector<const char*> values;
  std::vector<const char*> types;  // empty: no types given
};

// Holds one plugin handle per test. The function pointers are copied from the plugin member, so
// they are valid only while that member lives.
class DataExporter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.Loaded()) << ZARVETEXPORTER_PLUGIN;
    ASSERT_EQ(create(&handle), 0);
    ASSERT_NE(handle, nullptr);
    path = zarvet::test::MakeDir("csv") + "/out.csv";
    // A fixed zone makes the expected times independent of the machine; the tests that need
    // another zone set it after this.
    UseTimeZone("UTC0");
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the plugin may not have loaded
    // and there is no function to call.
    if (dispose) dispose(handle);
  }
  static void UseTimeZone(const char* tz) {
    setenv("TZ", tz, 1);
    // Changing the variable alone is not enough: tzset makes the C library take up the new zone
    // for later conversions.
    tzset();
  }
  int Write(const Row& row) {
    // One placeholder name per value keeps the arrays equally long; no expected output in these
    // tests contains it.
    std::vector<const char*> names(row.values.size(), "column");
    return write(handle, static_cast<int>(row.values.size()), const_cast<const char**>(row.values.data()),
                 names.data(), row.types.empty() ? nullptr : const_cast<const char**>(row.types.data()));
  }
  // The file written from the rows, or "<error>" when a call failed.
  std::string Export(const std::vector<Row>& rows, bool withMark = false) {
    // The handle and the path are reused, so a test can export repeatedly and each successful run
    // replaces the file of the one before.
    if (open(handle, path.c_str()) != 0) return "<error>";
    if (withMark && bom(handle) != 0) return "<error>";
    for (const auto& r : rows)
      if (Write(r) != 0) return "<error>";
    if (close(handle) != 0) return "<error>";
    return ReadFile(path);
  }

  // Must stay above the pointers below: members are initialized in the order of declaration, and
  // those initializers read this one.
  zarvet::test::ExporterPlugin plugin{ZARVETEXPORTER_PLUGIN};
  DATAEXPORTER_CREATE_FN create = plugin.create;
  DATAEXPORTER_DISPOSE_FN dispose = plugin.dispose;
  DATAEXPORTER_OPEN_FN open = plugin.open;
  DATAEXPORTER_CLOSE_FN close = plugin.close;
  DATAEXPORTER_WRITEVALUES_FN write = plugin.write;
  DATAEXPORTER_WRITEBOM_FN bom = plugin.bom;
  DATAEXPORTER_HANDLE handle = nullptr;
  std::string path;
};

TEST_F(DataExporter, RowsAreQuotedJoinedByLineFeedsAndNotEndedByOne) {
  // The line feed belongs between rows, so an empty row followed by "x" gives a file that starts
  // with a line feed, and a single row has none.
  const struct {
    const char* name;
    std::vector<Row> rows;
    bool mark;
    std::string expected;
  } cases[] = {
      {"quotes doubled, empty value", {{{"a", "b\"c", ""}, {}}}, false, "\"a\",\"b\"\"c\",\"\""},
      {"two rows", {{{"a"}, {}}, {{"b", "c"}, {}}}, false, "\"a\"\n\"b\",\"c\""},
      {"null value and unknown type are text", {{{nullptr, "1,5"}, {"text", "decimal"}}}, false, "\"\",\"1,5\""},
      {"empty row", {{{}, {}}, {{"x"}, {}}}, false, "\n\"x\""},
      {"byte-order mark", {{{"a"}, {}}}, true, "\xEF\xBB\xBF\"a\""},
      {"bytes unchanged", {{{"\xE6\x97\xA5\r\n"}, {}}}, false, "\"\xE6\x97\xA5\r\n\""},
      {"no rows", {}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Export(c.rows, c.mark), c.expected);
  }
  // Three bytes for the first field, six for the second with its doubled quote, two for the empty
  // one and two commas make 13, with no line end or mark.
  EXPECT_EQ(Export({{{"a", "b\"c", ""}, {}}}).size(), 13u);
}

TEST_F(DataExporter, TextThatStartsLikeAFormulaGetsAnApostropheANumberNever) {
  for (const auto& t : zarvet::test::FormulaTexts()) {
    SCOPED_TRACE(t.text);
    const std::string text = "\"" + t.Written() + "\"";
    // A null type and an empty type both mean text and get the guarded form. The type "number"
    // leaves the value as it is, but quotes inside it are still doubled.
    EXPECT_EQ(Export({{{t.text, t.text, t.text, "x\"y"}, {nullptr, "", "number", "number"}}}),
              text + "," + text + ",\"" + t.text + "\",\"x\"\"y\"");
    EXPECT_EQ(Export({{{t.text}, {}}}), text) << "without types";
  }
}

TEST_F(DataExporter, DateTimeAndTimeSpanValuesAreFormatted) {
  const struct {
    const char* value;
    const char* type;
    const char* expected;
  } cases[] = {
      {"0", "datetime", "1970/01/01 00:00:00"},
      {"1714958430", "datetime", "2024/05/06 01:20:30"},
      {"  +86400s", "datetime", "1970/01/02 00:00:00"},
      {"-1", "datetime", ""},
      {"100000000000000000", "datetime", ""},
      {"9223372036854775807", "datetime", ""},
      {"99999999999999999999", "datetime", ""},
      {"32503680000", "datetime", "3000/01/01 00:00:00"},
      {"90061", "timespan", "25:01:01"},
      {"59", "timespan", "00:00:59"},
      {"360000", "timespan", "100:00:00"},
      {"abc", "timespan", "00:00:00"},
      {" 3600.9", "timespan", "01:00:00"},
  };
  // Time spans do not wrap at a day: 90061 is 25 * 3600 + 61, so 25:01:01. Numbers are read from
  // the front: leading spaces and a plus sign are accepted, reading stops at the "s" or the ".",
  // and "abc" counts as 0. A datetime that cannot be converted becomes an empty field.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    EXPECT_EQ(Export({{{c.value}, {c.type}}}), std::string("\"") + c.expected + "\"");
  }
}

TEST_F(DataExporter, DateTimeIsTheWritersLocalTime) {
  // The sign in a POSIX zone is reversed: "ABC-09" is nine hours ahead of UTC. In the same way
  // "IST-05:30" turns 01:20:30 into 06:50:30.
  UseTimeZone("ABC-09");
  EXPECT_EQ(Export({{{"0"}, {"datetime"}}}), "\"1970/01/01 09:00:00\"");
  UseTimeZone("IST-05:30");
  EXPECT_EQ(Export({{{"1714958430"}, {"datetime"}}}), "\"2024/05/06 06:50:30\"");
}

TEST_F(DataExporter, SameBytesUnderAGermanLocale) {
  const std::vector<Row> rows = {{{"0", "90061", "1.5", "x\"y"}, {"datetime", "timespan", "", ""}},
                                 {{"1714958430", "59"}, {"datetime", "timespan"}}};
  // Exported before the locale changes, as the reference for the second run.
  const std::string plain = Export(rows, true);
  ASSERT_NE(plain, "<error>");
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  const std::string german = Export(rows, true);
  // The locale belongs to the whole process, so it is put back before the check and before other
  // tests run.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(german, plain);
}

// The rows sit in the 12 MiB buffer until the close; a file-size limit below them makes that
// final write fail, and no truncated CSV may stay behind.
TEST_F(DataExporter, FailedFinalWriteIsReportedAndTheFileRemoved) {
  zarvet::test::FileSizeLimit limit(64);
  ASSERT_TRUE(limit.active());
  ASSERT_EQ(open(handle, path.c_str()), 0);
  const std::string value(100, 'v');
  // Five quoted rows of 102 bytes and four line feeds make 514 bytes. They exceed the limit of 64,
  // yet the calls succeed because nothing has reached the file.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Write({{value.c_str()}, {}}), 0);
  const int closed = close(handle);
  // Lifted before the checks, so that a failing one can report without the limit in force.
  limit.lift();
  EXPECT_EQ(closed, EFBIG);
  EXPECT_FALSE(fs::exists(path));
  // After the close there is no open file, and the calls answer -1 instead of a system error
  // number.
  EXPECT_EQ(Write({{"later"}, {}}), -1);
  EXPECT_EQ(bom(handle), -1);
}

TEST_F(DataExporter, FailedWriteLatchesTheWriterAndCloseRemovesThePart) {
  zarvet::test::FileSizeLimit limit(1 << 20);
  ASSERT_TRUE(limit.active());
  ASSERT_EQ(open(handle, path.c_str()), 0);
  const std::string big(13u << 20, 'b');  // more than the buffer, so it is written at once
  const int written = Write({{big.c_str()}, {}});
  limit.lift();
  EXPECT_EQ(written, EFBIG);
  // The first failure was returned as its error number; from then on the writer refuses more data
  // with -1, so no row can follow a gap.
  EXPECT_EQ(Write({{"later"}, {}}), -1);
  EXPECT_EQ(bom(handle), -1);
  const fs::path folder = fs::path(path).parent_path();
  EXPECT_FALSE(fs::exists(path)) << "the part is written beside the path";
  // The failed write leaves its part in place; removing it is the work of the close below.
  EXPECT_FALSE(fs::is_empty(folder));
  EXPECT_EQ(close(handle), 0) << "already reported";
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(DataExporter, FailedOpenReturnsTheErrorAndRemovesNothing) {
  const std::string folder = zarvet::test::MakeDir("taken");
  // The path is an existing folder. The failed open leaves nothing open, so the write is refused
  // and the close has nothing to do.
  EXPECT_EQ(open(handle, folder.c_str()), EISDIR);
  EXPECT_EQ(Write({{"a"}, {}}), -1);
  EXPECT_EQ(close(handle), 0);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(open(handle, (folder + "/missing/out.csv").c_str()), ENOENT);
}

TEST_F(DataExporter, DisposingAnOpenWriterCompletesTheFile) {
  ASSERT_EQ(open(handle, path.c_str()), 0);
  ASSERT_EQ(Write({{"a"}, {}}), 0);
  ASSERT_EQ(Write({{"b"}, {}}), 0);
  EXPECT_EQ(dispose(handle), 0);
  // Cleared so that TearDown does not dispose the same handle a second time.
  handle = nullptr;
  EXPECT_EQ(ReadFile(path), "\"a\"\n\"b\"");
  EXPECT_EQ(dispose(nullptr), 0);
}

}  // namespace
