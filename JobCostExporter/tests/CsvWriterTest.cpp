#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "CCsvWriter.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

namespace {

// A stream whose writes take nothing and set no error number.
ssize_t SwallowNothing(void*, const char*, size_t) {
  errno = 0;
  return 0;
}

class SilentlyShortWriter : public CCsvWriter {
 protected:
  FILE* OpenFile(const char* path) override {
    if (!zarvet::test::WriteFile(path, "partial")) return nullptr;
    cookie_io_functions_t io{};
    io.write = SwallowNothing;
    return fopencookie(nullptr, "w", io);
  }
};

TEST(CsvWriter, ShortWriteWithoutAnErrorNumberIsAFailureAndRemovesTheFile) {
  const std::string path = zarvet::test::MakeDir("short") + "/out.csv";
  SilentlyShortWriter writer;
  ASSERT_EQ(writer.Open(path.c_str()), 0);
  const char* values[] = {"a"};
  ASSERT_EQ(writer.WriteValues(1, values, nullptr, nullptr), 0);
  EXPECT_EQ(writer.Close(), EIO);
  EXPECT_FALSE(std::filesystem::exists(path));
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
  EXPECT_EQ(CCsvWriter::EscapeValue("\"\"a\""), "\"\"\"\"a\"\"");
  EXPECT_EQ(CCsvWriter::EscapeValue(nullptr), "");
  EXPECT_EQ(CCsvWriter::BufferSize(), 12u * 1024 * 1024);
}

}  // namespace
