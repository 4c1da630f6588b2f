/*
 * Pins down the version file byte for byte and its behaviour when it is damaged, rolled back or
 * hit by a failing file call. The tests build expected contents from the constants below, then
 * compare them with the file on disk after WriteDbVer or after a PreCommit, Commit, PostCommit
 * sequence. PostCommit's argument decides whether the new file stays or the earlier state returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CJobLogDbVer.h"
#include "FaultyFileLayer.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;
using zarvet::test::FaultyFileLayer;
using Op = FaultyFileLayer::Op;

namespace {

const std::string kMagic("\x31\xC5\xD1\x92\xED\x3C\x4D\xC1\xBC\x45\xE6\x7B\xF1\xAB\x1E\x4A", 16);
// The explicit length keeps the zero bytes; built from the literal alone, the string would end
// after the first byte.
const std::string kVersion2("\x02\x00\x00\x00", 4);
// 16 bytes of magic, 4 of version and 12 reserved zero bytes make the 32 that GetVolume reports.
const std::string kGoodFile = kMagic + kVersion2 + std::string(12, '\0');

TEST(VersionFile, WriteGivesThe32BytesOfTheFormat) {
  const std::string dir = zarvet::test::MakeDir("db");
  CJobLogDbVer ver(dir);
  ver.SetJoblogDbVersion(2);
  ASSERT_EQ(ver.WriteDbVer(), 0);
  EXPECT_EQ(zarvet::test::ReadFile(dir + "/jobLogDbVer"), kGoodFile);
  EXPECT_EQ(ver.GetVolume(), 32u);
  EXPECT_EQ(fs::status(dir + "/jobLogDbVer").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // ReadDbVer is not called here: a new object has to pick up the stored version by itself.
  CJobLogDbVer again(dir);
  EXPECT_EQ(again.GetJoblogDbVersion(), 2u);
}

struct DamagedCase {
  const char* name;
  bool present;
  std::string bytes;
  const char* message;
};

// A damaged version file never stops the database: it is logged and the version stays 0.
TEST(VersionFile, DamagedFileIsLoggedAndReadFails) {
  const DamagedCase cases[] = {
      {"missing", false, "", "std::ifstream() failed."},
      {"cut in magic", true, kMagic.substr(0, 10), "read(magicHeader) failed."},
      {"wrong magic", true, std::string(16, 'x') + kVersion2 + std::string(12, '\0'), "mismatch magicHeader."},
      {"cut in version", true, kMagic + "\x02\x00", "read(version) failed."},
      {"no reserved area", true, kMagic + kVersion2, "read(reserveArea) failed."},
  };
  for (const auto& c : cases) {
    const std::string dir = zarvet::test::MakeDir("db");
    if (c.present) {
      ASSERT_TRUE(zarvet::test::WriteFile(dir + "/jobLogDbVer", c.bytes));
    }
    // The recorder is set up before the object so that messages logged during construction are
    // caught too.
    zarvet::test::LogRecorder log;
    CJobLogDbVer ver(dir);
    EXPECT_EQ(ver.GetJoblogDbVersion(), 0u) << c.name;
    EXPECT_TRUE(log.Contains(c.message)) << c.name;
    EXPECT_EQ(ver.ReadDbVer(), -1) << c.name;
  }
}

TEST(VersionFile, FailedCommitWithoutAnEarlierFileLeavesNone) {
  const std::string dir = zarvet::test::MakeDir("db");
  CJobLogDbVer ver(dir);
  ver.SetJoblogDbVersion(2);
  ASSERT_EQ(ver.PreCommit(), 0);
  EXPECT_FALSE(fs::exists(dir + "/jobLogDbVer_bk"));
  ASSERT_EQ(ver.Commit(), 0);
  ASSERT_EQ(ver.PostCommit(false), 0);
  EXPECT_FALSE(fs::exists(dir + "/jobLogDbVer"));
}

TEST(VersionFile, FailedCommitRestoresTheEarlierFileAndLeavesNoBackup) {
  const std::string dir = zarvet::test::MakeDir("db");
  const std::string before = kMagic + std::string("\x01\x00\x00\x00", 4) + std::string(12, '\0');
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/jobLogDbVer", before));
  CJobLogDbVer ver(dir);
  ver.SetJoblogDbVersion(2);
  // The failed round comes first because it puts the old contents back, which gives the successful
  // round the same starting point.
  for (bool ok : {false, true}) {
    ASSERT_EQ(ver.PreCommit(), 0);
    EXPECT_EQ(zarvet::test::ReadFile(dir + "/jobLogDbVer"), before);
    ASSERT_EQ(ver.Commit(), 0);
    EXPECT_EQ(zarvet::test::ReadFile(dir + "/jobLogDbVer"), kGoodFile);
    ASSERT_EQ(ver.PostCommit(ok), 0);
    EXPECT_EQ(zarvet::test::ReadFile(dir + "/jobLogDbVer"), ok ? kGoodFile : before);
    EXPECT_FALSE(fs::exists(dir + "/jobLogDbVer_bk"));
  }
}

// Whatever file call fails, the file is the old one (and the write failed) or the new one, whole.
TEST(VersionFile, FailingWriteNeverLeavesAPartialFile) {
  const std::string dir = zarvet::test::MakeDir("db");
  const std::string before = kMagic + std::string("\x01\x00\x00\x00", 4) + std::string(12, '\0');
  // Each round moves the fault one file call further, starting again from the old file, until a
  // write makes fewer than n of the listed calls.
  for (int n = 1;; ++n) {
    ASSERT_TRUE(zarvet::test::WriteFile(dir + "/jobLogDbVer", before));
    CJobLogDbVer ver(dir);
    ver.SetJoblogDbVersion(2);
    FaultyFileLayer faulty({Op::Open, Op::Write, Op::Sync, Op::Close, Op::Rename}, n, ENOSPC);
    int result;
    {
      zarvet::test::ScopedFileLayer scope(&faulty);
      result = ver.WriteDbVer();
    }
    const std::string now = zarvet::test::ReadFile(dir + "/jobLogDbVer");
    EXPECT_EQ(now, result == 0 ? kGoodFile : before) << "fault at call " << n;
    // One entry means that no temporary file stays beside the version file, whichever call failed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "fault at call " << n;
    // No fault fired, so this write ran undisturbed. Leaving only after the checks means that this
    // complete write is verified as well.
    if (!faulty.Fired()) break;
  }
}

}  // namespace
