// The application's two loggers: what their settings blocks carry and what they write.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>
#include <thread>

#include "AppTestTree.h"
#include "CCommonUtility.h"
#include "CLogManager.h"
#include "CMLogManager.h"
#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "RealCoreTree.h"

namespace zarvet::test {
namespace {

using ActionLog = AppTree;

// The answers must be scripted before getInstance builds the configuration, because the logger's
// settings block is expected to carry what the core answered at that moment. WriteInt puts the
// number in brackets after the name, so "GetPrinterList Count" with 3 becomes "GetPrinterList
// Count[3]" at level i.
TEST_F(ActionLog, TakesThePathAndLevelOfTheSettingsAndWritesNamedValues) {
  // Pads the root to 259 characters, with 1 taken off for the separator: a root of 20 characters
  // gets a slash and 238 letters.
  const std::string path = Root() + "/" + std::string(259 - Root().size() - 1, 'p');
  ASSERT_EQ(path.size(), 259u);
  fake_.Text("CC_GetActionLogFilePathIF", path.c_str());
  fake_.Text("CC_GetActionLogLevelIF", "ew");
  CConfigManager::getInstance();
  CLogManager::getInstance()->WriteInt("f.cpp", 7, 3, "GetPrinterList Count", 3);
  const auto records = log_.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "GetPrinterList Count[3]");
  EXPECT_EQ(records[0].level, 'i');
  EXPECT_EQ(records[0].code, 3u);
  EXPECT_EQ(std::string(records[0].info.path), path);
  EXPECT_STREQ(records[0].info.level, "ew");
  EXPECT_STREQ(records[0].info.FieldSep, ",");
  const uint64_t maxSize = records[0].info.maxsize;  // packed fields: read by value
  const uint32_t rotation = records[0].info.rotation;
  EXPECT_EQ(maxSize, 12582912u);
  EXPECT_EQ(rotation, 2u);
}

// A slash and 259 letters make 260 characters, one more than the path the test above sees kept.
// Such a path is dropped whole, since a shortened one would name a different file, and the record
// is still written.
TEST_F(ActionLog, APathThatDoesNotFitLeavesThePathEmpty) {
  const std::string path = "/" + std::string(259, 'p');
  fake_.Text("CC_GetActionLogFilePathIF", path.c_str());
  CConfigManager::getInstance();
  CLogManager::getInstance()->WriteLog("f.cpp", 1, 0, 'e', "", "", "x");
  ASSERT_EQ(log_.Records().size(), 1u);
  EXPECT_STREQ(log_.Records()[0].info.path, "");
}

// Writes 261 records while there is no configuration. The first 256, early[0] to early[255], are
// held; early[256] to early[260] are dropped and counted. The held ones come out oldest first,
// followed by one record with the drop count, hence kHeldRecords + 1.
TEST_F(ActionLog, RecordsBeforeTheConfigurationAreHeldBoundedAndWrittenInOrder) {
  fake_.Text("CC_GetActionLogFilePathIF", "/var/log/action.log");
  for (size_t i = 0; i < CLogManager::kHeldRecords + 5; ++i)
    CLogManager::getInstance()->WriteInt("f.cpp", 1, 0, "early", static_cast<int>(i));
  EXPECT_TRUE(log_.Records().empty());
  // Nothing is logged by the test between the loop and the check below, so building the
  // configuration must itself write out the held records. Waiting for the next write would not be
  // enough.
  CConfigManager::getInstance();
  const auto records = log_.Records();
  ASSERT_EQ(records.size(), CLogManager::kHeldRecords + 1);
  EXPECT_EQ(records[0].message, "early[0]");
  EXPECT_EQ(records[CLogManager::kHeldRecords - 1].message, "early[255]");
  EXPECT_STREQ(records[0].info.path, "/var/log/action.log");
  EXPECT_EQ(records.back().message, "5 records dropped before the action log was set up.");
}

// Six writers race with the thread that builds the configuration, so a record may be held, written
// at once or arrive during the change-over. Their 180 records stay below the 256 that can be held,
// so none may be dropped for lack of room even if the configuration is built last.
TEST_F(ActionLog, NoRecordOfAWorkerThreadIsLostWhileTheConfigurationIsBuilt) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 6; ++t) {
    writers.emplace_back([t] {
      // The numbers are distinct because i stays below 100: thread 2 writes 200 to 229. A repeated
      // message is therefore the same record written twice.
      for (int i = 0; i < 30; ++i) CLogManager::getInstance()->WriteInt("w.cpp", 1, 0, "worker", t * 100 + i);
    });
  }
  std::thread starter([] { CConfigManager::getInstance(); });
  // The writers and the starter must both have ended before the records are read, since a record
  // may still be held until the configuration is built.
  for (auto& w : writers) w.join();
  starter.join();
  std::set<std::string> messages;
  for (const auto& r : log_.Records()) {
    // Records without the worker prefix are passed over. The insert fails for a message already
    // seen, so this check finds duplicates and the count of 180 finds losses.
    if (r.message.rfind("worker[", 0) == 0) {
      EXPECT_TRUE(messages.insert(r.message).second) << r.message;
    }
  }
  EXPECT_EQ(messages.size(), 180u);
}

// The text of a system-settings element of the staged file.
std::string StagedSystemSetting(const std::string& element) {
  const std::string text = ReadFile(ZARVET_STAGE_CONTENTS "/Resources/CMSystemSetting.cfg");
  const std::string open = "<" + element + ">";
  const size_t begin = text.find(open);
  // A missing element gives an empty text, so the caller's comparison fails plainly and substr is
  // not given a start computed from npos.
  if (begin == std::string::npos) return {};
  const size_t end = text.find("</" + element + ">", begin);
  // For <L>ewi</L> at position 0, the opening tag has 3 characters and the closing tag starts at
  // 6, so 3 characters are taken from position 3: ewi.
  return text.substr(begin + open.size(), end - begin - open.size());
}

TEST(ActionLogRealCore, RecordsGoToTheFileAndLevelsTheCoreReadsAtStartUpNotToTheDataFolder) {
  ASSERT_EQ(StagedSystemSetting("ActionLogLevel"), "ewi") << "the debug record below must be left out";
  std::string folder;
  ASSERT_TRUE(CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_7, &folder));
  const std::string file = folder + StagedSystemSetting("ActionLogPath");
  int status = 0;
  const std::string output = RunInRealTree("actionlogstart", "", &status);
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first. A crash is
  // then reported here with the program's output, not later as missing log texts.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  const std::string log = ReadFile(file);
  for (const char* message :
       {"written before the configuration", "written before the settings were read", "written after start-up"})
    EXPECT_NE(log.find(message), std::string::npos) << message << " missing from " << file << ":\n" << log;
  EXPECT_EQ(log.find("written at the debug level"), std::string::npos) << log;
}

// The three formats fail in different ways: a string for an integer conversion, two conversions
// for one argument, and a second argument used twice while the first is left out. FormatOrLog
// returns the format itself, so the user still sees a text.
TEST_F(ActionLog, MismatchedFormatIsLoggedOnceAndUsedAsItStands) {
  CConfigManager::getInstance();
  const struct {
    const char* format;
    std::vector<FormatArg> args;
  } cases[] = {
      {"Cost (%d)", {std::string("EUR")}},
      {"%@ from %@", {std::string("A4")}},
      {"%2$@ of %2$@", {std::string("a"), std::string("b")}},
  };
  for (const auto& c : cases) {
    // Removes what the start-up and the earlier cases logged, so the count of one belongs to this
    // format alone.
    log_.Clear();
    EXPECT_EQ(FormatOrLog(c.format, c.args, "IDS_CM005"), c.format);
    ASSERT_EQ(log_.Records().size(), 1u) << c.format;
    EXPECT_EQ(log_.Records()[0].level, 'w') << c.format;
  }
}

TEST(CheckedFormat, ConversionsMustMatchTheArgumentsOneForOne) {
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    bool ok;
    const char* text;
  };
  // A refused format comes back unchanged, so text equals format wherever ok is false. Left-over
  // arguments are refused as well as missing ones. Numbered conversions may reorder and repeat
  // arguments, but may not skip one, read one as two types or mix with unnumbered ones. The last
  // row shows that a percent sign inside an argument is not read as a conversion.
  const Case cases[] = {
      {"Cost (%s)", {std::string("EUR")}, true, "Cost (EUR)"},
      {"%d of %u at %.2f%%", {int64_t{-3}, uint64_t{7}, 2.5}, true, "-3 of 7 at 2.50%"},
      {"%f", {1.0 / 3}, true, "0.333333"},
      {"Cost (%d)", {std::string("EUR")}, false, "Cost (%d)"},
      {"%s %s", {std::string("a")}, false, "%s %s"},
      {"plain", {std::string("a")}, false, "plain"},
      {"%n%s", {std::string("a")}, false, "%n%s"},
      {"%x", {int64_t{1}}, false, "%x"},
      {"%.3d", {int64_t{1}}, false, "%.3d"},
      {"100%% sure", {}, true, "100% sure"},
      {"trailing %", {}, false, "trailing %"},
      {"%ld/%ld", {int64_t{3}, int64_t{12}}, true, "3/12"},
      {"%lld %lu %llu", {int64_t{-9000000000}, uint64_t{4}, uint64_t{18446744073709551615u}}, true,
       "-9000000000 4 18446744073709551615"},
      {"%ld", {uint64_t{3}}, false, "%ld"},
      {"%llu", {int64_t{3}}, false, "%llu"},
      {"%lf", {1.5}, false, "%lf"},
      {"%lll", {int64_t{1}}, false, "%lll"},
      {"Cost (%@)", {std::string("EUR")}, true, "Cost (EUR)"},
      {"%@", {int64_t{1}}, false, "%@"},
      {"%2$@ %1$@", {std::string("first"), std::string("second")}, true, "second first"},
      {"%2$d%% of %1$@, %2$d again", {std::string("paper"), int64_t{40}}, true, "40% of paper, 40 again"},
      {"%1$@ %@", {std::string("a"), std::string("b")}, false, "%1$@ %@"},
      {"%2$@", {std::string("a"), std::string("b")}, false, "%2$@"},
      {"%1$@ %1$d", {std::string("a")}, false, "%1$@ %1$d"},
      {"%3$@ %1$@", {std::string("a"), std::string("b"), std::string("c")}, false, "%3$@ %1$@"},
      {"%0$@", {std::string("a")}, false, "%0$@"},
      {"%1@", {std::string("a")}, false, "%1@"},
      {"%%", {}, true, "%"},
      {"%@ done", {std::string("50%s")}, true, "50%s done"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(CheckedFormat(c.format, c.args, &text), c.ok) << c.format;
    EXPECT_EQ(text, c.text) << c.format;
  }
  // Numbered conversions count by the arguments they need: the third format has three conversions
  // but names two arguments, giving 2. A format that cannot be accepted gives -1.
  EXPECT_EQ(CountConversions("%s and %s"), 2);
  EXPECT_EQ(CountConversions("%z"), -1);
  EXPECT_EQ(CountConversions("%2$@ %1$@ %2$@"), 2);
  EXPECT_EQ(CountConversions("%1$@ %1$d"), -1);
}

TEST(ApplicationLog, WritesToItsOwnFolderCreatedOnFirstUse) {
  // The empty variant leaves the core out of the tree, so this log has to work without one.
  MakeAppTree("own", "");
  LogRecorder log;
  const std::string folder = std::string(getenv("XDG_DATA_HOME")) + "/Quorix/Pellgrove/logs";
  // The folder must be absent beforehand, or the check after the write would not prove that the
  // write created it.
  ASSERT_FALSE(std::filesystem::exists(folder));
  CMLogManager::getInstance()->WriteLog("w.cpp", 3, 5, 'w', "", "", "window message");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  const auto records = log.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "window message");
  EXPECT_EQ(std::string(records[0].info.path), folder + "/CMActLog_App.log");
  EXPECT_STREQ(records[0].info.level, "iwe");
  const uint64_t maxSize = records[0].info.maxsize;
  const uint32_t rotation = records[0].info.rotation;
  EXPECT_EQ(maxSize, 104857600u);
  EXPECT_EQ(rotation, 1u);
  SetMainExecutablePathForTesting("");
}

// The tree has a MacOS folder and no PlugIns folder, so there is no logger to load. Both loggers
// must return from a write normally, with a message on standard error as the trace.
TEST(ApplicationLog, WithoutTheLoggerPlugInWritesAreSkipped) {
  const std::string contents = MakeDir("nolog") + "/zarvet.app/Contents";
  std::filesystem::create_directories(contents + "/MacOS");
  SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
  // Capturing has to start before the first write, because the failed load is reported during a
  // write.
  testing::internal::CaptureStderr();
  CMLogManager::getInstance()->WriteLog("w.cpp", 3, 5, 'e', "", "", "lost");
  CLogManager::getInstance()->WriteLog("w.cpp", 3, 5, 'e', "", "", "lost");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to load AppLogger plugin."), std::string::npos);
  // There is no fixture here to undo the redirection, so the test clears it as AppTree::TearDown
  // does.
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
