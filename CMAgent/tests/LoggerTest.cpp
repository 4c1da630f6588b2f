// The agent's logs through the real logger plug-in: the application log found beside the agent's
// bundle (CMLogger) and the service log (CLogging).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CLogging.h"
#include "CMApiProxy.h"
#include "CMAppLoggerProxy.h"
#include "CMLogger.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace zarvet::test {
namespace {

// A staged tree in which the agent finds the build's logger plug-in.
class AgentLog : public ::testing::Test {
 protected:
  // Runs once for the suite, because the shared logger keeps its first set-up. The plug-in link
  // and the executable path must be in place before initOnce, which needs them to find the
  // plug-in.
  static void SetUpTestSuite() {
    const std::string contents = MakeDir("agentstage") + "/zarvet.app/Contents";
    fs::create_directories(contents + "/PlugIns");
    // Links the built plug-in into the outer application's PlugIns folder; the agent itself sits
    // deeper, under Library/LoginItems of the same Contents.
    fs::create_directory_symlink(APPLOGGER_PLUGIN_DIR, contents + "/PlugIns/molvinLogger.plugin");
    const std::string agent = contents + "/Library/LoginItems/zarvetAgent.app/Contents/MacOS";
    fs::create_directories(agent);
    SetMainExecutablePathForTesting(agent + "/zarvetAgent");
    logFile_ = MakeDir("agentlog") + "/CMActLog_Ser.log";
    CMLogger::sharedLogger()->initOnce(logFile_, "zarvetAgent", "1.0.0", CMLogger::Error);
  }
  static void TearDownTestSuite() { SetMainExecutablePathForTesting(""); }
  // Static because the suite set-up is static; all tests of the fixture write to and read this one
  // file.
  static std::string logFile_;
};
std::string AgentLog::logFile_;

// The options go in as b, a and come out as a, b. The echo puts them before the message, the file
// after it.
TEST_F(AgentLog, ErrorWritesMessageBlankAndOptions) {
  const CMLogger::Options options{{"b", "2"}, {"a", "1"}};
  testing::internal::CaptureStdout();
  CMLogger::sharedLogger()->error("f.mm", 7, "it failed", &options);
  const std::string echo = testing::internal::GetCapturedStdout();
  EXPECT_EQ(echo, "f.mm(7)error, options:{a:1;b:2}, message:it failed\n");
  EXPECT_NE(ReadFile(logFile_).find("it failed {a:1;b:2}"), std::string::npos) << ReadFile(logFile_);
}

// The level is Error, so trace and info must leave both outputs untouched. Both messages contain "
// line", which no other message of this suite does, so the shared file can be searched in any test
// order.
TEST_F(AgentLog, TraceAtErrorLevelEchoesAndWritesNothing) {
  testing::internal::CaptureStdout();
  CMLogger::sharedLogger()->trace("f.mm", 8, "trace line");
  CMLogger::sharedLogger()->info("f.mm", 9, "info line");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ReadFile(logFile_).find(" line"), std::string::npos);
}

// The second initOnce reports success but changes nothing: had its level 1 been taken, the letters
// would read "tdiwe" instead of "e".
TEST_F(AgentLog, FirstSetUpHolds) {
  CMLogger* logger = CMLogger::sharedLogger();
  EXPECT_TRUE(logger->initOnce("/elsewhere.log", "x", "y", 1));
  EXPECT_EQ(std::string(logger->getLoggerInfo().path), logFile_);
  // The application name and version are joined without a separator.
  EXPECT_EQ(std::string(logger->getLoggerInfo().AppId), "zarvetAgent1.0.0");
  EXPECT_EQ(std::string(logger->getLoggerInfo().level), "e");
  const uint32_t rotation = logger->getLoggerInfo().rotation;  // packed: read through a local
  EXPECT_EQ(rotation, 1u);
}

// Each step up drops the lowest level's letter, from 1 "tdiwe" to 5 "e". The numbers 0 and 6 on
// either side of the range give an empty text.
TEST(AgentLogLevels, NumbersGiveTheirLetters) {
  const char* expected[] = {"", "tdiwe", "diwe", "iwe", "we", "e", ""};
  for (int level = 0; level <= 6; ++level) EXPECT_EQ(CMLogger::logLevelToString(level), expected[level]) << level;
}

// A binding whose load result the test sets.
class ScriptedProxy : public CMApiProxy {
 public:
  // Counts the attempts, so a test can tell a remembered success from a repeated load.
  bool loadLibrary(const std::string&) override {
    ++loads;
    return succeed;
  }
  bool succeed = false;
  int loads = 0;
};

// The empty path is refused before loadLibrary, the first "lib" fails, the second succeeds and the
// third is answered from the remembered success. That makes two loads for four calls.
TEST(AgentApiProxy, FailedLoadIsTriedAgainAndSuccessOnce) {
  ScriptedProxy proxy;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(proxy.initOnce(""));
  EXPECT_FALSE(proxy.initOnce("lib"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "dll path is empty.\nloadLibrary did fail\n");
  EXPECT_FALSE(proxy.isAlreadyInitialized());
  proxy.succeed = true;
  EXPECT_TRUE(proxy.initOnce("lib"));
  EXPECT_TRUE(proxy.initOnce("lib"));
  EXPECT_EQ(proxy.loads, 2);
}

TEST(AgentApiProxy, PluginOutsideTheMainBundleFailsToLoad) {
  // This agent bundle has no enclosing application, so there is no PlugIns folder to load from.
  SetMainExecutablePathForTesting(MakeDir("nobundle") + "/zarvetAgent.app/Contents/MacOS/zarvetAgent");
  CMAppLoggerProxyMac proxy;
  // The capture spans both calls, since the expected message may be mixed with other output; only
  // its presence is checked.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(proxy.initOnce("molvinLogger.plugin"));
  EXPECT_EQ(proxy.getAppLogger(), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("logger is not initialized."), std::string::npos);
  SetMainExecutablePathForTesting("");
}

// The filter "ie" lets info and error through. The debug record is dropped by its level; the last
// record has a passing level and is dropped for its owner, 9.
TEST(ServiceLog, RecordsCarryCategoryOwnerAndLevelFilter) {
  const std::string file = MakeDir("servicelog") + "/CMActLog_Ser.log";
  CLogging* log = CLogging::getInstance(APPLOGGER_PLUGIN_DIR, file, "ie");
  // A later call returns the same object whatever its arguments, so the records below still go to
  // the first file.
  EXPECT_EQ(CLogging::getInstance("other", "other.log", "*"), log);
  log->WriteLog("s.cpp", "started service", 3, CMSERVICE_LOGOWNER_SERVICECOM, 0, CMSERVICE_LOGLEVEL_INFO);
  log->WriteLog("s.cpp", "debug hidden", 4, CMSERVICE_LOGOWNER_SERVICE, 0, CMSERVICE_LOGLEVEL_DEBUG);
  log->WriteLog("s.cpp", "unknown owner", 5, static_cast<_CMSERVICE_LOGOWNER_TYPE>(9), 0, CMSERVICE_LOGLEVEL_ERROR);
  const std::string text = ReadFile(file);
  EXPECT_NE(text.find("CMService,CMServiceCom"), std::string::npos) << text;
  EXPECT_NE(text.find("started service"), std::string::npos);
  EXPECT_EQ(text.find("debug hidden"), std::string::npos);
  EXPECT_EQ(text.find("unknown owner"), std::string::npos);
}

}  // namespace
}  // namespace zarvet::test
