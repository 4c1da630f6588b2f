// What a commit does to the folder besides its syncs: a commit of a database kept open opens each
// file once and does not list the folder, and a stale backup beside a file the commit does not
// write never survives a commit (a repair after a later crash would put it back).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "DBTestSupport.h"
#include "FaultyFileLayer.h"
#include "FileLayer.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

using dbtest::Add;
using dbtest::Line;

// Counts the opens of each name of the folder ("." for the folder itself) and its listings.
class OpenCounter : public zfile::FileLayer {
 public:
  explicit OpenCounter(std::string folder) : m_folder(std::move(folder)) {}
  int Open(const char* p, int f, mode_t m) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_opens[fs::path(p) == fs::path(m_folder) ? std::string(".") : fs::path(p).filename().string()];
    return FileLayer::Open(p, f, m);
  }
  DIR* OpenDir(const char* p) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_listings;
    return FileLayer::OpenDir(p);
  }
  std::map<std::string, int> Opens() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opens;
  }
  int Listings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listings;
  }

 private:
  std::string m_folder;
  mutable std::mutex m_mutex;
  std::map<std::string, int> m_opens;
  int m_listings = 0;
};

TEST(CommitFiles, KeptOpenCommitOpensEachFileOnceAndListsNoFolder) {
  const std::string folder = zarvet::test::MakeDir("opens") + "/jobs";
  CJobLogDB db(folder, 0);
  ASSERT_EQ(Add(db, "A", 100, Line("a0")), 0);
  ASSERT_EQ(db.Commit(), 0);
  ASSERT_EQ(Add(db, "A", 101, Line("a1", "bob", "s2", "x")), 0);
  ASSERT_EQ(db.Commit(), 0);
  ASSERT_EQ(Add(db, "A", 102, Line("a2", "cy", "s3", "y")), 0);
  OpenCounter counter(folder);
  {
    zarvet::test::ScopedFileLayer scoped(&counter);
    ASSERT_EQ(db.Commit(), 0);
  }
  const auto opens = counter.Opens();
  EXPECT_EQ(opens.count("A.jld"), 1u) << "the record file is not written";
  EXPECT_EQ(opens.count("ownerList"), 1u) << "the owner list is not written";
  for (const auto& [name, count] : opens) EXPECT_EQ(count, 1) << name << " is opened " << count << " times";
  EXPECT_EQ(counter.Listings(), 0);
}

struct StaleCase {
  const char* name;
  bool keptOpen;  // the backup appears between two commits of one open database
};

class StaleBackup : public ::testing::TestWithParam<StaleCase> {};

TEST_P(StaleBackup, BesideAFileTheCommitDoesNotWriteIsRemoved) {
  const std::string folder = zarvet::test::MakeDir("stale") + "/jobs";
  {
    CJobLogDB db(folder, 0);
    ASSERT_EQ(Add(db, "A", 100, Line("a0")), 0);
    ASSERT_EQ(Add(db, "B", 100, Line("b0")), 0);
    ASSERT_EQ(db.Commit(), 0);
  }
  CJobLogDB db(folder, 0);
  if (GetParam().keptOpen) {
    ASSERT_EQ(Add(db, "A", 101, Line("a1")), 0);
    ASSERT_EQ(db.Commit(), 0);
  }
  // B.jld is not written by the next commit; a backup of it is from no commit of this session.
  ASSERT_TRUE(zarvet::test::WriteFile(folder + "/B.jld_bk", "stale"));
  ASSERT_EQ(Add(db, "A", 102, Line("a2")), 0);
  ASSERT_EQ(db.Commit(), 0);
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find("_bk"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Cases, StaleBackup,
                         ::testing::Values(StaleCase{"FirstCommitOfTheSession", false},
                                           StaleCase{"AfterACleanCommit", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
