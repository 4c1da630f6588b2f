/*
 * Checks the static helpers of CCommonUtility, together with PrinterIdToFileName() and
 * DeleteConnectionJobLog(), against real folders on disk. Expected paths are built from
 * XDG_DATA_HOME and TMPDIR, so both variables must be set before a test body runs; a null getenv()
 * result must not reach std::string. Refusals are checked by more than the return value: tests
 * preload the output argument to see whether a failing call clears or keeps it, or look for a file
 * that must survive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "CCommonUtility.h"
#include "LogRecorder.h"
#include "PrinterIdFileName.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

std::string Container() { return std::string(std::getenv("XDG_DATA_HOME")) + "/T5M3XW8QKR.KW.zarvet"; }

TEST(DataFolders, EachTypeResolvesToItsFolder) {
  const std::string shared = Container() + "/Library/Application Support/Quorix/Pellgrove";
  const std::string local = std::string(std::getenv("XDG_DATA_HOME")) + "/Quorix/Pellgrove";
  for (int type : {0, 1, 4, 6, 7, 8, 9, 11}) {
    std::string folder;
    EXPECT_TRUE(CCommonUtility::GetDataFolderBase(type, &folder)) << type;
    EXPECT_EQ(folder, shared) << type;
  }
  for (int type : {2, 3, 5}) {
    std::string folder;
    EXPECT_TRUE(CCommonUtility::GetDataFolderBase(type, &folder)) << type;
    EXPECT_EQ(folder, local) << type;
  }
  std::string folder;
  EXPECT_TRUE(CCommonUtility::GetDataFolderBase(12, &folder));
  EXPECT_EQ(folder, Container());
  EXPECT_FALSE(CCommonUtility::GetDataFolderBase(0, nullptr));
}

TEST(DataFolders, UnknownTypesAreRefusedAndLogged) {
  zarvet::test::LogRecorder log;
  // The preset shows that a refused type clears the output, whereas CreatePipeName() below leaves
  // it as it was.
  std::string folder = "old";
  EXPECT_FALSE(CCommonUtility::GetDataFolderBase(13, &folder));
  EXPECT_EQ(folder, "");
  EXPECT_TRUE(log.Contains("receive illegal type. type=13"));
  // Type 10 is refused with another message than 13, so the log tells the two failures apart.
  EXPECT_FALSE(CCommonUtility::GetDataFolderBase(10, &folder));
  EXPECT_TRUE(log.Contains("GetFolderPath failed."));
}

TEST(PipeNames, NameLiesInThePipeFolderOfTheContainer) {
  std::string path;
  ASSERT_TRUE(CCommonUtility::CreatePipeName("cms2bntIn", &path));
  EXPECT_EQ(path, Container() + "/pipe/cms2bntIn");
  // An empty name gives the pipe folder itself, without a trailing slash.
  ASSERT_TRUE(CCommonUtility::CreatePipeName("", &path));
  EXPECT_EQ(path, Container() + "/pipe");
  EXPECT_FALSE(CCommonUtility::CreatePipeName("x", nullptr));
}

TEST(PipeNames, NameThatLeadsOutOfThePipeFolderIsRefused) {
  // A name has to be a single path step: a/b and x/ would stay below the pipe folder, yet the
  // slash gets them refused.
  for (const char* name : {"../../evil", "..", "a/b", "/etc/passwd", "x/"}) {
    std::string path = "kept";
    EXPECT_FALSE(CCommonUtility::CreatePipeName(name, &path)) << name;
    EXPECT_EQ(path, "kept") << name;
  }
  std::string path;
  EXPECT_TRUE(CCommonUtility::CreatePipeName("..hidden", &path));  // only a whole ".." step leads out
  EXPECT_EQ(path, Container() + "/pipe/..hidden");
}

TEST(ResumeFile, RemovedByPrinterIdWithoutColons) {
  std::string logs;
  ASSERT_TRUE(CCommonUtility::GetDataFolderBase(6, &logs));
  // The file name is the id with its colons dropped, so 00:11:22 becomes 001122 under logs/join of
  // data folder type 6.
  const std::string file = logs + "/logs/join/001122";
  ASSERT_TRUE(zarvet::test::WriteFile(file, "resume"));
  EXPECT_TRUE(DeleteConnectionJobLog("00:11:22"));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(DeleteConnectionJobLog("00:11:22"));  // already gone is success
  zarvet::test::LogRecorder log;
  EXPECT_FALSE(DeleteConnectionJobLog(nullptr));
  EXPECT_TRUE(log.Contains("pPrinterId is NULL."));
}

TEST(ResumeFile, IdThatWouldLeaveTheFolderIsRefused) {
  std::string logs;
  ASSERT_TRUE(CCommonUtility::GetDataFolderBase(6, &logs));
  // Seen from logs/join, the id ../keep leads to this file. It must exist beforehand, or its
  // survival would prove nothing.
  const std::string victim = logs + "/logs/keep";
  ASSERT_TRUE(zarvet::test::WriteFile(victim, "x"));
  EXPECT_FALSE(DeleteConnectionJobLog("../keep"));
  EXPECT_TRUE(fs::exists(victim));
}

TEST(PrinterIdFileName, UnsafeIdsAreRefused) {
  // The checks apply to what is left once the colons are gone: ::: becomes empty and :.:. becomes
  // two dots, and both are refused, while three dots are an ordinary name. The id is a std::string
  // so that one case can be built with a length and hold a NUL; a plain literal would end at the
  // a.
  struct Case {
    std::string id;
    bool ok;
    std::string name;
  } cases[] = {
      {"00:11:22:33:44:55", true, "001122334455"},
      {"AA:BB", true, "AABB"},
      {"", false, ""},
      {":::", false, ""},
      {".", false, ""},
      {"..", false, ""},
      {":.:.", false, ""},
      {"a/b", false, ""},
      {"a\\b", false, ""},
      {std::string("a\0b", 3), false, ""},
      {"a\nb", false, ""},
      {"a\x7f", false, ""},
      {"...", true, "..."},
  };
  for (const auto& c : cases) {
    std::string name = "untouched";
    EXPECT_EQ(PrinterIdToFileName(c.id, &name), c.ok) << c.id;
    EXPECT_EQ(name, c.ok ? c.name : "untouched") << c.id;
  }
}

TEST(Registry, OnlyTheSuiteKeyAnswers) {
  std::string value = "untouched";
  EXPECT_FALSE(CCommonUtility::GetRegistryValue("SOFTWARE\\Other", "applogger_path", &value));
  EXPECT_EQ(value, "untouched");
  EXPECT_TRUE(CCommonUtility::GetRegistryValue(kRegistryKey, "ErrorLogConfirmTime", &value));
  EXPECT_EQ(value, "");
  EXPECT_TRUE(CCommonUtility::GetRegistryHKCUValue(kRegistryKey, "ErrorLogConfirmTime", &value));
  EXPECT_FALSE(CCommonUtility::GetRegistryHKCUValue(kRegistryKey, "bnt_path", &value));
}

TEST(Registry, PathKeysCannotBeWritten) {
  // Key and name both count: a path name is refused under the right key, and a writable name is
  // refused under a foreign key.
  EXPECT_FALSE(CCommonUtility::SetRegistryValue(kRegistryKey, "bnt_path", "/tmp/evil"));
  EXPECT_FALSE(CCommonUtility::SetRegistryValue("SOFTWARE\\Other", "ErrorLogConfirmTime", "1"));
  EXPECT_TRUE(CCommonUtility::SetRegistryValue(kRegistryKey, "ErrorLogConfirmTime", "77"));
  std::string value;
  EXPECT_TRUE(CCommonUtility::GetRegistryValue(kRegistryKey, "ErrorLogConfirmTime", &value));
  EXPECT_EQ(value, "77");
}

TEST(Registry, PathKindsMapOntoTheKeyTable) {
  // Plug-ins and helpers are located from the Contents folder above MacOS, so the executable path
  // decides the results; the system setting kind gives a bare file name instead. Kinds outside the
  // table, 17 and -1, give an empty string.
  SetMainExecutablePathForTesting("/opt/x/zarvet.app/Contents/MacOS/zarvet");
  EXPECT_EQ(CCommonUtility::GetLibPath(PATH_KIND_APPLOGGER), "/opt/x/zarvet.app/Contents/PlugIns/molvinLogger.plugin");
  EXPECT_EQ(CCommonUtility::GetLibPath(PATH_KIND_BNT), "/opt/x/zarvet.app/Contents/Helpers/zarvetBnt");
  EXPECT_EQ(CCommonUtility::GetLibPath(PATH_KIND_SYSTEMSETTING), "CMSystemSetting.cfg");
  EXPECT_EQ(CCommonUtility::GetLibPath(PATH_KIND_IPTRACKER), "/opt/x/zarvet.app/Contents/PlugIns/molvinipt.plugin");
  EXPECT_EQ(CCommonUtility::GetLibPath(17), "");
  EXPECT_EQ(CCommonUtility::GetLibPath(-1), "");
  SetMainExecutablePathForTesting("");
}

// An earlier version made the data folders open to every user; they are closed once used, and
// only when they are real folders of the user's own.
TEST(DataFolders, OwnFoldersThatOthersMayEnterAreClosedOthersLeftAlone) {
  struct Case {
    const char* name;
    bool link;
    uid_t owner;
    // Mode bits of the Pellgrove folder after the call. stat() follows links, so in the link case
    // this is the mode of the target, which must stay at 0755.
    mode_t expected;
  } cases[] = {
      {"own folder", false, getuid(), 0700},
      {"someone else's folder", false, getuid() + 4242, 0755},
      {"link to a folder", true, getuid(), 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = zarvet::test::MakeDir(std::string("xdg-") + c.name);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string target = zarvet::test::MakeDir(std::string("elsewhere-") + c.name);
    ASSERT_EQ(chmod(target.c_str(), 0755), 0);
    fs::create_directories(data + "/Quorix");
    ASSERT_EQ(chmod((data + "/Quorix").c_str(), 0755), 0);
    if (c.link) {
      fs::create_directory_symlink(target, data + "/Quorix/Pellgrove");
    } else {
      fs::rename(target, data + "/Quorix/Pellgrove");
      if (c.owner != getuid() && chown((data + "/Quorix/Pellgrove").c_str(), c.owner, getgid()) != 0)
        GTEST_SKIP() << "cannot hand a folder to another user";
    }
    std::string folder;
    // Leaving a folder's mode alone is no failure: the call still has to succeed and return the
    // same path.
    ASSERT_TRUE(CCommonUtility::GetDataFolderBase(2, &folder));
    ASSERT_EQ(folder, data + "/Quorix/Pellgrove");
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.expected);
    // The parent starts at 0755 as the user's own real folder in each case, so it is closed even
    // when the folder inside it is left alone.
    ASSERT_EQ(stat((data + "/Quorix").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

TEST(TempFiles, NamesAreFreshAndFolderIsPrivate) {
  std::string folder, a, b;
  ASSERT_TRUE(CCommonUtility::GetTempFolderPath(&folder));
  EXPECT_EQ(folder, std::string(std::getenv("TMPDIR")) + "/Quorix");
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_TRUE(CCommonUtility::GetTempFilePath(&a, "pre", "mid", "xml"));
  ASSERT_TRUE(CCommonUtility::GetTempFilePath(&b, "pre", "mid", "xml"));
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(folder + "/pre", 0), 0u);
  // One slash, pre (3), 36 generated characters, mid (3) and .xml (4); the dot is added by the
  // function.
  EXPECT_EQ(a.size(), folder.size() + 1 + 3 + 36 + 3 + 4);
  EXPECT_EQ(a.substr(a.size() - 7), "mid.xml");
}

TEST(TempFiles, FolderThatIsALinkIsNotUsed) {
  const std::string target = zarvet::test::MakeDir("other");
  // symlink() fails on a name that is taken, so TMPDIR must not hold a Quorix entry when this test
  // starts.
  ASSERT_EQ(symlink(target.c_str(), (std::string(std::getenv("TMPDIR")) + "/Quorix").c_str()), 0);
  std::string folder;
  EXPECT_FALSE(CCommonUtility::GetTempFolderPath(&folder));
}

TEST(FileChecks, FolderAndFileAreTold) {
  const std::string dir = zarvet::test::MakeDir("checks");
  zarvet::test::WriteFile(dir + "/f", "");
  EXPECT_TRUE(CCommonUtility::CheckFolderExists(dir.c_str()));
  EXPECT_FALSE(CCommonUtility::CheckFolderExists((dir + "/f").c_str()));
  EXPECT_FALSE(CCommonUtility::CheckFolderExists(""));
  EXPECT_FALSE(CCommonUtility::CheckFolderExists(nullptr));
  EXPECT_TRUE(CCommonUtility::CheckFileExists((dir + "/f").c_str()));
  EXPECT_FALSE(CCommonUtility::CheckFileExists(dir.c_str()));
  EXPECT_FALSE(CCommonUtility::CreateFolder(""));
  // Neither n nor m exists yet, so missing parents are created as well.
  EXPECT_TRUE(CCommonUtility::CreateIfFolderIsNotExists((dir + "/n/m").c_str(), nullptr));
  EXPECT_FALSE(CCommonUtility::CreateIfFolderIsNotExists("", nullptr));
  std::vector<std::string> names;
  // Runs after n was made and before g is copied, so f is the only file and n is there to be left
  // out.
  CCommonUtility::GetFileList(dir, &names);
  EXPECT_EQ(names, std::vector<std::string>{"f"});  // folders are left out
  EXPECT_TRUE(CCommonUtility::CopyPGUsingFile((dir + "/f").c_str(), (dir + "/g").c_str()));
  // The target now exists, and the copy does not overwrite it.
  EXPECT_FALSE(CCommonUtility::CopyPGUsingFile((dir + "/f").c_str(), (dir + "/g").c_str()));
}

}  // namespace
