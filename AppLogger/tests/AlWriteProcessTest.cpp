/*
 * Tests the plug-in when several processes use one log. Helper programs act as the other
 * processes: some write many records at once, another takes the log's lock and keeps it. The tests
 * read a line from each helper to follow its progress, wait for it to end, and then look at result
 * codes and at the log itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LoggerTestSupport.h"
#include "TestEnvironment.h"

using logger_test::Child;
using logger_test::Helper;
using logger_test::MakeInfo;
using logger_test::Plugin;
using logger_test::Records;

namespace {

using logger_test::SummaryValue;

// Four processes make 5000 calls each, so at most 20000 records. A call may time out on the lock
// and drop its record, but each one reported as written must be in the file exactly once.
TEST(AlWriteProcesses, ConcurrentWritersLeaveEveryRecordWholeAndCountedOnce) {
  const std::string path = zarvet::test::MakeDir("shared") + "/x.log";
  constexpr int kProcesses = 4;
  constexpr int kCalls = 5000;
  std::vector<std::unique_ptr<Child>> writers;
  for (int i = 0; i < kProcesses; ++i)
    writers.push_back(std::make_unique<Child>(
        Helper("logwriter"), std::vector<std::string>{MOLVINLOGGER_PLUGIN, path, "APP", "*", "e",
                                                      std::to_string(kCalls)}));
  long written = 0;
  for (auto& w : writers) {
    const std::string summary = w->ReadLine();
    ASSERT_EQ(WEXITSTATUS(w->Wait()), 0) << summary;
    EXPECT_EQ(SummaryValue(summary, "errors"), 0) << summary;
    EXPECT_EQ(SummaryValue(summary, "written") + SummaryValue(summary, "timeouts"), kCalls) << summary;
    written += SummaryValue(summary, "written");
  }
  const std::string text = zarvet::test::ReadFile(path);
  // Records() also accepts a last piece without its separator, so a cut-off final record has to be
  // ruled out separately.
  ASSERT_TRUE(text.empty() || text.substr(text.size() - 2) == "\r\n");
  const auto records = Records(text);
  EXPECT_EQ(static_cast<long>(records.size()), written);
  // Without this, a run in which every call timed out would pass with an empty log.
  EXPECT_GT(written, 0);
  size_t broken = 0;
  for (const auto& r : records) {
    const auto fields = logger_test::Split(r, ';');
    // A record has 11 fields, and none of these values contains ';', so text mixed in from another
    // writer shows up as a wrong count or a wrong tail.
    const bool whole = fields.size() == 11 && logger_test::IsTimeStamp(fields[0]) && fields[1] == "e" &&
                       fields[2].size() == 10 && fields[2].compare(0, 2, "0x") == 0 &&
                       r.substr(r.find(";logwriter;")) == ";logwriter;APP;cat;(null);42;(null);f.c;7";
    if (!whole) ++broken;
  }
  EXPECT_EQ(broken, 0u);
}

// A second process holds the log's lock through the plug-in for the given time (-1: for ever).
class HeldLock : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plugin.Loaded()); }
  // Returns only after the helper has reported "held", so the caller can rely on the lock being
  // taken. The caller owns the child process.
  std::unique_ptr<Child> Hold(const char* milliseconds) {
    auto holder = std::make_unique<Child>(Helper("lockholder"),
                                          std::vector<std::string>{MOLVINLOGGER_PLUGIN, path, milliseconds});
    EXPECT_EQ(holder->ReadLine(), "held");
    return holder;
  }
  int Write(const char* message) { return plugin.write("f.c", 1, &info, "c", nullptr, 0, 'e', message); }
  bool Logged(const char* message) const {
    return zarvet::test::ReadFile(path).find(message) != std::string::npos;
  }

  Plugin plugin;
  std::string path = zarvet::test::MakeDir("held") + "/x.log";
  // Built from path, so it must stay declared after it.
  tagAPPLOGGER_INFO_t info = MakeInfo(path);
};

// The write gives up before the 200 ms are over. Its record is dropped for good, not written later
// when the lock is released.
TEST_F(HeldLock, WriteTimesOutWhileAnotherProcessHoldsTheLockAndSucceedsAfter) {
  auto holder = Hold("200");
  EXPECT_EQ(Write("dropped"), 4);
  EXPECT_EQ(WEXITSTATUS(holder->Wait()), 0);
  EXPECT_EQ(Write("kept"), 0);
  EXPECT_FALSE(Logged("dropped"));
  EXPECT_TRUE(Logged("kept"));
}

TEST_F(HeldLock, HolderKilledWithSigkillLeavesTheLogWritable) {
  auto holder = Hold("-1");
  EXPECT_EQ(Write("while held"), 4);
  holder->Kill();
  // Waiting makes sure the killed process is gone, and its hold on the lock with it, before the
  // next write.
  holder->Wait();
  EXPECT_EQ(Write("after the kill"), 0);
  EXPECT_TRUE(Logged("after the kill"));
}

}  // namespace
