// The job-log windows' adapters over the real facade and core in a copy of the staged suite,
// without printers: an empty database offers nothing to export or delete, a failed import is
// reported and still counts as a change, the job properties of no job show the whole text, and
// the agent is looked for where it is staged.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ApplicationFixture.h"
#include "CMJobLogManagementWindowController.h"
#include "CMJobPropertyWindowController.h"
#include "CMLocalizedString.h"
#include "FacadeAdapter.h"
#include "FilterFakes.h"
#include "IJobLogManagementFacade.h"
#include "IResidentServiceControl.h"
#include "JobPropertyFacadeAdapter.h"
#include "KitFakes.h"

namespace zarvet::test {
namespace {

using RealJobLogWindows = ApplicationFixture;

TEST_F(RealJobLogWindows, AnEmptyDatabaseOffersNothingAndAFailedImportStillCounts) {
  if (!InApplication()) return RunInApplication({{"LANG", "en_US.UTF-8"}});
  FacadeAdapter base;
  ASSERT_FALSE(base.isCriticalError());
  JobLogManagementFacadeAdapter facade;
  RecordingAlerts alerts;
  FakeFileDialogs files;
  RunningClock clock;
  CMJobLogManagementWindowController window(facade, alerts, files, {}, clock);
  window.windowDidLoad();
  ASSERT_FALSE(window.deleteTargetPrinterList.isEmpty() && facade.jobLogOldestTime() >= 0);

  QTemporaryDir dir;
  const QString path = dir.filePath("jobs.db");
  window.setSelectedTabIndex(CMJobLogManagementWindowController::kExportTab);
  window.setExportFilePath(path);
  window.executeSelectTab();
  EXPECT_EQ(alerts.shown, QStringList{"CMAlert: " + CMLocalizedString("IDS_MSG_CM036")});
  EXPECT_FALSE(QFile::exists(path));

  alerts.shown.clear();
  window.setSelectedTabIndex(CMJobLogManagementWindowController::kImportTab);
  window.setImportFilePath(dir.filePath("missing.db"));
  window.executeSelectTab();
  EXPECT_EQ(alerts.shown, QStringList{"CMAlert: " + CMLocalizedString("IDS_MSG_CM033")});
  EXPECT_EQ(window.windowWillClose(), 1);
}

TEST_F(RealJobLogWindows, NoChosenJobShowsTheWholeTextAndTheAgentIsFoundWhereItIsStaged) {
  if (!InApplication()) return RunInApplication({{"LANG", "en_US.UTF-8"}});
  FacadeAdapter base;
  ASSERT_FALSE(base.isCriticalError());
  JobPropertyFacadeAdapter facade;
  CMJobPropertyWindowController window(facade);
  window.windowDidLoad();
  const QString text = window.jobCostProperties();
  EXPECT_EQ(text.count('\n'), 22) << text.toStdString();
  EXPECT_TRUE(text.endsWith(CMLocalizedString("IDS_CM071") + " : 0\n")) << text.toStdString();
  const QString cost = window.CreateCostString(1234567, true, false);
  EXPECT_TRUE(cost.startsWith("1") && cost.endsWith("567") && cost.contains("234")) << cost.toStdString();

  ResidentServiceControl service;
  EXPECT_TRUE(QFile::exists(QString::fromStdString(service.executablePath()))) << service.executablePath();
  EXPECT_FALSE(service.serviceIsAlreadyRunning());
  EXPECT_EQ(service.GetResourceString("IDC_START_SERVICE"), CMLocalizedString("IDC_START_SERVICE"));
}

}  // namespace
}  // namespace zarvet::test
