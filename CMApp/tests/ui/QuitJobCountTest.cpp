// The quit's usage count of the largest job log, through the main window's real facade adapter
// over the fake core: each registered printer's jobs are counted with a filter of that printer
// alone, whatever the user's saved job-log filters hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppTestTree.h"
#include "CMAppDelegate.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "MainFacadeAdapter.h"

namespace zarvet::test {
namespace {

using QuitJobCount = AppTree;

TEST_F(QuitJobCount, EachPrintersJobsAreCountedWithAFilterOfThatPrinterAlone) {
  CConfigManager* config = CConfigManager::getInstance();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  fake_.AddPrinter("aa:bb", "First");
  fake_.AddPrinter("cc:dd", "Second");
  fake_.AddUser("owner", "Ann");
  // Saved lists the count must not take: one printer unticked, a period, an owner.
  config->SetPrinterFilter(FILTERING_TYPE_JOBLOG, {{"aa:bb", false}, {"cc:dd", true}});
  config->SetSpanFilter(FILTERING_TYPE_JOBLOG, {{{"2024/01/01", "2024/01/31"}, true}});
  config->SetSelectedOtherFilterType(FILTERING_TYPE_JOBLOG, OTHER_FILTER_TYPE_OWNER);
  manager->UpdatePrinterFilter(nullptr);
  ASSERT_EQ(manager->PrinterList().GetCount(), 2u);

  MainFacadeAdapter facade;
  CMAppDelegate delegate(facade);
  delegate.setLaunching(false);
  fake_.Answer("GetJobLogExportCountIF", 7);
  delegate.applicationWillTerminate();
  std::vector<std::string> counts = fake_.CallsOf("GetJobLogExportCountIF(");
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<std::string>{"GetJobLogExportCountIF(printers=aa:bb names=s: terms=0)",
                                              "GetJobLogExportCountIF(printers=cc:dd names=s: terms=0)"}));
  EXPECT_TRUE(fake_.CallsOf("SetCurrentJobLogFilterIF(").empty()) << "the count changed the window's filter";
}

}  // namespace
}  // namespace zarvet::test
