/*
 * Checks the CSV writer directly, below the plugin interface: how it reports failures, what it
 * leaves on disk and what it logs. One test replaces the writer's stream with one that accepts no
 * bytes. Another runs the csvexport helper as a child process, kills it at chosen points and
 * compares the target file with the old content or with a complete run. The rest use the writer in
 * this process and look at return codes, captured log lines and the escaping function.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "CCsvWriter.h"
#include "ChildProcess.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

namespace {

// A stream whose writes take nothing and set no error number.
ssize_t SwallowNothing(void*, const char*, size_t) {
  // Cleared so that the failed write leaves no error number behind; the EIO expected below must
  // then come from the writer itself.
  errno = 0;
  return 0;
}

// Swaps the stream the writer opens for one that fails on output, after a few bytes have reached
// the real file, so that there is a part to remove.
class SilentlyShortWriter : public CCsvWriter {
 protected:
  FILE* OpenStream(int descriptor) override {
    const bool written = write(descriptor, "partial", 7) == 7;
    close(descriptor);
    if (!written) return nullptr;
    cookie_io_functions_t io{};
    io.write = SwallowNothing;
    return fopencookie(nullptr, "w", io);
  }
};

TEST(CsvWriter, ShortWriteWithoutAnErrorNumberIsAFailureAndRemovesTheFile) {
  const std::string folder = zarvet::test::MakeDir("short");
  const std::string path = folder + "/out.csv";
  SilentlyShortWriter writer;
  ASSERT_EQ(writer.Open(path.c_str()), 0);
  const char* values[] = {"a"};
  // This succeeds because the short row is still in the stream's buffer; the failure shows when
  // Close flushes it.
  ASSERT_EQ(writer.WriteValues(1, values, nullptr, nullptr), 0);
  EXPECT_EQ(writer.Close(), EIO);
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "neither the path nor the file beside it";
}

// The writer's file is renamed over the path only once it is whole: a writer killed anywhere
// before leaves the old file, byte for byte.
TEST(CsvWriter, KilledWriterLeavesTheOldFileAndACompleteOneReplacesItWhole) {
  const std::string folder = zarvet::test::MakeDir("killed");
  const std::string helper = std::string(TEST_HELPERS_DIR) + "/csvexport";
  // Rows 0 to 149999, each with a 90-character filler, come to about 15.2 million bytes, more than
  // the 12 MiB buffer of 12582912.
  const std::string rows = "150000";
  const std::string fresh = folder + "/fresh.csv";
  {
    zarvet::test::Child whole(helper, {fresh, rows, "none"});
    ASSERT_EQ(whole.ReadLine(), "closed 0");
    ASSERT_EQ(whole.Wait(), 0);
  }
  const std::string expected = zarvet::test::ReadFile(fresh);
  ASSERT_GT(expected.size(), CCsvWriter::BufferSize()) << "the stream must have written to the file";
  const std::string path = folder + "/jobs.csv";
  // "half" stops before row 75000, with about 7.6 million bytes produced and the buffer not yet
  // full; "written" stops after the last row but before Close; "rename" stops inside Close.
  for (const char* stop : {"half", "written", "rename"}) {
    SCOPED_TRACE(stop);
    ASSERT_TRUE(zarvet::test::WriteFile(path, "\"old\",\"file\""));
    zarvet::test::Child writer(helper, {path, rows, stop});
    // Waiting for the helper's line makes sure that it has reached the stop before it is killed.
    ASSERT_EQ(writer.ReadLine(), stop);
    writer.Kill();
    writer.Wait();
    EXPECT_EQ(zarvet::test::ReadFile(path), "\"old\",\"file\"");
  }
  zarvet::test::Child complete(helper, {path, rows, "none"});
  ASSERT_EQ(complete.ReadLine(), "closed 0");
  EXPECT_EQ(complete.Wait(), 0);
  EXPECT_TRUE(zarvet::test::ReadFile(path) == expected) << "the new file, whole";
}

TEST(CsvWriter, FailuresAndUnconvertibleTimesAreLogged) {
  zarvet::test::LogRecorder log;
  const std::string dir = zarvet::test::MakeDir("logged");
  CCsvWriter writer;
  ASSERT_EQ(writer.Open((dir + "/out.csv").c_str()), 0);
  // Negative, or so far off that its year does not fit the calendar: an empty field and a record.
  const struct {
    const char* value;
    const char* logged;
  } unconvertible[] = {
      {"-1", "UnixTime:-1"},
      {"100000000000000000", "UnixTime:100000000000000000"},
      {"9223372036854775807", "UnixTime:9223372036854775807"},
      {"99999999999999999999", "UnixTime:9223372036854775807"},
  };
  // The last value does not fit 64 bits and is logged as the largest signed one, so the conversion
  // saturates. A row with such a value still succeeds.
  for (const auto& c : unconvertible) {
    const char* values[] = {c.value};
    const char* types[] = {"datetime"};
    ASSERT_EQ(writer.WriteValues(1, values, nullptr, types), 0) << c.value;
    EXPECT_TRUE(log.Contains(std::string("Failed to convert time into string (ignored). ") + c.logged)) << c.value;
  }
  ASSERT_EQ(writer.Close(), 0);
  EXPECT_EQ(zarvet::test::ReadFile(dir + "/out.csv"), "\"\"\n\"\"\n\"\"\n\"\"");

  CCsvWriter failing;
  EXPECT_EQ(failing.Open((dir + "/missing/out.csv").c_str()), ENOENT);
  EXPECT_TRUE(log.Contains("CCsvWriter::Open() failed."));
}

TEST(CsvWriter, EscapeDoublesEveryQuote) {
  // The enclosing quotes are not added here: four characters with three quotes among them become
  // seven.
  EXPECT_EQ(CCsvWriter::EscapeValue("\"\"a\""), "\"\"\"\"a\"\"");
  EXPECT_EQ(CCsvWriter::EscapeValue(nullptr), "");
  EXPECT_EQ(CCsvWriter::BufferSize(), 12u * 1024 * 1024);
}

}  // namespace
