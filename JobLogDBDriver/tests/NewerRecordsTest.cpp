// Adding to a printer whose record file an earlier session summed up: records newer than every
// stored one are added without a walk over the file, and every other record is decided exactly as
// by the walk (duplicates found, files and results the same), also when the summary is missing,
// damaged or no longer names the file, and with several processes adding at once.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "CJobLogDBIterator.h"
#include "CJobLogFileSummary.h"
#include "DBTestSupport.h"
#include "FaultyFileLayer.h"
#include "FileLayer.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using dbtest::Add;
using dbtest::Line;

constexpr int kDuplicate = static_cast<int>(JOBLOGDB_ERR_DUPLICATE);

// Counts the bytes read from one file of the database.
class ReadCounter : public zfile::FileLayer {
 public:
  explicit ReadCounter(std::string name) : name_(std::move(name)) {}
  int Open(const char* p, int f, mode_t m) override {
    const int fd = FileLayer::Open(p, f, m);
    if (fd >= 0 && (f & O_ACCMODE) == O_RDONLY && fs::path(p).filename() == name_) fds_.insert(fd);
    return fd;
  }
  ssize_t Read(int fd, void* b, size_t c) override {
    const ssize_t n = FileLayer::Read(fd, b, c);
    if (n > 0 && fds_.count(fd)) bytes_ += static_cast<uint64_t>(n);
    return n;
  }
  int Close(int fd) override {
    fds_.erase(fd);
    return FileLayer::Close(fd);
  }
  uint64_t Bytes() const { return bytes_; }

 private:
  std::string name_;
  std::set<int> fds_;
  uint64_t bytes_ = 0;
};

struct Record {
  int64_t time;
  std::string id;
};
using Batch = std::vector<Record>;

// Printer A holds the times 100 to 199 and then, out of order, 150 again with other bytes: its
// newest record is not its last. Printer B holds one record.
std::string StoredDatabase(const std::string& hint) {
  const std::string folder = zarvet::test::MakeDir(hint) + "/jobs";
  CJobLogDB db(folder, 0);
  for (int64_t t = 100; t < 200; ++t) EXPECT_EQ(Add(db, "A", t, Line("a" + std::to_string(t))), 0);
  EXPECT_EQ(Add(db, "A", 150, Line("late")), 0);
  EXPECT_EQ(Add(db, "B", 500, Line("b")), 0);
  EXPECT_EQ(db.Commit(), 0);
  return folder;
}

std::string RecordFile(const std::string& folder) { return folder + "/A.jld"; }
std::string SummaryOf(const std::string& folder) { return CJobLogFileSummary::EntryPath(RecordFile(folder)); }

struct Outcome {
  std::vector<std::vector<int>> adds;
  std::vector<int> commits;
  bool walked = false;
  std::vector<std::string> logs;
};

// One session: every batch added and committed.
Outcome Session(const std::string& folder, const std::vector<Batch>& batches) {
  Outcome out;
  const uint64_t size = fs::file_size(RecordFile(folder));
  zarvet::test::LogRecorder log;
  ReadCounter counter("A.jld");
  {
    zarvet::test::ScopedFileLayer scoped(&counter);
    CJobLogDB db(folder, 0);
    for (const Batch& batch : batches) {
      out.adds.emplace_back();
      for (const Record& r : batch) out.adds.back().push_back(Add(db, "A", r.time, Line(r.id)));
      out.commits.push_back(db.Commit());
    }
  }
  out.walked = counter.Bytes() >= size;
  for (const auto& r : log.Records()) out.logs.push_back(std::to_string(r.code) + " " + r.message);
  return out;
}

// The record texts of printer A in file order.
std::vector<std::string> TextsOfA(const std::string& folder) {
  CJobLogDB db(folder, 0);
  std::vector<CJobLogPrinter*> printers;
  db.GetJobLogList()->GetPrinters(&printers);
  CJobLogDBIterator it(printers);
  std::vector<std::string> out;
  while (const char* id = it.GetNextPrinterId())
    while (std::string(id) == "A" && it.GetNextJobLogOfCurrentPrinter()) out.push_back(it.GetCurrentJobLogData());
  return out;
}

struct EqualCase {
  const char* name;
  std::vector<Batch> batches;
  std::vector<std::vector<int>> adds;
  bool walks;  // with the summary present
};

// Each case in one session over two copies of the stored database, one with the summary of A.jld
// and one without: the same results, files and log records; the walk only where a record is not
// newer than every stored one.
TEST(NewerRecords, AddWithSummaryEqualsAddWithWalk) {
  const std::vector<EqualCase> cases = {
      {"all newer", {{{200, "n1"}, {201, "n2"}, {202, "n3"}}}, {{0, 0, 0}}, false},
      {"the newest again", {{{200, "n1"}, {199, "a199"}}}, {{0, kDuplicate}}, true},
      {"the newest time with other bytes", {{{199, "other"}}}, {{0}}, true},
      {"an older record again", {{{200, "n1"}, {120, "a120"}}}, {{0, kDuplicate}}, true},
      {"the last record, which is not the newest, again", {{{150, "late"}}}, {{kDuplicate}}, true},
      {"an older new record", {{{50, "old"}}}, {{0}}, true},
      {"twice in one batch", {{{300, "x"}, {300, "x"}}}, {{0, kDuplicate}}, false},
      {"a later batch repeats a record added without the walk",
       {{{300, "x"}, {301, "y"}}, {{301, "y"}, {302, "z"}}},
       {{0, 0}, {kDuplicate, 0}},
       true},
      {"later batches newer still", {{{300, "x"}}, {{301, "y"}, {305, "z"}}}, {{0}, {0, 0}}, false},
  };
  for (const EqualCase& c : cases) {
    const std::string summed = StoredDatabase("summed");
    const std::string walked = StoredDatabase("walked");
    ASSERT_TRUE(fs::exists(SummaryOf(summed))) << c.name;
    ASSERT_TRUE(fs::remove(SummaryOf(walked))) << c.name;

    const Outcome fast = Session(summed, c.batches);
    const Outcome slow = Session(walked, c.batches);
    EXPECT_EQ(fast.adds, c.adds) << c.name;
    EXPECT_EQ(slow.adds, c.adds) << c.name;
    EXPECT_EQ(fast.commits, std::vector<int>(c.batches.size(), 0)) << c.name;
    EXPECT_EQ(slow.commits, fast.commits) << c.name;
    EXPECT_EQ(fast.walked, c.walks) << c.name;
    EXPECT_TRUE(slow.walked) << c.name;
    EXPECT_EQ(dbtest::Take(summed), dbtest::Take(walked)) << c.name;
    EXPECT_EQ(fast.logs, slow.logs) << c.name;
  }
}

void Flip(const std::string& path, size_t at) {
  std::string bytes = zarvet::test::ReadFile(path);
  ASSERT_LT(at, bytes.size());
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  ASSERT_TRUE(zarvet::test::WriteFile(path, bytes));
}

// The file put in its place by another of the same size and last record, its first record ("a100")
// at the time 900.
void ReplaceByFirstRecordAt900(const std::string& folder) {
  std::string bytes = zarvet::test::ReadFile(RecordFile(folder));
  const int64_t time = 900;
  bytes.replace(0, sizeof time, reinterpret_cast<const char*>(&time), sizeof time);
  ASSERT_TRUE(zarvet::test::WriteFile(RecordFile(folder) + ".new", bytes));
  fs::rename(RecordFile(folder) + ".new", RecordFile(folder));
}

struct FallbackCase {
  const char* name;
  void (*spoil)(const std::string& folder);
  Batch batch;
  std::vector<int> adds;
};

// A summary that is missing, damaged, of another file, or of an earlier version of the file is
// not used: the file is walked, its records decide, and the commit leaves a summary that the next
// session can use again.
TEST(NewerRecords, UnusableSummaryFallsBackToTheWalk) {
  const std::vector<FallbackCase> cases = {
      {"missing", [](const std::string& f) { fs::remove(SummaryOf(f)); }, {{200, "n"}}, {0}},
      {"cut short", [](const std::string& f) { fs::resize_file(SummaryOf(f), fs::file_size(SummaryOf(f)) / 2); },
       {{200, "n"}}, {0}},
      // Offset 40 is the newest time: unchecked, a flipped byte there would pass for a later time.
      {"flipped byte in the newest time", [](const std::string& f) { Flip(SummaryOf(f), 40); }, {{199, "a199"}},
       {kDuplicate}},
      {"of another file",
       [](const std::string& f) { fs::copy_file(CJobLogFileSummary::EntryPath(f + "/B.jld"), SummaryOf(f),
                                                fs::copy_options::overwrite_existing); },
       {{200, "n"}}, {0}},
      {"last record not where it says",
       [](const std::string& f) { CJobLogFileSummary::Write(RecordFile(f), {199, 24}); }, {{200, "n"}}, {0}},
      {"of the file before a later commit",
       [](const std::string& f) {
         const std::string earlier = zarvet::test::ReadFile(SummaryOf(f));
         {
           CJobLogDB db(f, 0);
           ASSERT_EQ(Add(db, "A", 900, Line("z")), 0);
           ASSERT_EQ(db.Commit(), 0);
         }
         ASSERT_TRUE(zarvet::test::WriteFile(SummaryOf(f), earlier));
       },
       {{900, "z"}, {901, "n"}}, {kDuplicate, 0}},
      // Same size and same last record: only the identity tells the files apart.
      {"of another file of the same size and last record put in its place",
       ReplaceByFirstRecordAt900,
       {{900, "a100"}}, {kDuplicate}},
      {"of the file before its tail was damaged",
       [](const std::string& f) { std::ofstream(RecordFile(f), std::ios::app | std::ios::binary) << "xyz"; },
       {{199, "a199"}, {200, "n"}}, {kDuplicate, 0}},
  };
  for (const FallbackCase& c : cases) {
    const std::string folder = StoredDatabase("fallback");
    const std::string twin = StoredDatabase("twin");
    c.spoil(folder);
    c.spoil(twin);
    fs::remove(SummaryOf(twin));

    const Outcome spoiled = Session(folder, {c.batch});
    const Outcome without = Session(twin, {c.batch});
    EXPECT_EQ(spoiled.adds, std::vector<std::vector<int>>{c.adds}) << c.name;
    EXPECT_EQ(without.adds, spoiled.adds) << c.name;
    EXPECT_EQ(spoiled.commits, std::vector<int>{0}) << c.name;
    EXPECT_TRUE(spoiled.walked) << c.name;
    EXPECT_EQ(TextsOfA(folder), TextsOfA(twin)) << c.name;

    const Outcome next = Session(folder, {{{1000, "later"}}});
    EXPECT_EQ(next.adds, std::vector<std::vector<int>>{{0}}) << c.name;
    EXPECT_FALSE(next.walked) << c.name << ": the walk left no summary";
  }
}

struct NextSessionCase {
  const char* name;
  void (*between)(const std::string& folder);  // what another writer does to the file meanwhile
  Batch batch;
  std::vector<int> adds;
  bool walks;
};

// A copy of the file's first record ("a100") at another time, as another process's commit would
// append it.
void AppendFirstRecordAt(const std::string& folder, int64_t time) {
  std::string bytes = zarvet::test::ReadFile(RecordFile(folder));
  tagJOBLOG_DATA_HEADER_t header{};
  ASSERT_GE(bytes.size(), sizeof header);
  std::memcpy(&header, bytes.data(), sizeof header);
  std::string record = bytes.substr(0, sizeof header + header.size);
  record.replace(0, sizeof time, reinterpret_cast<const char*>(&time), sizeof time);
  std::ofstream(RecordFile(folder), std::ios::app | std::ios::binary) << record;
}

// A session that checked records against the file leaves its index to the next session of the
// process (the fetch helper's next batch): that one is not walked again while the file is the
// one indexed, and is, with the file's records deciding, once another writer changed it.
TEST(NewerRecords, NextSessionOverTheSameFileUsesTheIndexOfTheLastOne) {
  const std::vector<NextSessionCase> cases = {
      {"file unchanged", [](const std::string&) {}, {{120, "a120"}, {130, "new"}}, {kDuplicate, 0}, false},
      {"record the last session added again", [](const std::string&) {}, {{110, "first"}}, {kDuplicate}, false},
      {"file replaced by another of other records",
       ReplaceByFirstRecordAt900,
       {{900, "a100"}, {100, "a100"}}, {kDuplicate, 0}, true},
      {"record appended by another process", [](const std::string& f) { AppendFirstRecordAt(f, 140); },
       {{140, "a100"}, {120, "a120"}}, {kDuplicate, kDuplicate}, true},
  };
  const Batch first = {{110, "first"}, {120, "a120"}};
  for (const NextSessionCase& c : cases) {
    // The twin goes through the same, each of its sessions walking the file.
    const std::string twin = StoredDatabase("next-twin");
    ASSERT_EQ(Session(twin, {first}).commits, std::vector<int>{0}) << c.name;
    c.between(twin);
    fs::remove(SummaryOf(twin));
    const std::string folder = StoredDatabase("next");
    const Outcome before = Session(folder, {first});
    EXPECT_EQ(before.adds, (std::vector<std::vector<int>>{{0, kDuplicate}})) << c.name;
    EXPECT_TRUE(before.walked) << c.name;
    c.between(folder);

    const Outcome next = Session(folder, {c.batch});
    const Outcome walked = Session(twin, {c.batch});
    EXPECT_EQ(next.adds, std::vector<std::vector<int>>{c.adds}) << c.name;
    EXPECT_EQ(walked.adds, next.adds) << c.name;
    EXPECT_TRUE(walked.walked) << c.name;
    EXPECT_EQ(next.walked, c.walks) << c.name;
    EXPECT_EQ(TextsOfA(folder), TextsOfA(twin)) << c.name;
  }
}

pid_t Start(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Processes adding overlapping ranges of one printer's records at once, each through the
// plug-in's lock: every record is stored once, whichever process's summary the next one finds.
TEST(NewerRecords, ProcessesAddingAtOnceStoreEveryRecordOnce) {
  const std::string folder = zarvet::test::MakeDir("processes") + "/jobs";
  const std::string child = std::string(TEST_HELPERS_DIR) + "/add_child";
  // Each range reaches past the one before and into the one after, so that whichever order the
  // lock gives them, most processes find records that the one before added.
  std::vector<std::pair<int, int>> ranges;
  for (int k = 0; k < 10; ++k) ranges.emplace_back(1 + 10 * k, 30 + 10 * k);
  for (int round = 0; round < 2; ++round) {
    std::vector<pid_t> children;
    for (const auto& [first, last] : ranges) {
      const int offset = round * 200;
      children.push_back(
          Start({child, ZARVET_DBDRV_PLUGIN, folder, std::to_string(first + offset), std::to_string(last + offset)}));
    }
    for (pid_t pid : children) {
      ASSERT_GT(pid, 0);
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
  }
  CJobLogDB db(folder, 0);
  std::vector<CJobLogPrinter*> printers;
  db.GetJobLogList()->GetPrinters(&printers);
  CJobLogDBIterator it(printers);
  std::multiset<std::string> stored;
  while (it.GetNextPrinterId())
    while (it.GetNextJobLogOfCurrentPrinter()) stored.insert(it.GetCurrentJobLogData());
  std::multiset<std::string> expected;
  for (int round = 0; round < 2; ++round)
    for (int t = 1; t <= 120; ++t) expected.insert("r" + std::to_string(t + round * 200) + ",ann,s1,a1");
  EXPECT_EQ(stored, expected);
}

}  // namespace
