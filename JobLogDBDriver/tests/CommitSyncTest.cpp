// Which syncs a commit makes and in what order, seen through a file layer that records every call:
// the flag is durable before any store file is touched, every written file is durable before the
// flag goes, the flag's removal is durable before the commit returns, nothing is synced twice, and
// the syncs of each of these points run side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CDBCommitFlag.h"
#include "DBTestSupport.h"
#include "FaultyFileLayer.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

using dbtest::CommitCase;

// Records each call when it has returned; syncs of one point may come from several threads.
class RecordingLayer : public zfile::FileLayer {
 public:
  enum class Kind { Write, Sync, Rename, Remove };
  struct Event {
    Kind kind;
    std::string name;  // the file's name in the folder, "." for the folder itself
  };

  explicit RecordingLayer(std::string folder) : m_folder(std::move(folder)) {}

  int Open(const char* p, int f, mode_t m) override {
    const int fd = FileLayer::Open(p, f, m);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (fd >= 0) m_names[fd] = NameOf(p);
    // The flag's creation starts the first point.
    if (fd >= 0 && (f & O_CREAT) && NameOf(p) == CDBCommitFlag::kFileName && m_point == 0) m_point = 1;
    return fd;
  }
  ssize_t Write(int fd, const void* b, size_t c) override {
    const ssize_t n = FileLayer::Write(fd, b, c);
    Note(Kind::Write, fd);
    return n;
  }
  int Truncate(int fd, off_t l) override {
    const int r = FileLayer::Truncate(fd, l);
    Note(Kind::Write, fd);
    return r;
  }
  int Sync(int fd) override {
    Meet();
    const int r = FileLayer::Sync(fd);
    Note(Kind::Sync, fd);
    return r;
  }
  int DataSync(int fd) override {
    Meet();
    const int r = FileLayer::DataSync(fd);
    Note(Kind::Sync, fd);
    return r;
  }
  int Rename(const char* a, const char* b) override {
    const int r = FileLayer::Rename(a, b);
    Add({Kind::Rename, NameOf(b)});
    return r;
  }
  int Remove(const char* p) override {
    const int r = FileLayer::Remove(p);
    Add({Kind::Remove, NameOf(p)});
    std::lock_guard<std::mutex> lock(m_mutex);
    if (NameOf(p) == CDBCommitFlag::kFileName) m_point = 3;
    return r;
  }

  // Whether the first sync of each point before the flag goes (the flag's, then the stores')
  // met a second one while it was under way.
  std::vector<bool> Met() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_met;
  }

  std::vector<Event> Events() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
  }

 private:
  std::string NameOf(const char* path) const {
    const fs::path p(path);
    if (p == fs::path(m_folder)) return ".";
    // A temporary file counts as the file it is renamed to.
    std::string name = p.filename().string();
    const size_t temporary = name.find(".tmp-");
    if (temporary != std::string::npos) name.erase(temporary);
    return name;
  }
  void Note(Kind kind, int fd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_names.find(fd);
    const std::string name = it == m_names.end() ? "?" : it->second;
    m_events.push_back({kind, name});
    // The stores' writes start the second point.
    if (kind == Kind::Write && name != CDBCommitFlag::kFileName && m_point == 1) {
      m_point = 2;
      m_entered = 0;
    }
  }
  // The first sync of a point waits (up to a deadline met only when syncs run one by one) for a
  // second one to start, and notes whether it did.
  void Meet() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_point == 0 || m_point > 2) return;
    ++m_entered;
    m_arrived.notify_all();
    if (m_entered != 1) return;
    const bool met = m_arrived.wait_for(lock, std::chrono::seconds(10), [&] { return m_entered >= 2; });
    m_met.push_back(met);
  }
  void Add(Event e) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(std::move(e));
  }

  std::string m_folder;
  mutable std::mutex m_mutex;
  std::map<int, std::string> m_names;
  std::vector<Event> m_events;
  std::condition_variable m_arrived;
  int m_point = 0;  // 0 before the flag, 1 its syncs, 2 the stores', 3 after the flag went
  int m_entered = 0;
  std::vector<bool> m_met;
};

struct SyncCase {
  const char* name;
  CommitCase commit;
  bool keptOpen;  // the checked commit follows another one of the same open database
};

class CommitSyncs : public ::testing::TestWithParam<SyncCase> {};

TEST_P(CommitSyncs, FlagThenWrittenFilesThenRemovalAreEachDurableOnceAndInOrder) {
  const SyncCase c = GetParam();
  const std::string folder = zarvet::test::MakeDir("syncs") + "/jobs";
  {
    CJobLogDB db(folder, 0);
    dbtest::BaseOf(db, c.commit);
    if (c.commit != CommitCase::FirstCommit) {
      ASSERT_EQ(db.Commit(), 0);
    }
  }
  CJobLogDB db(folder, 0);
  if (c.keptOpen) {
    dbtest::Add(db, "A", 90, dbtest::Line("a0"));
    ASSERT_EQ(db.Commit(), 0);
  }
  dbtest::ChangesOf(db, c.commit);
  RecordingLayer layer(folder);
  {
    zarvet::test::ScopedFileLayer scoped(&layer);
    ASSERT_EQ(db.Commit(), 0);
  }
  const std::string flag = CDBCommitFlag::kFileName;
  const auto events = layer.Events();
  bool flagSynced = false, folderSynced = false, flagRemoved = false, removalSynced = false;
  std::set<std::string> written, synced;
  int syncs = 0;
  for (const auto& e : events) {
    using Kind = RecordingLayer::Kind;
    const bool store = e.name != flag && e.name != "." && e.name.find("_bk") == std::string::npos;
    if (e.kind == Kind::Sync) ++syncs;
    if (e.kind == Kind::Sync && e.name == flag) flagSynced = true;
    if (e.kind == Kind::Sync && e.name == "." && !flagRemoved) folderSynced = true;
    if (e.kind == Kind::Sync && e.name == "." && flagRemoved) removalSynced = true;
    if (e.kind == Kind::Remove && e.name == flag) flagRemoved = true;
    if ((e.kind == Kind::Write || e.kind == Kind::Rename) && store) {
      EXPECT_TRUE(flagSynced && folderSynced) << e.name << " is written before the flag is durable";
      EXPECT_FALSE(flagRemoved) << e.name << " is written after the flag went";
      written.insert(e.name);
    }
    if (e.kind == Kind::Sync && store) {
      EXPECT_FALSE(flagRemoved) << e.name << " is synced only after the flag went";
      EXPECT_TRUE(synced.insert(e.name).second) << e.name << " is synced twice";
    }
  }
  EXPECT_TRUE(flagRemoved);
  EXPECT_TRUE(removalSynced) << "the flag's removal is not synced before the commit returns";
  EXPECT_EQ(synced, written) << "a written file is not synced, or one not written is";
  // The flag, the folder with it, each written file, the folder when a name changed, and the
  // folder after the flag went.
  EXPECT_LE(syncs, static_cast<int>(written.size()) + 4);
  // And those of each point run side by side: the commit waits for three flushes, not one each.
  EXPECT_EQ(layer.Met(), (std::vector<bool>{true, true})) << "the syncs of a point run one after another";
}

INSTANTIATE_TEST_SUITE_P(Cases, CommitSyncs,
                         ::testing::Values(SyncCase{"FirstCommit", CommitCase::FirstCommit, false},
                                           SyncCase{"NewPrinter", CommitCase::NewPrinter, false},
                                           SyncCase{"Append", CommitCase::MoreRecords, false},
                                           SyncCase{"AppendKeptOpen", CommitCase::MoreRecords, true},
                                           SyncCase{"AppendAndNewPrinter", CommitCase::AppendAndNewPrinter, true},
                                           SyncCase{"Rewrite", CommitCase::DeleteAndAdd, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
