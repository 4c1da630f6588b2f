/*
 * Checks the file helpers by swapping in a layer whose calls fail or write nothing, and looking at
 * the result, errno and the bytes on disk. The replacement layer is in force only while its scope
 * object lives, so files are prepared and read back outside it in the atomic write test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FaultyFileLayer.h"
#include "FileLayer.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;
using zarvet::test::FaultyFileLayer;
using Op = FaultyFileLayer::Op;

namespace {

// Whatever call fails, the target holds the old or the new bytes and no temporary is left.
TEST(AtomicWrite, FailureAtAnyStepLeavesTheOldFileWhole) {
  const std::string dir = zarvet::test::MakeDir("atomic");
  const std::string path = dir + "/state.xml";
  for (int n = 1;; ++n) {
    ASSERT_TRUE(zarvet::test::WriteFile(path, "old"));
    // The five operations share one count, so n walks through the write's calls in order until no
    // fault fires.
    FaultyFileLayer faulty({Op::Open, Op::Write, Op::Sync, Op::Close, Op::Rename}, n);
    bool ok;
    {
      zarvet::test::ScopedFileLayer scope(&faulty);
      ok = zfile::WriteFileAtomically(path, "new contents", 0600);
    }
    const std::string now = zarvet::test::ReadFile(path);
    EXPECT_EQ(now, ok ? "new contents" : "old") << "fault at call " << n;
    // Success must be reported exactly when no fault fired or the new bytes are in place; a failed
    // open, for instance, leaves "old" and must give false.
    EXPECT_EQ(ok, !faulty.Fired() || now == "new contents") << "fault at call " << n;
    // The target itself is the one entry expected.
    size_t entries = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    EXPECT_EQ(entries, 1u) << "fault at call " << n;
    if (!faulty.Fired()) break;
  }
}

TEST(WriteAll, ShortWriteWithoutErrnoIsAnError) {
  struct ZeroWriter : zfile::FileLayer {
    ssize_t Write(int, const void*, size_t) override {
      // Clearing errno proves that the EIO checked below is set by WriteAll and is not left from
      // an earlier call.
      errno = 0;
      return 0;
    }
  } zero;
  zarvet::test::ScopedFileLayer scope(&zero);
  EXPECT_FALSE(zfile::WriteAll(1, "x", 1));
  EXPECT_EQ(errno, EIO);
}

TEST(ReadWholeFile, MissingFileFails) {
  std::string out = "kept";
  EXPECT_FALSE(zfile::ReadWholeFile(zarvet::test::Root() + "/missing", &out));
  EXPECT_EQ(out, "kept");
}

}  // namespace
