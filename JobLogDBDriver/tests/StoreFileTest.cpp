/*
 * Checks how the stores under a database folder behave on disk, and how a record hands out its
 * bytes. The store tests each work in a folder from MakeDir and compare what the lists write, read
 * back or roll back with the files found there. The record test needs no folder: it follows one
 * five-byte record through copying into a caller's buffer and through the allocating GetJobLog and
 * FreeJobLog pair.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CDBFile.h"
#include "CFieldSetList.h"
#include "CJobLog.h"
#include "COwnerList.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

TEST(StoreFiles, DatabaseFolderIsCreatedForTheUserOnly) {
  const std::string folder = zarvet::test::MakeDir("base") + "/a/b/jobLogDB";
  ASSERT_TRUE(CDBFile::CreateFolder(folder));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  // The parent "b" did not exist either, so folders created on the way must get the same
  // owner-only mode as the last one.
  EXPECT_EQ(fs::status(fs::path(folder).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(CDBFile::CreateFolder(folder)) << "an existing folder is fine";
  ASSERT_TRUE(zarvet::test::WriteFile(folder + "/file", "x"));
  EXPECT_FALSE(CDBFile::CreateFolder(folder + "/file"));
}

TEST(StoreFiles, EmptyStoresWriteEmptyFilesAndReadThemBack) {
  const std::string dir = zarvet::test::MakeDir("db");
  {
    COwnerList owners(dir);
    CFieldSetList sets(dir);
    ASSERT_EQ(owners.WriteOwnerList(), 0);
    ASSERT_EQ(sets.WriteFieldSetList(), 0);
  }
  // Even a list without entries must leave a file behind, and reading its zero bytes must succeed
  // with 0 rather than count as damage.
  EXPECT_EQ(fs::file_size(dir + "/ownerList"), 0u);
  EXPECT_EQ(fs::file_size(dir + "/fieldSetList"), 0u);
  EXPECT_EQ(fs::status(dir + "/ownerList").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  COwnerList owners(dir);
  EXPECT_EQ(owners.ReadOwnerList(), 0);
  CFieldSetList sets(dir);
  EXPECT_EQ(sets.ReadFieldSetList(), 0);
}

// A backup left over from an interrupted run is not the state before this commit.
TEST(StoreFiles, FailedFirstCommitDoesNotRestoreAStaleBackup) {
  const std::string dir = zarvet::test::MakeDir("db");
  // Only the backup exists, with no ownerList beside it, so the state to return to after the
  // failed commit is "no file". Restoring "stale" would bring back owners that were not there.
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/ownerList_bk", "stale"));
  COwnerList owners(dir);
  uint32_t id;
  owners.AddOwner("ann", &id);
  ASSERT_EQ(owners.PreCommit(), 0);
  ASSERT_EQ(owners.Commit(), 0);
  ASSERT_EQ(owners.PostCommit(false), 0);
  EXPECT_FALSE(fs::exists(dir + "/ownerList"));
  EXPECT_FALSE(fs::exists(dir + "/ownerList_bk"));
}

TEST(StoredRecord, CopiesIntoTheCallersBufferOnlyWhenTheRecordFits) {
  unsigned char bytes[] = {1, 2, 3, 4, 5};
  const tagJOBLOG_DATA_t in{5, bytes};
  const CJobLog record(7, 1, 2, 3, 4, &in);
  bytes[0] = 9;  // the record holds its own copy
  struct Case {
    int32_t capacity;
    std::vector<unsigned char> expected;
  };
  // Capacity 8 leaves the three bytes past the record at 0xEE. Capacity 4 gets no partial copy:
  // the buffer is zeroed, the call still returns 0, and size reports the 5 bytes needed.
  const Case cases[] = {{5, {1, 2, 3, 4, 5}}, {8, {1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE}}, {4, {0, 0, 0, 0}}};
  for (const auto& c : cases) {
    std::vector<unsigned char> buffer(c.capacity, 0xEE);
    tagJOBLOG_DATA_t out{c.capacity, buffer.data()};
    EXPECT_EQ(record.CopyJobLog(&out), 0);
    EXPECT_EQ(out.size, 5) << "capacity " << c.capacity;
    EXPECT_EQ(buffer, c.expected) << "capacity " << c.capacity;
  }
  // Without a buffer the call fails and size drops to 0, even though the capacity of 5 would have
  // been enough.
  tagJOBLOG_DATA_t noBuffer{5, nullptr};
  EXPECT_EQ(record.CopyJobLog(&noBuffer), -1);
  EXPECT_EQ(noBuffer.size, 0);

  tagJOBLOG_DATA_t copy{};
  ASSERT_EQ(record.GetJobLog(&copy), 0);
  ASSERT_EQ(copy.size, 5);
  EXPECT_EQ(copy.data[0], 1);
  CJobLog::FreeJobLog(&copy);
  EXPECT_EQ(copy.data, nullptr);
  const CJobLog empty(7, 0, 0, 0, 1, nullptr);
  ASSERT_EQ(empty.GetJobLog(&copy), 0);
  EXPECT_EQ(copy.data, nullptr);
  EXPECT_EQ(copy.size, 0);
}

}  // namespace
