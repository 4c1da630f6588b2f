/*
 * Checks whether a COMLOG record reaches the logger plug-in and which settings travel with it. The
 * fixture points the library at a private bundle, plug-in folder and data folder; a test then
 * places a logger, sets the environment variable or writes admbase.plist, logs, and reads back
 * what arrived. The variable and the settings file are changed between records within one process,
 * so the tests rely on both being read again for later records. The last test, built when a real
 * logger is available, looks at the log files instead.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <string>

#include "ProtocolTestSupport.h"
#include "comlog.h"

namespace {

using protocol_test::CatLogger;

// Each test runs in its own process, so the logger binding starts unbound every time.
class LibraryLog : public ::testing::Test {
 protected:
  // Clears a variable inherited from the shell, which would otherwise change the results, and
  // moves the default log folder into the private tree.
  void SetUp() override {
    unsetenv(kComlibLoggingVariable);
    resources_ = protocol_test::UseMainBundle();
    plugins_ = protocol_test::UsePluginFolder();
    defaultFolder_ = zarvet::test::Root() + "/xdg-data/Quorix";
    setenv("XDG_DATA_HOME", (zarvet::test::Root() + "/xdg-data").c_str(), 1);
  }
  // The argument goes into the logging dictionary unescaped, so callers must write XML entities
  // themselves, as in A&amp;B. Each call replaces the whole file.
  void WriteSettings(const std::string& loggingDictionary) {
    ASSERT_TRUE(zarvet::test::WriteFile(resources_ + "/admbase.plist",
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">\n"
                                        "<plist version=\"1.0\"><dict><key>logging</key><dict>" +
                                            loggingDictionary + "</dict></dict></plist>\n"));
  }
  // One error record through a fresh stand-in logger: the settings block it arrived with.
  tagAPPLOGGER_INFO_t LogOneError() {
    // The logger has to be in place before the record is logged. Placing it creates a link, which
    // throws if it already exists, so a test can call this helper once and cannot also hold its
    // own CatLogger.
    CatLogger logger(plugins_);
    COMLOG('e', 0, "x");
    auto calls = logger.Calls();
    EXPECT_EQ(calls.size(), 1u);
    // EXPECT_EQ does not stop the function, so the empty case still needs its own guard.
    return calls.empty() ? tagAPPLOGGER_INFO_t{} : calls[0].info;
  }
  std::string resources_, plugins_, defaultFolder_;
};

TEST_F(LibraryLog, DefaultsWriteErrorsToTheDefaultFileWithCategoryComlib) {
  CatLogger logger(plugins_);
  COMLOG('e', 12, "failed %d", 3);
  COMLOG('d', 0, "progress");
  auto calls = logger.Calls();
  ASSERT_EQ(calls.size(), 2u);  // the logger decides on the level; every record reaches it
  for (const auto& c : calls) {
    EXPECT_EQ(c.category, "comlib");
    EXPECT_EQ(c.subCategory, "");
    EXPECT_STREQ(c.info.level, "e");
    // 25 * 1024 * 1024. The unary plus hands the macro a temporary value instead of a reference to
    // the field.
    EXPECT_EQ(+c.info.maxsize, 26214400u);
    EXPECT_EQ(+c.info.rotation, 2u);
    EXPECT_EQ(std::string(c.info.path), defaultFolder_ + "/quorix_kw_fleetkit_comlib.log");
    EXPECT_STREQ(c.info.AppId, "");
    EXPECT_STREQ(c.info.FieldSep, "");
    // With the variable unset the runtime callback reports 0 and an empty level, which leaves the
    // level in the settings block to decide.
    EXPECT_EQ(c.runtimeLevelResult, 0);
    EXPECT_EQ(c.runtimeLevel, "");
  }
  EXPECT_EQ(calls[0].message, "failed 3");
  EXPECT_EQ(calls[0].level, 'e');
  EXPECT_NE(calls[0].file.find("LibraryLogTest.cpp"), std::string::npos);
  // SetUp only names this folder; logging the record created it.
  EXPECT_TRUE(admbase::directoryExists(defaultFolder_.c_str()));
}

// The value reads as level, file, then a list of process names. This process poses as zarvet, so
// "ZARVET" matches regardless of case and "other,zarvet" matches on its second name, while "other"
// alone suppresses the record. A star or an empty list lets the record through. An empty value
// still counts as set: the callback returns 1 with an empty level, where an unset variable gives
// 0.
TEST_F(LibraryLog, VariableSetsLevelFileAndProcesses) {
  struct Case {
    const char* value;
    bool written;
    std::string path;  // empty: the default file
    const char* runtimeLevel;
    int runtimeResult;
  } cases[] = {
      {"edi,/tmp/x.log,*", true, "/tmp/x.log", "edi", 1},
      {"edi,mylog.log,ZARVET", true, "mylog.log", "edi", 1},
      {"edi,mylog.log,other,zarvet", true, "mylog.log", "edi", 1},
      {"edi,mylog.log,other", false, "", "", 0},
      {"edi,/tmp/y.log,", true, "/tmp/y.log", "edi", 1},
      {"", true, "", "", 1},
      {"e", true, "", "e", 1},
  };
  CatLogger logger(plugins_);
  for (const auto& c : cases) {
    setenv(kComlibLoggingVariable, c.value, 1);
    // One logger serves the whole loop and its records add up, so each case is measured against
    // the count before it.
    int before = logger.count();
    COMLOG('i', 0, "record");
    auto calls = logger.Calls();
    ASSERT_EQ(static_cast<int>(calls.size()), before + (c.written ? 1 : 0)) << c.value;
    if (!c.written) continue;
    const auto& call = calls.back();
    // A relative file name lands in the default folder, so "mylog.log" becomes
    // defaultFolder_/mylog.log; an absolute path is taken as it is.
    std::string expected = c.path.empty() ? defaultFolder_ + "/quorix_kw_fleetkit_comlib.log"
                           : c.path[0] == '/' ? c.path
                                              : defaultFolder_ + "/" + c.path;
    EXPECT_EQ(std::string(call.info.path), expected) << c.value;
    // The variable does not alter the level in the settings block; its own level arrives through
    // the runtime callback checked next.
    EXPECT_STREQ(call.info.level, "e") << c.value;
    EXPECT_EQ(call.runtimeLevel, c.runtimeLevel) << c.value;
    EXPECT_EQ(call.runtimeLevelResult, c.runtimeResult) << c.value;
  }
}

TEST_F(LibraryLog, RuntimeLevelCallbackChecksItsBuffer) {
  // Filled beforehand, so that the later checks can tell a cleared buffer from an untouched one.
  char buffer[4] = "xyz";
  setenv(kComlibLoggingVariable, "edi,a", 1);
  EXPECT_EQ(get_runtime_loglevel(nullptr, 4), 0);
  EXPECT_EQ(get_runtime_loglevel(buffer, 0), 0);
  EXPECT_EQ(get_runtime_loglevel(buffer, 3), 0);  // "edi" needs four bytes
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(get_runtime_loglevel(buffer, 4), 1);
  EXPECT_STREQ(buffer, "edi");
  unsetenv(kComlibLoggingVariable);
  EXPECT_EQ(get_runtime_loglevel(buffer, 4), 0);
  // The "edi" of the previous call must not survive a call that returns 0.
  EXPECT_STREQ(buffer, "");
}

TEST_F(LibraryLog, SettingsFileOverridesTheDefaults) {
  WriteSettings(
      "<key>level</key><string>ed</string><key>AppId</key><string>A&amp;B</string>"
      "<key>path</key><string>/var/tmp/comlib.log</string><key>maxsize</key><string>1000</string>"
      "<key>rotation</key><string>4</string><key>FieldSep</key><string>|</string>"
      "<key>RecordSep</key><string>\\n</string>");
  tagAPPLOGGER_INFO_t info = LogOneError();
  EXPECT_STREQ(info.level, "ed");
  EXPECT_STREQ(info.AppId, "A&B");
  EXPECT_STREQ(info.path, "/var/tmp/comlib.log");
  EXPECT_EQ(+info.maxsize, 1000u);
  EXPECT_EQ(+info.rotation, 4u);
  EXPECT_STREQ(info.FieldSep, "|");
  // Two characters, a backslash and an n: the separator is passed on without translating the
  // escape.
  EXPECT_STREQ(info.RecordSep, "\\n");
}

// Limits from the file count only for a path other than the default one, so the 5 given here is
// ignored.
TEST_F(LibraryLog, SettingsNamingTheDefaultPathKeepTheDefaultLimits) {
  WriteSettings("<key>path</key><string>" + defaultFolder_ +
                "/quorix_kw_fleetkit_comlib.log</string><key>maxsize</key><string>5</string>");
  EXPECT_EQ(+LogOneError().maxsize, 26214400u);
}

// The unparsable maxsize is harmless here because no path is given; next to a path, such a value
// drops the record, as UnusableSettingsDropTheRecord shows with "big".
TEST_F(LibraryLog, SettingsWithoutAPathReadOnlyLevelAndAppId) {
  WriteSettings("<key>level</key><string>edi</string><key>maxsize</key><string>not read</string>");
  tagAPPLOGGER_INFO_t info = LogOneError();
  EXPECT_STREQ(info.level, "edi");
  EXPECT_EQ(+info.maxsize, 26214400u);
}

TEST_F(LibraryLog, TildeInTheSettingsPathMeansHome) {
  WriteSettings("<key>path</key><string>~/logs/c.log</string>");
  EXPECT_EQ(std::string(LogOneError().path), std::string(getenv("HOME")) + "/logs/c.log");
}

TEST_F(LibraryLog, UnusableSettingsDropTheRecord) {
  // Each entry breaks one rule: a path that is not absolute, a level of 64 characters, a size that
  // is no number, a rotation of 2^32, which is one more than 32 bits can hold, and a separator of
  // three characters.
  const char* cases[] = {
      "<key>path</key><string>relative.log</string>",
      "<key>level</key><string>" "0123456789012345678901234567890123456789012345678901234567890123" "</string>",
      "<key>path</key><string>/tmp/a.log</string><key>maxsize</key><string>big</string>",
      "<key>path</key><string>/tmp/a.log</string><key>rotation</key><string>4294967296</string>",
      "<key>path</key><string>/tmp/a.log</string><key>FieldSep</key><string>abc</string>",
  };
  CatLogger logger(plugins_);
  for (const char* dictionary : cases) {
    WriteSettings(dictionary);
    COMLOG('e', 0, "dropped");
    EXPECT_EQ(logger.count(), 0) << dictionary;
  }
  // Here the structure is at fault: no plist at all, a logging entry that is not a dictionary, and
  // no logging entry.
  for (const char* text : {"not a plist", "<plist><dict><key>logging</key><string>x</string></dict></plist>",
                           "<plist><dict><key>other</key><dict/></dict></plist>"}) {
    ASSERT_TRUE(zarvet::test::WriteFile(resources_ + "/admbase.plist", text));
    COMLOG('e', 0, "dropped");
    EXPECT_EQ(logger.count(), 0) << text;
  }
  // An empty logging dictionary is valid and means the defaults. The record getting through also
  // shows that the earlier drops came from the settings and not from a missing logger, and that a
  // bad file has no lasting effect.
  WriteSettings("");
  COMLOG('e', 0, "written");
  EXPECT_EQ(logger.count(), 1);
}

// The entity would expand to a harmless "x", yet declaring it inside the DOCTYPE is enough to lose
// the record. The DOCTYPE that WriteSettings emits, with just an external identifier, is accepted.
TEST_F(LibraryLog, SettingsFileWithInternalSubsetIsRefused) {
  ASSERT_TRUE(zarvet::test::WriteFile(resources_ + "/admbase.plist",
                                      "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><dict><key>logging</key><dict>"
                                      "<key>level</key><string>&e;</string></dict></dict></plist>"));
  CatLogger logger(plugins_);
  COMLOG('e', 0, "dropped");
  EXPECT_EQ(logger.count(), 0);
}

TEST_F(LibraryLog, WithoutALoggerPluginRecordsAreDroppedQuietly) {
  COMLOG('e', 0, "nowhere");  // no molvinLogger.plugin beside us: nothing happens
  CatLogger logger(plugins_);  // the logger appears later and is bound then
  COMLOG('e', 0, "now");
  EXPECT_TRUE(logger.Logged("now"));
  // Dropped records are not queued for a logger that turns up later.
  EXPECT_FALSE(logger.Logged("nowhere"));
}

#ifdef TEST_REAL_LOGGER
// Through the real logger plug-in: which records end up in the file.
TEST_F(LibraryLog, RealLoggerWritesTheLevelsTheVariableAsksFor) {
  // Unlike the recorder, this logger applies the level itself, so a record that reaches it may
  // still be missing from the file.
  protocol_test::PlacePlugin(plugins_, "molvinLogger", TEST_REAL_LOGGER);
  struct Case {
    const char* value;  // null: unset
    bool e, d, i;
  } cases[] = {{nullptr, true, false, false}, {"edi", true, true, true}, {"", false, false, false}};
  int round = 0;
  for (const auto& c : cases) {
    std::string file = zarvet::test::Root() + "/real" + std::to_string(++round) + ".log";
    setenv(kComlibLoggingVariable, ((c.value ? std::string(c.value) : "e") + "," + file).c_str(), 1);
    if (!c.value) {
      // Unset variable: the default level "e" in the default file.
      unsetenv(kComlibLoggingVariable);
      file = defaultFolder_ + "/quorix_kw_fleetkit_comlib.log";
    }
    COMLOG('e', 0, "rec-e-%d", round);
    COMLOG('d', 0, "rec-d-%d", round);
    COMLOG('i', 0, "rec-i-%d", round);
    // Read straight after logging, so the records must be in the file by the time COMLOG returns.
    std::string text = zarvet::test::ReadFile(file);
    EXPECT_EQ(text.find("rec-e-" + std::to_string(round)) != std::string::npos, c.e) << round;
    EXPECT_EQ(text.find("rec-d-" + std::to_string(round)) != std::string::npos, c.d) << round;
    EXPECT_EQ(text.find("rec-i-" + std::to_string(round)) != std::string::npos, c.i) << round;
  }
}
#endif

}  // namespace
