/*
 * Tests reading records back from a log through the plug-in's extract export, and calls three
 * functions directly: the time stamp parser, the separator cutter and the record filter. The
 * fixture writes a small log with known instants and builds a settings block for it. Extractions
 * pass their matches to a collector through the user pointer, and the tests compare messages, line
 * numbers and counts with it. Two tests first write a log of their own through the plug-in, so
 * writer and reader are held to the same record format.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoggerTestSupport.h"
#include "TestEnvironment.h"
#include "alExtract.h"

using logger_test::MakeInfo;
using logger_test::Plugin;

namespace {

// UTC instants of the fixture's records.
constexpr int64_t kFirst = 1714958430;   // 2024-05-06T10:20:30+09:00
// A negative offset is added to reach UTC: 01:00 + 5:30 = 06:30 UTC.
constexpr int64_t kSecond = 1714977000;  // 2024-05-06T01:00:00-05:30
constexpr int64_t kThird = 1714996800;   // 2024-05-06T12:00:00+00:00
// Midnight of 7 May at +09:00 is 15:00 UTC on 6 May, so the local date differs from the UTC one.
constexpr int64_t kFourth = 1715007600;  // 2024-05-07T00:00:00+09:00

const char* const kFixture =
    "2024-05-06T10:20:30+09:00;e;0x00000010;p;APP;c;(null);0;first;f.c;1\r\n"
    "2024-05-06T01:00:00-05:30;w;0x00000010;p;APP;c;(null);0;second;f.c;2\r\n"
    "\r\n"
    "2024-05-06T12:00:00+00:00;e;0x00000010;p;APP;c;(null);0;third;f.c;3\r\n"
    "not a record, though long enough to be read as one\r\n"
    "2024-05-07T00:00:00+09:00;i;0x00000010;p;APP;c;(null);0;fourth;f.c;4\r\n";

struct Seen {
  std::vector<std::string> records;
  std::vector<unsigned> lines;
  size_t stopAt = 0;  // 0: never stop
};

// Copies the text into a std::string because the logger's buffer is valid only during the call.
// With stopAt = 3 the first two matches return 1 and the third returns 0, which ends the
// extraction after it has been stored.
int Collect(const char* record, unsigned line, void* user) {
  auto* seen = static_cast<Seen*>(user);
  seen->records.push_back(record);
  seen->lines.push_back(line);
  return seen->stopAt && seen->records.size() == seen->stopAt ? 0 : 1;
}

// Searches from the right: ";f.c;" ends the message and the nearest ';' before it starts it, so
// "...;0;first;f.c;1" gives "first". This needs the file field to be "f.c" and a message without
// ';'.
std::string Message(const std::string& record) {
  size_t end = record.rfind(";f.c;");
  size_t start = record.rfind(';', end - 1);
  return record.substr(start + 1, end - start - 1);
}

class AlExtract : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.Loaded());
    path = zarvet::test::MakeDir("extract") + "/x.log";
    ASSERT_TRUE(zarvet::test::WriteFile(path, kFixture));
    info = MakeInfo(path);
  }
  // Runs one extraction and returns just the message texts. The count starts at -1, so the check
  // against the number of callbacks also shows that the plug-in set it.
  std::vector<std::string> Messages(const char* levels, int64_t from, int64_t to, int* result = nullptr) {
    Seen seen;
    int count = -1;
    int rc = plugin.extract(&info, levels, from, to, &count, Collect, &seen);
    if (result) *result = rc;
    EXPECT_EQ(count, static_cast<int>(seen.records.size()));
    std::vector<std::string> out;
    for (const auto& r : seen.records) out.push_back(Message(r));
    return out;
  }

  Plugin plugin;
  std::string path;
  tagAPPLOGGER_INFO_t info;
};

using Names = std::vector<std::string>;

// Bounds are compared as UTC instants, so a record is found by its own second whatever offset its
// stamp carries. The range from kSecond + 1 to kThird - 1 leaves out both ends and is empty.
TEST_F(AlExtract, SelectsByLevelAndInclusiveUtcRangeWhateverTheRecordsOffset) {
  const struct {
    const char* name;
    const char* levels;
    int64_t from, to;
    Names expected;
  } cases[] = {
      {"everything", "*", 0, INT64_MAX, {"first", "second", "third", "fourth"}},
      {"bounds are inclusive", "*", kSecond, kThird, {"second", "third"}},
      {"one second inside misses both ends", "*", kSecond + 1, kThird - 1, {}},
      {"negative offset is added", "*", kSecond, kSecond, {"second"}},
      {"positive offset is subtracted", "*", kFirst, kFirst, {"first"}},
      {"levels filter", "e", 0, INT64_MAX, {"first", "third"}},
      {"several levels", "wi", 0, INT64_MAX, {"second", "fourth"}},
      {"next local day, same UTC day", "i", kFourth, kFourth, {"fourth"}},
      {"empty levels match nothing", "", 0, INT64_MAX, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int rc = -1;
    EXPECT_EQ(Messages(c.levels, c.from, c.to, &rc), c.expected);
    EXPECT_EQ(rc, 0);
    // The same range with its ends exchanged must select the same records in the same file order.
    EXPECT_EQ(Messages(c.levels, c.to, c.from, &rc), c.expected) << "swapped bounds";
    EXPECT_EQ(rc, 0);
  }
}

TEST_F(AlExtract, CallbackGetsRecordWithoutSeparatorAndItsLineNumber) {
  Seen seen;
  int count = 0;
  ASSERT_EQ(plugin.extract(&info, "e", 0, INT64_MAX, &count, Collect, &seen), 0);
  ASSERT_EQ(seen.records.size(), 2u);
  EXPECT_EQ(seen.records[0], "2024-05-06T10:20:30+09:00;e;0x00000010;p;APP;c;(null);0;first;f.c;1");
  EXPECT_EQ(seen.lines, (std::vector<unsigned>{1, 4}));
}

// The match that stops the extraction is still counted, and stopping early gives result 0, not an
// error.
TEST_F(AlExtract, CallbackReturningZeroStopsAtThatMatch) {
  Seen seen;
  seen.stopAt = 3;
  int count = 0;
  ASSERT_EQ(plugin.extract(&info, "*", 0, INT64_MAX, &count, Collect, &seen), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(seen.records.size(), 3u);
}

TEST_F(AlExtract, WithoutCallbackItOnlyCounts) {
  int count = 0;
  ASSERT_EQ(plugin.extract(&info, "*", 0, INT64_MAX, &count, nullptr, nullptr), 0);
  EXPECT_EQ(count, 4);
}

// The two errors treat the count differently: a file that cannot be opened sets it to 0, while a
// null block returns before touching it. The starting value 99 makes the difference visible.
TEST_F(AlExtract, MissingFileAndMissingBlockAreErrors) {
  tagAPPLOGGER_INFO_t missing = MakeInfo(path + ".none");
  int count = 99;
  EXPECT_EQ(plugin.extract(&missing, "*", 0, INT64_MAX, &count, nullptr, nullptr), 2);
  EXPECT_EQ(count, 0);
  count = 99;
  EXPECT_EQ(plugin.extract(nullptr, "*", 0, INT64_MAX, &count, nullptr, nullptr), 3);
  EXPECT_EQ(count, 99);
}

TEST_F(AlExtract, TimesOutWhileAnotherProcessHoldsTheLock) {
  logger_test::Child holder(logger_test::Helper("lockholder"), {MOLVINLOGGER_PLUGIN, path, "-1"});
  // Waiting for "held" makes sure the other process owns the lock before the extraction tries to
  // take it.
  ASSERT_EQ(holder.ReadLine(), "held");
  int count = 99;
  EXPECT_EQ(plugin.extract(&info, "*", 0, INT64_MAX, &count, nullptr, nullptr), 4);
  EXPECT_EQ(count, 99);
}

TEST_F(AlExtract, ReadsBackWhatAlWriteWrote) {
  const std::string written = zarvet::test::MakeDir("roundtrip") + "/w.log";
  tagAPPLOGGER_INFO_t block = MakeInfo(written);
  // The clock is read on both sides of the writes. As the bounds are inclusive, the record matches
  // even when everything happens within the same second.
  const time_t before = time(nullptr);
  ASSERT_EQ(plugin.write("f.c", 1, &block, "c", nullptr, 0, 'e', "one"), 0);
  ASSERT_EQ(plugin.write("f.c", 2, &block, "c", nullptr, 0, 'i', "two"), 0);
  const time_t after = time(nullptr);
  Seen seen;
  int count = 0;
  ASSERT_EQ(plugin.extract(&block, "e", before, after, &count, Collect, &seen), 0);
  ASSERT_EQ(count, 1);
  EXPECT_NE(seen.records[0].find(";one;f.c;1"), std::string::npos);
}

// A line break inside a field would start a new line that reads as a record. Each control
// character is therefore written as one space: "a\r\n" becomes "a" and two spaces, and the tab in
// "\tm" becomes one. Semicolons stay as they are, so the inserted text remains part of its own
// line.
TEST_F(AlExtract, LineBreaksInTextFieldsCannotForgeARecord) {
  const std::string written = zarvet::test::MakeDir("forged") + "/w.log";
  tagAPPLOGGER_INFO_t block = MakeInfo(written);
  const std::string forged = "2024-05-06T10:20:30+09:00;e;0x00000010;p;APP;c;(null);0;forged;f.c;1";
  const struct {
    const char* file;
    const char* category;
    const char* subCategory;
    std::string message;
    const char* expected;  // the record after its time stamp and pid
  } cases[] = {
      {"f.c", "c", nullptr, "a\r\n" + forged, ";c;(null);0;a  2024-05-06T10:20:30+09:00;e;0x00000010;p;APP;c;(null);0;forged;f.c;1;f.c;1"},
      {"f.c", "c", nullptr, "a\n" + forged, ";c;(null);0;a 2024-05-06T10:20:30+09:00;e;0x00000010;p;APP;c;(null);0;forged;f.c;1;f.c;1"},
      {"f.c", "c\r\nd", "s\ne", "m\x01", ";c  d;s e;0;m ;f.c;1"},
      {"/x/f\r\n.c", "\x01", "\x1f\x7f", "\tm", "; ;  ;0; m;f  .c;1"},
  };
  const time_t before = time(nullptr);
  for (const auto& c : cases)
    ASSERT_EQ(plugin.write(c.file, 1, &block, c.category, c.subCategory, 0, 'e', c.message.c_str()), 0);
  const time_t after = time(nullptr);

  const std::vector<std::string> lines = logger_test::Records(zarvet::test::ReadFile(written));
  // One line per write proves that no field broke a record in two.
  ASSERT_EQ(lines.size(), std::size(cases));
  Seen seen;
  int count = 0;
  ASSERT_EQ(plugin.extract(&block, "*", before - 86400, after + 86400, &count, Collect, &seen), 0);
  ASSERT_EQ(count, static_cast<int>(std::size(cases)));
  EXPECT_EQ(seen.records, lines);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].find_first_of("\r\n\x01"), std::string::npos);
    // Compares from the end of the line, because the time stamp and pid before the application id
    // change from run to run.
    const std::string tail = std::string(";APP") + cases[i].expected;
    ASSERT_GE(lines[i].size(), tail.size());
    EXPECT_EQ(lines[i].substr(lines[i].size() - tail.size()), tail);
  }
}

// Malformed text and null give -1. An offset is taken off the local time: 09:00 at +09:00 is 0,
// and 18:30 on 31 December at -05:30 is also 0. A fraction is dropped, so 3.250 gives 3, but a dot
// without digits is rejected, as is a 29 February outside a leap year.
TEST(Rfc3339, ParsesOffsetsAndRejectsMalformedStamps) {
  const struct {
    const char* text;
    int64_t expected;
  } cases[] = {
      {"1970-01-01T00:00:00+00:00", 0},
      {"1970-01-01T09:00:00+09:00", 0},
      {"1969-12-31T18:30:00-05:30", 0},
      {"1970-01-01t00:00:01Z", 1},
      {"1970-01-01 00:00:02z", 2},
      {"1970-01-01T00:00:03.250+00:00", 3},
      {"2024-02-29T00:00:00Z", 1709164800},
      {"2023-02-29T00:00:00Z", -1},
      {"2024-13-01T00:00:00Z", -1},
      {"2024-05-06X00:00:00Z", -1},
      {"2024-05-06T00:00Z", -1},
      {"2024-05-06T00:00:00.Z", -1},
      {"2024-05-06T00:00:00+24:00", -1},
      {"2024-05-06T00:00:00+09", -1},
      {"2024-05-06T00:00:00+09:", -1},
      {"2024-05-06T00:00:00;e", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(from_rfc3339(c.text), c.expected) << c.text;
  EXPECT_EQ(from_rfc3339(nullptr), -1);
}

// An empty separator stands for "\r\n", so a lone "\n" is kept. Only copies at the end go: "a|b||"
// becomes "a|b".
TEST(RecordSeparator, EveryTrailingCopyIsCut) {
  const struct {
    const char* record;
    const char* separator;
    const char* expected;
  } cases[] = {
      {"a\r\n", "", "a"}, {"a\r\n\r\n", "\r\n", "a"}, {"a|b||", "|", "a|b"}, {"a\n", "", "a\n"}, {"", "", ""},
  };
  for (const auto& c : cases) {
    std::string buffer = c.record;
    remove_trailing_record_separator(buffer.data(), c.separator);
    // The cut is made in place and leaves the std::string's own size as it was, so the comparison
    // reads up to the terminator.
    EXPECT_STREQ(buffer.c_str(), c.expected) << c.record;
  }
}

// The shortest record accepted has 27 characters: a 25-character stamp, one separator and the
// level letter. At 26 the level is missing. A null level list matches nothing.
TEST(RecordFilter, ShortRecordsAreSkipped) {
  EXPECT_FALSE(log_should_be_extracted(nullptr, "*", 0, INT64_MAX));
  EXPECT_FALSE(log_should_be_extracted("2024-05-06T10:20:30+09:00;", "*", 0, INT64_MAX));
  EXPECT_TRUE(log_should_be_extracted("2024-05-06T10:20:30+09:00;e", "*", 0, INT64_MAX));
  EXPECT_FALSE(log_should_be_extracted("2024-05-06T10:20:30+09:00;e", nullptr, 0, INT64_MAX));
}

}  // namespace
