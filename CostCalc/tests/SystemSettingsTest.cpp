// System settings, the paths formed from them, and the database setting.
#include <gtest/gtest.h>

#include <string>

#include "CoreTestTree.h"
#include "ViewSettingManager.h"
#include "zarvetCoreIF.h"

namespace zarvet::test {
namespace {

// Builds a complete settings file in a fixed element order. The second argument is appended to
// most values and so marks which write a value came from: "1" gives "/list1", "e1" and an interval
// of 1. An empty first argument leaves MaxDetch empty, with the levels, the check interval and
// most paths after it, which is what the tests on stopping early rely on.
std::string SystemFile(const std::string& maxDetch, const std::string& later) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cmsystem>"
         "<CMServiceName>svc" + later + "</CMServiceName><BaseCycle>7</BaseCycle>"
         "<BntPipeNameAppIn>in</BntPipeNameAppIn><BntPipeNameAppOut>out</BntPipeNameAppOut>"
         "<MaxDetch>" + maxDetch + "</MaxDetch><DefaultPrinterCycle>1</DefaultPrinterCycle>"
         "<UsbRetryCount>1</UsbRetryCount><UsbRetryInterval>1</UsbRetryInterval>"
         "<CommuRetryCount>1</CommuRetryCount><CommuRetryInterval>1</CommuRetryInterval>"
         "<CheckCMSInterval>1</CheckCMSInterval><CheckJobLogErrInterval>" + later + "</CheckJobLogErrInterval>"
         "<PrinterListPath>/list" + later + "</PrinterListPath><PrinterCapsPath>/caps" + later + "</PrinterCapsPath>"
         "<JobLogDBSettingPath>/db_settings</JobLogDBSettingPath><ActionLogPath>/a" + later + ".log</ActionLogPath>"
         "<GetErrJobLogPath>/e" + later + ".log</GetErrJobLogPath><ActionLogLevel>e" + later + "</ActionLogLevel>"
         "<GetErrJobLogLevel>w" + later + "</GetErrJobLogLevel><LastGetLogPath>/last" + later + "</LastGetLogPath>"
         "<CostSettingPath>/Cost" + later + "</CostSettingPath><UserSettingPath>/CMUserSetting.cfg</UserSettingPath>"
         "</cmsystem>\n";
}

using SystemSettings = CoreTree;

TEST_F(SystemSettings, ShippedFileGivesThePathsInTheDataFolders) {
  ASSERT_TRUE(CC_InitInstance());
  EXPECT_EQ(Copied(CC_GetUserSettingFilePathIF), std::string(getenv("XDG_DATA_HOME")) + "/Quorix/Pellgrove/CMUserSetting.cfg");
  // The same path is checked against the environment and against the fixture, so the two cannot
  // drift apart unnoticed.
  EXPECT_EQ(Copied(CC_GetUserSettingFilePathIF), userFile_);
  EXPECT_EQ(Copied(CC_GetActionLogFilePathIF), DataFolder(7) + "/logs/action.log");
  EXPECT_EQ(Copied(CC_GetDBSettingFilePathIF), DataFolder(0) + "/db_settings");
  EXPECT_EQ(Copied(CC_GetLastGetLogFolderPathIF), "/logs/lastget") << "handed out without a data folder";
  EXPECT_EQ(Copied(CC_GetSystemCommonFilePathIF), contents_ + "/Resources/CMSystemSetting.cfg");
  EXPECT_EQ(Copied(CC_GetXMLParserPathIF), ParserPath());
  EXPECT_EQ(Copied(CC_GetInstallPathIF), contents_ + "/PlugIns/zarvetCore.plugin/Contents/Resources");
  EXPECT_EQ(CC_GetJoblogErrorCheckintervalIF(), 600);
  char small[5] = "keep";
  // The call is told of 3 bytes although the array has 5. The text put there beforehand tells an
  // emptied buffer from an untouched one.
  CC_GetActionLogLevelIF(small, 3);
  EXPECT_STREQ(small, "") << "a value that does not fit arrives empty, not cut";
}

TEST_F(SystemSettings, CopyInDataFolderOneWinsOverTheShippedFile) {
  const std::string copy = DataFolder(1) + "/CMSystemSetting.cfg";
  // The copy has to exist before the core is initialised, because that is when the file is chosen.
  ASSERT_TRUE(WriteFile(copy, SystemFile("4", "1")));
  ASSERT_TRUE(CC_InitInstance());
  EXPECT_EQ(Copied(CC_GetSystemCommonFilePathIF), copy);
  EXPECT_EQ(Copied(CC_GetActionLogLevelIF), "e1");
  EXPECT_EQ(CC_GetJoblogErrorCheckintervalIF(), 1);
}

TEST_F(SystemSettings, RereadStopsAtAnEmptyElementAndKeepsEverythingAfterIt) {
  const std::string copy = DataFolder(1) + "/CMSystemSetting.cfg";
  ASSERT_TRUE(WriteFile(copy, SystemFile("4", "1")));
  ASSERT_TRUE(CC_InitInstance());
  // Everything after the empty MaxDetch now carries a 2, so a single value ending in 2 below would
  // mean that the reader went on past it.
  ASSERT_TRUE(WriteFile(copy, SystemFile("", "2")));
  // The second flag alone asks for the system settings to be read again. The call returns true
  // although the reading stopped early, unlike the first initialisation in the next test.
  EXPECT_TRUE(CC_InitInstance2ndEDIF(false, true, false, false, false));
  EXPECT_EQ(Copied(CC_GetActionLogLevelIF), "e1");
  EXPECT_EQ(Copied(CC_GetStoreLogLevelIF), "w1");
  // The kept value is still joined to its own data folder: folder 4 for the printer list, folder 3
  // for the costs.
  EXPECT_EQ(Copied(CC_GetPrinterListFilePathIF), DataFolder(4) + "/list1");
  EXPECT_EQ(Copied(CC_GetUnitCostFilePathIF), DataFolder(3) + "/Cost1");
  EXPECT_EQ(Copied(CC_GetLastGetLogFolderPathIF), "/last1");
  EXPECT_EQ(CC_GetJoblogErrorCheckintervalIF(), 1);
}

TEST_F(SystemSettings, FirstReadOfAnIncompleteFileLeavesThePathsBareAndFails) {
  ASSERT_TRUE(WriteFile(DataFolder(1) + "/CMSystemSetting.cfg", SystemFile("", "2")));
  EXPECT_FALSE(CC_InitInstance());
  // There is no earlier value to keep on a first read, so the path is the bare data folder without
  // a file name.
  EXPECT_EQ(Copied(CC_GetUserSettingFilePathIF), DataFolder(2));
  EXPECT_EQ(Copied(CC_GetActionLogLevelIF), "");
  EXPECT_TRUE(CC_InitInstance2ndEDIF(false, false, false, false, false)) << "no step runs, nothing fails";
}

TEST_F(SystemSettings, VolumeLimitIsAWholeByteCount) {
  struct Case {
    const char* text;
    // The count is held in 64 bits while the export returns an int, so 5368709120 arrives there as
    // 2147483647 and 1073741824 arrives unchanged. Digits are read up to the first other
    // character, a negative number gives 0 instead of wrapping to a huge one, and a number too
    // long for 64 bits stops at the largest value.
    uint64_t bytes;
    int exported;
  } cases[] = {
      {"5368709120", 5368709120ull, 2147483647},
      {"1073741824", 1073741824ull, 1073741824},
      {"-1", 0, 0},
      {"abc", 0, 0},
      {"12abc", 12, 12},
      {"99999999999999999999999", UINT64_MAX, 2147483647},
  };
  // The manager is one shared object, so each case starts from the limit the previous one left.
  // The "-1" case follows 1073741824, so its 0 must have been stored and cannot be a leftover.
  CViewSettingManager* manager = CViewSettingManager::getInstance();
  ASSERT_TRUE(manager->Initialize2ndED(true, true, false, false, false));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(WriteFile(DataFolder(0) + "/db_settings",
                          std::string("<?xml version=\"1.0\"?>\n<joblogdbsetting><joblogdb_path>/db</joblogdb_path>"
                                      "<joblogdb_volume>") + c.text + "</joblogdb_volume></joblogdbsetting>\n"));
    ASSERT_EQ(manager->DB().ImportFile(), 0);
    EXPECT_EQ(manager->DB().GetVolumeLimit(), c.bytes);
    EXPECT_EQ(CC_GetVolumeLimitIF(), c.exported);
  }
}

TEST_F(SystemSettings, DatabaseSettingKeepsWhatAFileLacks) {
  CViewSettingManager* manager = CViewSettingManager::getInstance();
  // ImportFile takes no path, so the system settings are read before it is called.
  ASSERT_TRUE(manager->Initialize2ndED(true, true, false, false, false));
  const std::string file = DataFolder(0) + "/db_settings";
  ASSERT_TRUE(WriteFile(file, "<joblogdbsetting><joblogdb_path>/db</joblogdb_path><joblogdb_volume>5</joblogdb_volume></joblogdbsetting>"));
  ASSERT_EQ(manager->DB().ImportFile(), 0);
  // The volume is missing here: the path moves to "/other" and the limit stays at 5.
  ASSERT_TRUE(WriteFile(file, "<joblogdbsetting><joblogdb_path>/other</joblogdb_path></joblogdbsetting>"));
  ASSERT_EQ(manager->DB().ImportFile(), 0);
  EXPECT_EQ(manager->DB().GetVolumeLimit(), 5u);
  // The elements are read in order, so the empty path ends the reading before the 9 is reached.
  // Both older values stay, and the import still returns 0.
  ASSERT_TRUE(WriteFile(file, "<joblogdbsetting><joblogdb_path/><joblogdb_volume>9</joblogdb_volume></joblogdbsetting>"));
  ASSERT_EQ(manager->DB().ImportFile(), 0);
  EXPECT_EQ(manager->DB().GetFolderPath(), "/other");
  EXPECT_EQ(manager->DB().GetVolumeLimit(), 5u) << "an empty path stops reading";

  const std::string before = ReadFile(file);
  CC_SetFolderPathIF("/new");
  char folder[100];
  CC_GetFolderPathIF(folder, sizeof folder);
  EXPECT_STREQ(folder, "/new");
  EXPECT_EQ(ReadFile(file), before) << "the setter changes memory only";
  // The file breaks off inside a tag. Malformed text is reported with -1, whereas a missing or
  // empty element is not an error.
  ASSERT_TRUE(WriteFile(file, "<joblogdbsetting><joblogdb_path"));
  EXPECT_EQ(manager->DB().ImportFile(), -1);
}

}  // namespace
}  // namespace zarvet::test

namespace zarvet::test {
namespace {

TEST_F(SystemSettings, DatabaseSettingFileWrittenThroughTheCoreIsReadBack) {
  ASSERT_TRUE(CC_InitInstance());
  char path[1000];
  CC_GetDBSettingFilePathIF(path, sizeof path);
  // The volume is passed as text, so a limit above 32 bits such as 5368709120 reaches the file
  // whole.
  EXPECT_TRUE(CreateDBSettingFileIF(path, "/srv/joblog", "5368709120"));
  EXPECT_FALSE(CreateDBSettingFileIF(nullptr, "/srv/joblog", "0"));
  // The third flag alone reads the database setting, so the path and limit checked next come from
  // the file just written.
  ASSERT_TRUE(CC_InitInstance2ndEDIF(false, false, true, false, false));
  EXPECT_EQ(Copied(CC_GetFolderPathIF), "/srv/joblog");
  EXPECT_EQ(CViewSettingManager::getInstance()->DB().GetVolumeLimit(), 5368709120ull);
}

}  // namespace
}  // namespace zarvet::test
