/*
 * Tests the write export: the format of a record, its result codes, level selection, separators,
 * diagnostic log, lock file and the library logger that writes through the same plug-in. The
 * fixture loads the plug-in and makes a new folder for each test, and its Write helper supplies
 * constant arguments so that a test names only what it varies. Tests then read the log as text and
 * compare it with expected records. Some change the current folder or the environment, which
 * belong to the whole test process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "CCMLibLogger.h"
#include "LogLocker.h"
#include "LoggerTestSupport.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;
using logger_test::MakeInfo;
using logger_test::Plugin;
using logger_test::Records;
using zarvet::test::MakeDir;
using zarvet::test::ReadFile;

namespace {

class AlWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.Loaded()) << MOLVINLOGGER_PLUGIN;
    dir = MakeDir("log");
    path = dir + "/x.log";
  }
  int Write(const tagAPPLOGGER_INFO_t* info, char level, const char* file = "/a/b/f.c",
            const char* category = "cat", const char* message = nullptr) {
    return plugin.write(file, 7, info, category, nullptr, 42, level, message);
  }

  Plugin plugin;
  std::string dir;
  std::string path;
};

// Each program runs under its own TZ, so the stamp's offset comes from the zone of the writer.
TEST_F(AlWrite, RecordCarriesEveryFieldAndTheSignedOffsetOfTheWritersZone) {
  // POSIX TZ strings count westward, so "ABC-09" lies east of UTC and gives +09:00. "ABC0:30" is
  // half an hour west: its hour is 0, so the minus sign must not be derived from the hour alone.
  const struct {
    const char* tz;
    const char* offset;
  } cases[] = {{"ABC-09", "+09:00"}, {"ABC0:30", "-00:30"}, {"ABC+05:30", "-05:30"}, {"UTC0", "+00:00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    const std::string log = dir + "/" + c.tz + ".log";
    logger_test::Child child(logger_test::Helper("logwriter"), {MOLVINLOGGER_PLUGIN, log, "APP", "e", "e", "1"},
                             {{"TZ", c.tz}});
    const std::string pid = logger_test::PidField(child.Pid());
    EXPECT_EQ(child.ReadLine(), "written=1 timeouts=0 errors=0");
    ASSERT_EQ(WEXITSTATUS(child.Wait()), 0);
    const std::string text = ReadFile(log);
    ASSERT_GE(text.size(), 25u);
    const std::string stamp = text.substr(0, 25);
    EXPECT_TRUE(logger_test::IsTimeStamp(stamp)) << stamp;
    // The stamp has 25 characters: 19 for date and time, then 6 for the offset.
    EXPECT_EQ(stamp.substr(19), c.offset);
    EXPECT_EQ(text.substr(25), ";e;" + pid + ";logwriter;APP;cat;(null);42;(null);f.c;7\r\n");
  }
}

// A plain strchr search for '\0' finds the string's terminator, so the NUL level has rows of its
// own, one with letters and one with the star. A level that is not enabled must not even create
// the file.
TEST_F(AlWrite, ResultCodesAndWhetherAnythingIsWritten) {
  const struct {
    const char* name;
    std::string path;
    const char* levels;
    char level;
    int result;
    bool fileAfter;
  } cases[] = {
      {"empty level string", path, "", 'e', 1, false},
      {"level not in string", path, "ew", 'i', 1, false},
      {"NUL level never matches", path, "ew", '\0', 1, false},
      {"NUL level is not enabled by a star", path, "*", '\0', 1, false},
      {"level in string", path, "ew", 'w', 0, true},
      {"star enables any level", path, "*", 'd', 0, true},
      {"missing folder", dir + "/missing/x.log", "*", 'e', 2, false},
      {"empty path", "", "*", 'e', 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path);
    tagAPPLOGGER_INFO_t info = MakeInfo(c.path, c.levels);
    EXPECT_EQ(Write(&info, c.level), c.result);
    EXPECT_EQ(fs::exists(c.path), c.fileAfter);
  }
  EXPECT_EQ(Write(nullptr, 'e'), 3);
  // The write fails on a missing folder instead of creating it.
  EXPECT_FALSE(fs::exists(dir + "/missing"));
}

TEST_F(AlWrite, RecordsAreAppendedAndTheFileIsCreatedOnce) {
  tagAPPLOGGER_INFO_t info = MakeInfo(path);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Write(&info, 'e'), 0);
  EXPECT_EQ(Records(ReadFile(path)).size(), 3u);
}

// Stands for a callback that answers: it fills the buffer and returns non-zero, so its "i" is used
// as the level string.
int FillInfoLevel(char* buffer, unsigned size) {
  strcpy_s(buffer, size, "i");
  return 1;
}
// Returning 0 means no answer, and the level string in the block applies.
int DeclineLevel(char*, unsigned) { return 0; }

// The callback's answer replaces the block's string and is not added to it: with "i" from the
// callback and "e" in the block, level 'e' is refused.
TEST_F(AlWrite, LevelCallbackOverridesTheDefaultOnlyWhenItAnswers) {
  tagAPPLOGGER_INFO_t info = MakeInfo(path, "e");
  info.levelCallback = FillInfoLevel;
  EXPECT_EQ(Write(&info, 'i'), 0);
  EXPECT_EQ(Write(&info, 'e'), 1);
  info.levelCallback = DeclineLevel;
  EXPECT_EQ(Write(&info, 'e'), 0);
  EXPECT_EQ(Write(&info, 'i'), 1);
}

TEST_F(AlWrite, SeparatorsAndFieldsFollowTheSettingsBlock) {
  // This path has 1105 characters. A short path such as "/a/b/f.c" is reduced to "f.c", while this
  // one is expected in the record with its folders.
  const std::string longFile = "/" + std::string(1100, 'd') + "/g.c";
  const struct {
    const char* name;
    const char* fieldSep;
    const char* recordSep;
    const char* file;
    const char* category;
    const char* message;
    std::string tail;  // the record after its time stamp
  } cases[] = {
      {"defaults", "", "", "/a/b/f.c", "cat", "m", ";e;PID;AppLogger_tests;APP;cat;(null);42;m;f.c;7\r\n"},
      {"own separators", ",", "|", "f.c", "cat", "m", ",e,PID,AppLogger_tests,APP,cat,(null),42,m,f.c,7|"},
      {"two-character separators", "::", "#\n", "f.c", "cat", "m",
       "::e::PID::AppLogger_tests::APP::cat::(null)::42::m::f.c::7#\n"},
      {"null texts and file", "", "", nullptr, nullptr, nullptr,
       ";e;PID;AppLogger_tests;APP;(null);(null);42;(null);;7\r\n"},
      {"long file argument kept whole", "", "", longFile.c_str(), "c", "m",
       ";e;PID;AppLogger_tests;APP;c;(null);42;m;" + longFile + ";7\r\n"},
  };
  const std::string pid = logger_test::PidField(getpid());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path);
    tagAPPLOGGER_INFO_t info = MakeInfo(path);
    // Each separator field has 3 bytes, room for two characters and the terminator. An empty
    // string selects the default.
    strcpy_s(info.FieldSep, sizeof info.FieldSep, c.fieldSep);
    strcpy_s(info.RecordSep, sizeof info.RecordSep, c.recordSep);
    ASSERT_EQ(Write(&info, 'e', c.file, c.category, c.message), 0);
    std::string expected = c.tail;
    // The table cannot know the process id, so its placeholder is filled in for each row.
    expected.replace(expected.find("PID"), 3, pid);
    const std::string text = ReadFile(path);
    ASSERT_GE(text.size(), 25u);
    EXPECT_EQ(text.substr(25), expected);
  }
}

TEST_F(AlWrite, DiagnosticLogAppearsOnlyWhenItsVariableIsSet) {
  // The diagnostic log is looked for in the current folder, so the test moves into its own.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  tagAPPLOGGER_INFO_t overlong = MakeInfo(path);
  // All 64 bytes are stars and none ends the string. The write still succeeds with the shortened
  // string, and the diagnostic log tells of the cut.
  std::memset(overlong.level, '*', sizeof overlong.level);  // no terminator: cut and reported
  tagAPPLOGGER_INFO_t missing = MakeInfo(dir + "/missing/x.log");

  unsetenv("APPLOGGER_DOGFOOD_LEVEL");
  EXPECT_EQ(Write(&overlong, 'e'), 0);
  EXPECT_EQ(Write(&missing, 'e'), 2);
  EXPECT_FALSE(fs::exists(dir + "/AppLoggerDF.log"));

  setenv("APPLOGGER_DOGFOOD_LEVEL", "ew", 1);
  EXPECT_EQ(Write(&overlong, 'e'), 0);
  const std::string diagnostic = ReadFile(dir + "/AppLoggerDF.log");
  EXPECT_NE(diagnostic.find(";ALDF:1;alWrite;(null);0;failed to copy default loglevel.;"),
            std::string::npos)
      << diagnostic;
  // The environment is shared by the whole process, so the variable is removed again for the tests
  // that follow.
  unsetenv("APPLOGGER_DOGFOOD_LEVEL");
}

TEST_F(AlWrite, RelativePathFollowsTheCurrentFolderAndSoDoesItsLock) {
  const std::string a = MakeDir("cwd-a"), b = MakeDir("cwd-b");
  tagAPPLOGGER_INFO_t info = MakeInfo("x.log");
  ASSERT_EQ(chdir(a.c_str()), 0);
  ASSERT_EQ(Write(&info, 'e'), 0);
  // The lock path of a relative name depends on the current folder, so it must be taken before
  // moving to the second one.
  const std::string lockA = GetHashFilePath("x.log");
  ASSERT_EQ(chdir(b.c_str()), 0);
  ASSERT_EQ(Write(&info, 'e'), 0);
  const std::string lockB = GetHashFilePath("x.log");
  EXPECT_EQ(Records(ReadFile(a + "/x.log")).size(), 1u);
  EXPECT_EQ(Records(ReadFile(b + "/x.log")).size(), 1u);
  EXPECT_NE(lockA, lockB);
  // Every spelling of one file takes one lock, a relative one included.
  EXPECT_EQ(GetHashFilePath("x.log"), GetHashFilePath(b + "/./sub/../x.log"));
  // The folder "sub" is never created, so a lock path can be worked out for a file whose folder
  // does not exist.
  EXPECT_EQ(GetHashFilePath("sub/x.log"), GetHashFilePath(b + "/sub/x.log"));
}

// The lock file is kept after the write, in a folder with mode 0700 directly under TMPDIR. The
// test needs TMPDIR to be set, and without a trailing slash, as the two paths are compared element
// by element.
TEST_F(AlWrite, LockFileStaysInAPrivateFolderAfterTheWrite) {
  tagAPPLOGGER_INFO_t info = MakeInfo(path);
  ASSERT_EQ(Write(&info, 'e'), 0);
  const std::string lock = GetHashFilePath(path);
  ASSERT_FALSE(lock.empty());
  EXPECT_TRUE(fs::exists(lock));
  struct stat st {};
  ASSERT_EQ(stat(fs::path(lock).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(fs::path(lock).parent_path().parent_path(), fs::path(std::getenv("TMPDIR")));
}

// The logger must be initialised with path, levels and plug-in before the macros are used. With
// level "e" the 'd' call leaves no record. The sub-category is empty rather than null, so two
// commas meet before code 5, and the source path is reduced to its file name.
TEST_F(AlWrite, LibraryLoggerWritesCommaSeparatedRecordsThroughThePlugin) {
  CCMLibLogger::getInstance()->InitLibLogger(path, "e", "BNT", MOLVINLOGGER_PLUGIN);
  CMLOG('e', 5, "disk %s", "full");
  CMLOG('d', 6, "dropped");
  const auto records = Records(ReadFile(path));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find(",e,0x"), std::string::npos) << records[0];
  EXPECT_NE(records[0].find(",BNT,BNT,,5,disk full,AlWriteTest.cpp,"), std::string::npos) << records[0];
}

}  // namespace
