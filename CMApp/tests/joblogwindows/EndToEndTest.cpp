// The job-log management and job property windows over the real chain: two simulated printers
// registered, priced and fetched as the demo does it, then one printer's last day exported,
// deleted and imported again, and the properties of two jobs.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "ApplicationFixture.h"
#include "CMAppMainWindowController.h"
#include "CMJobLogFilteringWindowController.h"
#include "CMJobLogManagementWindowController.h"
#include "IFilterSettings.h"
#include "CMJobPropertyWindowController.h"
#include "CMLocalizedString.h"
#include "CostCalculateManager.h"
#include "DateExtends.h"
#include "DemoSession.h"
#include "FilterFakes.h"
#include "IJobLogManagementFacade.h"
#include "JobPropertyFacadeAdapter.h"
#include "KitFakes.h"
#include "MainFacadeAdapter.h"

namespace zarvet::test {
namespace {

using JobLogWindowsEndToEnd = ApplicationFixture;

// Both constants go to the simulator's configuration and to demo::Setup, so the two sides have to
// name the same hosts.
constexpr char kAddressA[] = "127.0.0.2", kAddressB[] = "127.0.0.3";

// The steps feed each other: the file written by the export is the one the import reads after the
// delete, and the counts taken before the export are the yardstick for both later checks. Moving a
// step breaks those after it.
TEST_F(JobLogWindowsEndToEnd, ExportDeleteAndImportOfOnePrintersLastDayAndTheJobsProperties) {
  // Outside the application the body just describes the printers, hands over to RunInApplication
  // and returns; everything below needs InApplication() to hold.
  if (!InApplication()) {
    SimPrinterConfig a, b;
    a.address = kAddressA;
    a.jobs = 6;
    b.address = kAddressB;
    // Printer B gets its own mac and serial so that the two stay distinct; A keeps the
    // configuration's defaults, and is later found by the id ending in 01.
    b.mac = "00:1B:A9:00:00:02";
    b.serial = "SIM0000002";
    b.jobs = 4;
    SimConfig config;
    config.printers = {a, b};
    UsePrinters(config);
    return RunInApplication({{"LANG", "en_US.UTF-8"}});
  }
  demo::g_terminal = stderr;
  ASSERT_EQ(demo::Setup({{kAddressA, ""}, {kAddressB, ""}}), 0);

  JobLogManagementFacadeAdapter facade;
  RecordingAlerts alerts;
  FakeFileDialogs files;
  RunningClock clock;
  // RunningClock's wall time is a fixed number by default; the window gets the present time
  // instead.
  clock.wall = time(nullptr);
  CMJobLogManagementWindowController window(facade, alerts, files, {}, clock);
  window.windowDidLoad();
  const auto printers = facade.getPrinterListForManagement();
  ASSERT_EQ(printers.size(), 2u);
  // Finds A by its id, so the order of the list does not matter. Without a match the loop ends at
  // 2 and the assertion below stops the test. Popups have the entry for all printers at 0, so A is
  // item a + 1 there.
  int a = 0;
  while (a < 2 && printers[static_cast<size_t>(a)].id != "00:1B:A9:00:00:01") ++a;
  ASSERT_LT(a, 2) << printers[0].id.toStdString();
  ASSERT_EQ(window.deleteTargetPrinterList.size(), 3);

  // Printer A's last day, and every printer's whole range.
  const QDateTime lastDay = window.exportEndDate;
  ASSERT_TRUE(lastDay.isValid());
  // The count follows the window's current tab and popup item, so the lambda sets both first and
  // leaves them changed. That is why the later steps set their tab and item again.
  auto count = [&](int item, const QDateTime& from, const QDateTime& to) {
    window.setSelectedTabIndex(CMJobLogManagementWindowController::kDeleteTab);
    window.deletePopupIndex = item;
    return window.jobLogCountWithCurrentSettingWithFromDate(from, to);
  };
  const int all = count(0, window.deleteStartDate, lastDay);
  const int ofDay = count(a + 1, lastDay, lastDay);
  EXPECT_EQ(all, 10);
  // With no jobs on that day, the delete and import checks would hold without proving anything.
  ASSERT_GT(ofDay, 0);

  QTemporaryDir dir;
  const QString path = dir.filePath("printer-a.db");
  window.setSelectedTabIndex(CMJobLogManagementWindowController::kExportTab);
  window.exportPopupIndex = a + 1;
  window.exportStartDate = lastDay;
  window.setExportFilePath(path);
  window.executeSelectTab();
  EXPECT_EQ(alerts.shown, QStringList{"CMInformationalAlert: " + CMLocalizedString("IDS_MSG_CM034")});
  ASSERT_TRUE(QFile::exists(path));

  alerts.shown.clear();
  // The delete shows an alert before its result, so an answer is queued in advance and the result
  // is looked up at index 1. value() gives an empty string if there is no second alert, which
  // fails the comparison instead of crashing.
  alerts.answers = {1000};
  window.setSelectedTabIndex(CMJobLogManagementWindowController::kDeleteTab);
  window.deletePopupIndex = a + 1;
  window.deleteStartDate = lastDay;
  window.deleteEndDate = lastDay;
  window.executeSelectTab();
  EXPECT_EQ(alerts.shown.value(1), "CMInformationalAlert: " + CMLocalizedString("IDS_MSG_CM041"));
  // Counts from the epoch because deleteStartDate was moved to the last day above. If A had 2 jobs
  // that day, 10 - 2 = 8 must remain over both printers.
  EXPECT_EQ(count(0, QDateTime::fromSecsSinceEpoch(0), lastDay), all - ofDay) << "the day's jobs were not deleted";

  alerts.shown.clear();
  window.setSelectedTabIndex(CMJobLogManagementWindowController::kImportTab);
  window.setImportFilePath(path);
  window.executeSelectTab();
  EXPECT_EQ(alerts.shown, QStringList{"CMInformationalAlert: " + CMLocalizedString("IDS_MSG_CM032")});
  // Equality catches doubled jobs as well as lost ones.
  EXPECT_EQ(count(0, QDateTime::fromSecsSinceEpoch(0), lastDay), all) << "the import did not bring them back";
  EXPECT_EQ(window.windowWillClose(), 1);

  // The job-log filter with only printer A ticked, as its opener fills and applies it.
  MainFacadeAdapter main;
  {
    CMAppMainWindowController opener(main);
    FilterSettingsAdapter settings;
    CMJobLogFilteringWindowController filter(settings, main);
    opener.setFilterBaseDialog(&filter, 0);
    filter.setUp();
    const auto& rows = filter.printerArrayController().rows();
    ASSERT_EQ(rows.size(), 3u);
    // Row 0 is the row for all, so row r belongs to filter r - 1. Toggling the row that is not A's
    // unticks B, which relies on both being ticked at the start.
    for (int row = 1; row < 3; ++row)
      if (filter.printerFilters()[static_cast<size_t>(row - 1)].first != "00:1B:A9:00:00:01")
        filter.printerArrayController().toggle(row);
    filter.ok();
    main.updateJobLogFilter();
    main.updateWithLoadPrinterList(false, true, false, false, false);
    main.setJobLogFilter();
    EXPECT_EQ(main.jobLogCount(), 6) << "only printer A's jobs pass the filter";
  }

  // The properties of the first two jobs of the job list.
  main.updateWithLoadPrinterList(true, false, false, false, false);
  main.setJobLogFilter();
  int jobs = 0;
  // The rows are fetched by index from this job list below, so it has to be built first and hold
  // at least the two jobs at 0 and 1.
  ASSERT_EQ(main.createCacheOnFilterWithIndex(0, 100, &jobs, "", 0), 0);
  ASSERT_GE(jobs, 2);
  std::vector<std::shared_ptr<CCostCalculateManager::CJobCostListData>> chosen;
  for (int index : {0, 1}) {
    std::shared_ptr<CCostCalculateManager::CJobCostListData> row;
    ASSERT_TRUE(CCostCalculateManager::getInstance()->GetJobCostListDataForJobProperty(index, &row) && row);
    chosen.push_back(row);
  }
  JobPropertyFacadeAdapter properties;
  CMJobPropertyWindowController property(properties);
  property.SetChooseList(&chosen);
  property.windowDidLoad();
  const QString text = property.jobCostProperties();
  for (const char* label : {"IDS_CM069", "IDS_CM070"}) {
    // The value is the text between the label and the next '['. For a line "Label : 1.234[x]" this
    // gives "1.234"; an empty value or "0.000" means that no amount was added up.
    const QString start = CMLocalizedString(label) + " : ";
    const int at = text.indexOf(start);
    ASSERT_GE(at, 0) << label;
    const QString value = text.mid(at + start.size()).section('[', 0, 0);
    EXPECT_FALSE(value.isEmpty() || value == "0.000") << label << " of two jobs is empty:\n" << text.toStdString();
  }
  // This covers the whole text, so a hyphen in any property fails the test, not just one in the
  // two amounts above.
  EXPECT_FALSE(text.contains('-')) << text.toStdString();
}

}  // namespace
}  // namespace zarvet::test
