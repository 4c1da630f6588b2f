/*
 * Drives the log reader, the input stream and the writer against real files and checks how lines
 * are split, which leading mark is dropped and which status each failure gives. ReadAll runs one
 * reader to its end, and the reader tests compare the lines it collected.
 */
#include <gtest/gtest.h>

#include <string>

#include "CInStreamLog.h"
#include "CLogReader.h"
#include "CLogWriter.h"
#include "TestEnvironment.h"

namespace {

std::vector<std::string> ReadAll(const std::string& path) {
  CLogReader reader;
  EXPECT_TRUE(reader.start(path.c_str()));
  std::vector<std::string> lines;
  char* line = nullptr;
  int status = 0;
  while (reader.readLine(&line, &status)) {
    // The vector takes its own copy before the buffer, which belongs to the caller, is freed.
    lines.push_back(line);
    free(line);
  }
  // readLine also returns false on failure; status 0 tells the end of the file from an error such
  // as the -1 of a reader that never started.
  EXPECT_EQ(status, 0);
  return lines;
}

TEST(LogReader, LinesOfAnyLengthComeBackWholeWithTheirBreak) {
  const std::string path = zarvet::test::MakeDir("read") + "/x.log";
  const std::string longLine = std::string(1500, 'x') + "\n";
  // Three breaks make four lines: the third is 511 + 1 = 512 bytes long, and the last has no
  // break.
  ASSERT_TRUE(zarvet::test::WriteFile(path, "a\r\n" + longLine + std::string(511, 'y') + "\nlast"));
  auto lines = ReadAll(path);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "a\r\n");
  EXPECT_EQ(lines[1], longLine);
  EXPECT_EQ(lines[2], std::string(511, 'y') + "\n");
  EXPECT_EQ(lines[3], "last");
}

TEST(LogReader, OnlyALeadingFeFfMarkIsSkipped) {
  const std::string dir = zarvet::test::MakeDir("mark");
  // Only FE FF is dropped; FF FE stays in the text. The last two cases are files shorter than the
  // mark.
  const struct {
    std::string content;
    std::string first;
  } cases[] = {{"\xFE\xFFone\n", "one\n"}, {"\xFF\xFEone\n", "\xFF\xFEone\n"}, {"o", "o"}, {"", ""}};
  for (const auto& c : cases) {
    const std::string path = dir + "/m.log";
    ASSERT_TRUE(zarvet::test::WriteFile(path, c.content));
    auto lines = ReadAll(path);
    // An empty file gives no line at all, so lines[0] must not be touched.
    EXPECT_EQ(lines.empty() ? "" : lines[0], c.first);
  }
}

TEST(LogReader, MissingFileDoesNotStart) {
  CLogReader reader;
  EXPECT_FALSE(reader.start((zarvet::test::Root() + "/none.log").c_str()));
  char* line = nullptr;
  int status = 0;
  EXPECT_FALSE(reader.readLine(&line, &status));
  EXPECT_EQ(status, -1);
}

TEST(LogStream, OpenTellsAMissingFileFromAMissingName) {
  CInStreamLog missing((zarvet::test::Root() + "/none.log").c_str());
  EXPECT_EQ(missing.open(), 4);
  CInStreamLog unnamed(nullptr);
  EXPECT_EQ(unnamed.open(), 8);
}

TEST(LogWriter, WriteIntoAMissingFolderReportsTheFailedOpen) {
  CLogWriter writer;
  EXPECT_FALSE(writer.Init(nullptr));
  // Init accepts a path whose folder is missing; the failure shows only when write opens the file.
  ASSERT_TRUE(writer.Init((zarvet::test::Root() + "/missing/x.log").c_str()));
  EXPECT_EQ(writer.write("text"), 1);
}

// A buffered record only reaches the disk at the close; losing it there is a failed write.
TEST(LogWriter, FailureAtTheCloseIsAFailedWrite) {
  CLogWriter writer;
  ASSERT_TRUE(writer.Init("/dev/full"));
  EXPECT_NE(writer.write("text"), 0);
}

}  // namespace
