#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "LoggerTestSupport.h"
#include "TestEnvironment.h"

using logger_test::Child;
using logger_test::Helper;
using logger_test::MakeInfo;
using logger_test::Plugin;
using logger_test::Records;

namespace {

long Field(const std::string& summary, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(summary, m, std::regex(name + "=(\\d+)"))) return -1;
  return std::stol(m[1]);
}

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
    EXPECT_EQ(Field(summary, "errors"), 0) << summary;
    EXPECT_EQ(Field(summary, "written") + Field(summary, "timeouts"), kCalls) << summary;
    written += Field(summary, "written");
  }
  const std::string text = zarvet::test::ReadFile(path);
  ASSERT_TRUE(text.empty() || text.substr(text.size() - 2) == "\r\n");
  const auto records = Records(text);
  EXPECT_EQ(static_cast<long>(records.size()), written);
  EXPECT_GT(written, 0);
  const std::regex whole(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d;e;0x[0-9a-f]{8};logwriter;APP;cat;\(null\);42;\(null\);f\.c;7)");
  size_t broken = 0;
  for (const auto& r : records)
    if (!std::regex_match(r, whole)) ++broken;
  EXPECT_EQ(broken, 0u);
}

TEST(AlWriteProcesses, WriteTimesOutWhileAnotherProcessHoldsTheLockAndSucceedsAfter) {
  Plugin plugin;
  ASSERT_TRUE(plugin.Loaded());
  const std::string path = zarvet::test::MakeDir("held") + "/x.log";
  tagAPPLOGGER_INFO_t info = MakeInfo(path);
  Child holder(Helper("lockholder"), {MOLVINLOGGER_PLUGIN, path, "200"});
  ASSERT_EQ(holder.ReadLine(), "held");
  EXPECT_EQ(plugin.write("f.c", 1, &info, "c", nullptr, 0, 'e', "dropped"), 4);
  EXPECT_EQ(WEXITSTATUS(holder.Wait()), 0);
  EXPECT_EQ(plugin.write("f.c", 1, &info, "c", nullptr, 0, 'e', "kept"), 0);
  const std::string text = zarvet::test::ReadFile(path);
  EXPECT_EQ(text.find("dropped"), std::string::npos);
  EXPECT_NE(text.find("kept"), std::string::npos);
}

TEST(AlWriteProcesses, HolderKilledWithSigkillLeavesTheLogWritable) {
  Plugin plugin;
  ASSERT_TRUE(plugin.Loaded());
  const std::string path = zarvet::test::MakeDir("killed") + "/x.log";
  tagAPPLOGGER_INFO_t info = MakeInfo(path);
  Child holder(Helper("lockholder"), {MOLVINLOGGER_PLUGIN, path, "-1"});
  ASSERT_EQ(holder.ReadLine(), "held");
  EXPECT_EQ(plugin.write("f.c", 1, &info, "c", nullptr, 0, 'e', "while held"), 4);
  holder.Kill();
  holder.Wait();
  EXPECT_EQ(plugin.write("f.c", 1, &info, "c", nullptr, 0, 'e', "after the kill"), 0);
  EXPECT_NE(zarvet::test::ReadFile(path).find("after the kill"), std::string::npos);
}

}  // namespace
