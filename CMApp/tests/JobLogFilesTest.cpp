// Job-log import, export, delete and move through the manager over the fake core, their progress
// callbacks, the management window's printer choice and the files needed at launch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestTree.h"
#include "ConfigManager.h"
#include "ProgressRecorder.h"
#include "CostCalculateManager.h"

namespace zarvet::test {
namespace {


// Drives the job-log calls of the manager over a fake core and reads back what the core was asked.
// The zone is pinned before the base fixture builds the application tree, because the expected day
// bounds are absolute seconds. The configuration manager is created before the cost manager, and
// the tests then use that one shared manager.
class JobLogFiles : public AppTree {
 protected:
  void SetUp() override {
    PinZone();
    AppTree::SetUp();
    CConfigManager::getInstance();
    manager_ = CCostCalculateManager::getInstance();
    // The recorder is a global that outlives a test, so entries of an earlier test would otherwise
    // show up in the exact comparisons below.
    g_progress.clear();
  }
  CCostCalculateManager* manager_ = nullptr;
};

// Each bad period is tried on both delete and export, and the recorded core calls are checked only
// afterwards, so one slip in the loop is enough to fail. A month of 13 counts as unusable, just
// like text that is no date or an empty bound.
TEST_F(JobLogFiles, UnusableArgumentsNeverReachTheCore) {
  EXPECT_EQ(manager_->ExportJobLog("", "ALL", "2024/01/01", "2024/01/31"), -1);
  EXPECT_EQ(manager_->ImportJobLog(""), -1);
  struct Case {
    const char *from, *to;
  };
  for (const Case& c : {Case{"abc", "2024/01/31"}, Case{"2024/01/01", ""}, Case{"", "2024/01/31"},
                        Case{"2024/01/01", "2024/13/01"}}) {
    EXPECT_EQ(manager_->DeleteJobLog("aa:bb", c.from, c.to), -1) << c.from << " " << c.to;
    EXPECT_EQ(manager_->ExportJobLog("/tmp/out.csv", "aa:bb", c.from, c.to), -1) << c.from << " " << c.to;
  }
  EXPECT_TRUE(fake_.CallsOf("ReqJobLog").empty());
  bool logged = false;
  for (const auto& r : log_.Records()) logged = logged || r.message == "invalid job-log period. from[abc] to[2024/01/31]";
  EXPECT_TRUE(logged);
  // An empty move path has its own answer, 5000, not the -1 of the other calls.
  EXPECT_EQ(manager_->MoveJobLog(""), 5000);
}

TEST_F(JobLogFiles, OneDayRunsFromItsFirstToItsLastSecond) {
  // An unusual answer shows that the export returns the core's own code. The delete has no
  // prepared answer and gives 0.
  fake_.Answer("ReqJobLogExportIF", 5500);
  EXPECT_EQ(manager_->ExportJobLog("/tmp/out.csv", "ALL", "2024/01/01", "2024/01/01"), 5500);
  EXPECT_EQ(manager_->DeleteJobLog("aa:bb", "2024/01/01", "3001/01/01"), 0);
  // The end date is inclusive: 1704153599 - 1704067200 = 86399, so a single day reaches its last
  // second. The far end date of the delete arrives as the largest signed 64-bit value.
  EXPECT_EQ(fake_.CallsOf("ReqJobLogExportIF("),
            std::vector<std::string>{"ReqJobLogExportIF(/tmp/out.csv,ALL,1704067200,1704153599)"});
  EXPECT_EQ(fake_.CallsOf("ReqJobLogDeleteIF("),
            std::vector<std::string>{"ReqJobLogDeleteIF(aa:bb,1704067200,9223372036854775807)"});
}

// The first import runs with the forward callback alone and must still succeed, only without
// reporting. The second has the maximum callback too, and then the cancel button, the position and
// the maximum are reported in that order.
TEST_F(JobLogFiles, ProgressNeedsBothCallbacksAndTheCancelReachesTheCore) {
  manager_->EntryProgressForward(&RecordForward);
  EXPECT_EQ(manager_->ImportJobLog("/tmp/in.csv"), 0);
  EXPECT_TRUE(g_progress.empty());

  manager_->EntryProgressMaxCount(&RecordMaximum);
  manager_->EntryProgressCancelEnabled(&RecordCancelEnabled);
  EXPECT_EQ(manager_->ImportJobLog("/tmp/in.csv"), 0);
  EXPECT_EQ(g_progress, (std::vector<std::string>{"cancel 1", "forward 5", "maximum 100"}));
  EXPECT_TRUE(fake_.CallsOf("ReqJobLogImportIF cancelled").empty());
  // The cancel is requested before the move starts, and the move sees it through the callback it
  // hands to the core. The import's check for no cancel therefore has to come before this step.
  manager_->ProgressCanceled();
  EXPECT_EQ(manager_->MoveJobLog("/tmp/db"), 0);
  EXPECT_EQ(fake_.CallsOf("ReqJobLogMoveIF cancelled").size(), 1u);
  manager_->ProgressNormaling();
  EXPECT_EQ(fake_.CallsOf("Progress"), (std::vector<std::string>{"ProgressCancel()", "ProgressNormal()"}));
}

// The registered printers are loaded by the filter update before any database printer exists. The
// list then starts with them and appends the database printers whose id is not yet there; the two
// added with extra flags are left out. The vector starts with one blank element to show that old
// content is replaced.
TEST_F(JobLogFiles, PrintersOnlyInTheDatabaseFollowTheRegisteredOnes) {
  fake_.AddPrinter("aa:bb", "First");
  fake_.AddPrinter("cc:dd", "Second");
  manager_->UpdatePrinterFilter(nullptr);
  fake_.AddDatabasePrinter("aa:bb");
  fake_.AddDatabasePrinter("ee:ff");
  fake_.AddDatabasePrinter("AA:BB");  // the comparison is exact
  fake_.AddDatabasePrinter("gg:hh", false, true);
  fake_.AddDatabasePrinter("ii:jj", true, false);
  std::vector<CCostCalculateManager::CPrinterListData> printers(1);
  manager_->GetPrinterListForManagement(&printers);
  std::vector<std::string> ids, names;
  std::vector<int> keys;
  for (const auto& p : printers) {
    ids.push_back(p.printerID.str());
    names.push_back(p.printerName.str());
    keys.push_back(p.listID);
  }
  // aa:bb is in both sources and appears once, under its registered name. A printer known only to
  // the database shows its id as its name, and the list ids run on across both groups.
  EXPECT_EQ(ids, (std::vector<std::string>{"aa:bb", "cc:dd", "ee:ff", "AA:BB"}));
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "ee:ff", "AA:BB"}));
  EXPECT_EQ(keys, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(printers[2].entryRegister);
  EXPECT_EQ(fake_.CallsOf("DestroyJobLogDBPrinterListIF(").size(), 1u);
  EXPECT_FALSE(CCostCalculateManager::AreSamePrinterLists(printers, {printers[0]}));
  // Order does not matter to the comparison, while the four-against-one case above must differ.
  EXPECT_TRUE(CCostCalculateManager::AreSamePrinterLists({printers[1], printers[0]}, {printers[0], printers[1]}));
}

// The core's paths all point into a fresh tree where only the install folder exists. For the two
// logs the core names a file, so the folder to create is its parent: /logs/action/act.log needs
// /logs/action.
TEST_F(JobLogFiles, LaunchCreatesTheFoldersAndCopiesTheTemplateOnlyWhenMissing) {
  namespace fs = std::filesystem;
  const std::string root = MakeDir("launch");
  fs::create_directories(root + "/install/xmls");
  WriteFile(root + "/install/xmls/CMUserSetting.cfg", "template");
  fake_.Text("CC_GetDataFolderBasePathIF4", (root + "/shared/maker").c_str());
  fake_.Text("CC_GetPrinterCapsFolderPathIF", (root + "/shared/maker/PrinterCaps").c_str());
  fake_.Text("CC_GetDataFolderBasePathIF2", (root + "/local/maker").c_str());
  fake_.Text("CC_GetUnitCostFilePathIF", (root + "/local/maker/Cost").c_str());
  fake_.Text("CC_GetActionLogFilePathIF", (root + "/logs/action/act.log").c_str());
  fake_.Text("CC_GetStoreLogFilePathIF", (root + "/logs/store/store.log").c_str());
  fake_.Text("CC_GetUserSettingFilePathIF", (root + "/local/maker/CMUserSetting.cfg").c_str());
  fake_.Text("CC_GetInstallPathIF", (root + "/install").c_str());
  manager_->CheckNecessaryFile();
  for (const char* folder : {"/shared/maker/PrinterCaps", "/local/maker/Cost", "/logs/action", "/logs/store"})
    EXPECT_TRUE(fs::is_directory(root + folder)) << folder;
  std::ifstream copied(root + "/local/maker/CMUserSetting.cfg");
  std::string text;
  std::getline(copied, text);
  EXPECT_EQ(text, "template");

  // The second run finds a user setting file with other content, which must survive; copying the
  // template again would lose the user's settings.
  WriteFile(root + "/local/maker/CMUserSetting.cfg", "edited");
  manager_->CheckNecessaryFile();
  std::ifstream kept(root + "/local/maker/CMUserSetting.cfg");
  std::getline(kept, text);
  EXPECT_EQ(text, "edited");
}

TEST_F(JobLogFiles, FolderPartsAndEmptyFolders) {
  // The folder part keeps its trailing slash, and a bare file name has no folder part.
  EXPECT_EQ(CCostCalculateManager::ExtractFolderPath("/a/b/c.log").str(), "/a/b/");
  EXPECT_EQ(CCostCalculateManager::ExtractFolderPath("c.log").str(), "");
  EXPECT_FALSE(CCostCalculateManager::CreateFolder(""));
  EXPECT_EQ(log_.Records().back().message, "CreateFolder Failed.");
}

// Every hook is registered and a cancel is requested, yet without a core just one record may
// appear. The static callbacks are called directly, in place of the absent core.
TEST(ProgressHooksWithoutCore, OnlyTheCancelButtonCallbackIsKept) {
  MakeAppTree("nocore", "");
  LogRecorder log;
  CConfigManager::getInstance();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  g_progress.clear();
  manager->EntryProgressForward(&RecordForward);
  manager->EntryProgressMaxCount(&RecordMaximum);
  manager->EntryProgressStepCount(&RecordForward);
  manager->EntryProgressCancelFlg([] { return true; });
  manager->EntryProgressCancelEnabled(&RecordCancelEnabled);
  manager->ProgressCanceled();
  CCostCalculateManager::JobLogCallBackUpdate(3, 10);
  CCostCalculateManager::JobLogCallBackCancelEnabled(1);
  // The flag callback registered above returns true, so the 0 shows that it was not taken over.
  EXPECT_EQ(CCostCalculateManager::JobLogCallBackCancel(), 0) << "a cancel needs the core";
  EXPECT_EQ(g_progress, std::vector<std::string>{"cancel 1"});
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
