/*
 * Tests how the log is kept under its size limit, both through the rotate export and through the
 * rotation that a write performs before it appends. The fixture gives each test a new folder, so
 * that anything besides the log and its backup can be listed as a stray. The tests fill a log up
 * to its limit, write or rotate once more, and compare the contents and the backup. A last test
 * opens the output stream class directly to check exclusive creation.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "COutStreamLog.h"
#include "FileSizeLimit.h"
#include "LoggerTestSupport.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;
using logger_test::MakeInfo;
using logger_test::Plugin;
using logger_test::Records;
using zarvet::test::ReadFile;

namespace {

class AlRotate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.Loaded());
    dir = zarvet::test::MakeDir("rotate");
    path = dir + "/x.log";
  }
  int Write(const tagAPPLOGGER_INFO_t& info, const std::string& message) {
    return plugin.write("f.c", 1, &info, "c", nullptr, 0, 'e', message.c_str());
  }
  // Entries of the folder other than the log and its backup: work or escape files left behind.
  std::vector<std::string> Strays() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename();
      if (name != "x.log" && name != "x.log.bak") out.push_back(name);
    }
    return out;
  }

  Plugin plugin;
  std::string dir;
  std::string path;
};

// The write that reaches 1000 bytes does not rotate; the next one does, before it appends. The
// file can therefore end above the limit by part of a record, and the backup is exactly the full
// file.
TEST_F(AlRotate, KeepOneBackupMovesTheFullFileAsideAndStartsANewOne) {
  tagAPPLOGGER_INFO_t info = MakeInfo(path, "*", 2, 1000);
  int n = 0;
  while (!fs::exists(path) || fs::file_size(path) < 1000) ASSERT_EQ(Write(info, "m" + std::to_string(n++)), 0);
  EXPECT_FALSE(fs::exists(path + ".bak"));
  const std::string full = ReadFile(path);
  ASSERT_EQ(Write(info, "next"), 0);
  EXPECT_EQ(ReadFile(path + ".bak"), full);
  const auto records = Records(ReadFile(path));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find(";next;"), std::string::npos);

  // A second rotation replaces the older backup.
  while (fs::file_size(path.c_str()) < 1000) ASSERT_EQ(Write(info, "again"), 0);
  const std::string second = ReadFile(path);
  ASSERT_EQ(Write(info, "last"), 0);
  EXPECT_EQ(ReadFile(path + ".bak"), second);
  EXPECT_TRUE(Strays().empty());
}

// Once the log is full, each write removes the first record and appends one, so the number of
// records stays the same.
TEST_F(AlRotate, DropOldestRemovesOneRecordPerWriteOnceFull) {
  tagAPPLOGGER_INFO_t info = MakeInfo(path, "*", 4, 1000);
  int n = 0;
  while (!fs::exists(path) || fs::file_size(path) < 1000) ASSERT_EQ(Write(info, "m" + std::to_string(n++)), 0);
  const size_t full = Records(ReadFile(path)).size();
  for (int extra = 0; extra < 3; ++extra) {
    ASSERT_EQ(Write(info, "m" + std::to_string(n++)), 0);
    const auto records = Records(ReadFile(path));
    ASSERT_EQ(records.size(), full);
    // Numbering starts at m0, so after the first extra write the oldest record left is m1.
    EXPECT_NE(records.front().find(";m" + std::to_string(extra + 1) + ";"), std::string::npos) << records.front();
    EXPECT_NE(records.back().find(";m" + std::to_string(n - 1) + ";"), std::string::npos) << records.back();
  }
  EXPECT_FALSE(fs::exists(path + ".bak"));
  EXPECT_TRUE(Strays().empty());
}

// With a limit of 10 bytes a single record is already over it, so dropping the oldest empties the
// log before the new record goes in. Mode 0640 is set by hand to show that the rewritten log keeps
// the mode of the old one.
TEST_F(AlRotate, DropOldestOfASingleRecordLeavesOnlyTheNewOneAndKeepsThePermissions) {
  tagAPPLOGGER_INFO_t info = MakeInfo(path, "*", 4, 10);
  ASSERT_EQ(Write(info, "old"), 0);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(Write(info, "new"), 0);
  const auto records = Records(ReadFile(path));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find(";new;"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The content is 35 bytes long: over a limit of 10, under 1 << 20 and far under the default that a
// maxsize of 0 selects. An unknown mode is an error only in the sense of result 2; the log keeps
// its content.
TEST_F(AlRotate, ResultCodesByModeAndSize) {
  const struct {
    const char* name;
    uint32_t rotation;
    uint64_t maxsize;
    bool fileExists;
    int result;
    bool grows;  // the file keeps its content
  } cases[] = {
      {"no rotation", 0, 10, true, 1, true},
      {"missing file", 2, 10, false, 1, true},
      {"below the limit", 2, 1u << 20, true, 1, true},
      {"default limit of 100 MiB", 4, 0, true, 1, true},
      {"unknown mode on a full file", 3, 10, true, 2, true},
      {"backup", 2, 10, true, 0, false},
      {"drop oldest", 4, 10, true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one path, so the log and backup of the previous row must go first.
    fs::remove(path);
    fs::remove(path + ".bak");
    const std::string content = "2024-05-06T10:20:30+09:00;e;first\r\n";
    if (c.fileExists) {
      ASSERT_TRUE(zarvet::test::WriteFile(path, content));
    }
    tagAPPLOGGER_INFO_t info = MakeInfo(path, "*", c.rotation, c.maxsize);
    EXPECT_EQ(plugin.rotate(&info), c.result);
    if (c.fileExists) {
      // After a backup rotation the log no longer exists under its name, which counts as content
      // not kept.
      EXPECT_EQ(fs::exists(path) && ReadFile(path) == content, c.grows);
    }
    // The record goes in whatever the rotation said.
    EXPECT_EQ(Write(info, "appended"), 0);
  }
  // Unlike write and extract, which return 3 for a null block, rotate reports nothing to do.
  EXPECT_EQ(plugin.rotate(nullptr), 1);
}

// The work file cannot be written whole under a file-size limit: the rotation fails, the log
// keeps every record and no work file stays behind.
TEST_F(AlRotate, FailedDropOldestLeavesTheLogWhole) {
  std::string content;
  for (int i = 0; i < 40; ++i) content += "2024-05-06T10:20:30+09:00;e;record " + std::to_string(i) + "\r\n";
  ASSERT_TRUE(zarvet::test::WriteFile(path, content));
  // The log has 1550 bytes, so the limit is 775. Without its first record of 38 bytes it still
  // needs 1512, which the work file cannot hold. The log itself is already past the limit, so the
  // append fails too.
  zarvet::test::FileSizeLimit limit(content.size() / 2);
  ASSERT_TRUE(limit.active());
  tagAPPLOGGER_INFO_t info = MakeInfo(path, "*", 4, 100);
  const int rotated = plugin.rotate(&info);
  const int written = Write(info, "over the limit");
  // Both results are stored and the limit lifted before the checks run, so the checks do not work
  // under it.
  limit.lift();
  EXPECT_EQ(rotated, 2);
  EXPECT_EQ(written, 2) << "a record that could not be appended is not reported as written";
  EXPECT_EQ(ReadFile(path), content);
  EXPECT_TRUE(Strays().empty());
}

TEST(WorkFile, ExclusiveCreationNeverReusesAnExistingEntry) {
  const std::string path = zarvet::test::MakeDir("work") + "/x.log.123";
  ASSERT_TRUE(zarvet::test::WriteFile(path, "someone else's\n"));
  // The same stream object is opened twice: the first attempt fails and leaves the existing entry
  // untouched, the second succeeds once the entry is gone.
  COutStreamLog stream(path.c_str(), true, 0600);
  EXPECT_NE(stream.open(), 0);
  EXPECT_EQ(ReadFile(path), "someone else's\n");
  fs::remove(path);
  EXPECT_EQ(stream.open(), 0);
  EXPECT_EQ(stream.write("mine\n"), 0);
  // Closing comes before reading, so that everything written has reached the file.
  EXPECT_EQ(stream.close(), 0);
  EXPECT_EQ(ReadFile(path), "mine\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
