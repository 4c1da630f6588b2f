// The main window over the real facade and core in a copy of the staged suite, without printers:
// the window's names, title, page, status line and printer rows, and a quit that stores the
// window's state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "ApplicationFixture.h"
#include "CMAppDelegate.h"
#include "CMAppMainWindow.h"
#include "CMAppMainWindowController.h"
#include "CMLocalizedString.h"
#include "CMMainView.h"
#include "CMTableView.h"
#include "CMUserDefaults.h"
#include "MainFacadeAdapter.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

using RealWindow = ApplicationFixture;

TEST_F(RealWindow, AFirstStartWithoutPrintersShowsAnEmptyListAndAQuitStoresTheWindowsState) {
  if (!InApplication()) return RunInApplication({{"LANG", "en_US.UTF-8"}});
  MainFacadeAdapter facade;
  ASSERT_FALSE(facade.isCriticalError());
  CMAppDelegate delegate(facade);
  delegate.setLaunching(false);
  CMAppMainWindowController controller(facade);
  delegate.openMainWindow(controller);
  CMAppMainWindow window(controller);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();

  EXPECT_EQ(window.objectName(), "CMAppMainWindow");
  EXPECT_EQ(window.windowTitle(), CMLocalizedString("IDS_APP_NAME"));
  for (const char* name : {"CMMainView", "CMStandardToolBarView", "CMNavigationToolBarView", "CMStatusBarView"})
    EXPECT_NE(window.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(window.findChild<QLabel*>("pages")->text(), "0/0");
  EXPECT_EQ(window.findChild<QLabel*>("selectedJobs")->text(), "0 of 0 jobs selected");
  const QAbstractItemModel* printers = window.mainView()->printerListTableView()->model();
  ASSERT_EQ(printers->rowCount(), 1);
  EXPECT_EQ(printers->index(0, 0).data().toString(), CMLocalizedString("IDS_CM002"));
  GrabWidget(&window, "RealMainWindow");

  QSignalSpy ended(&delegate, &CMAppDelegate::terminateNow);
  controller.showStatusBar(true, false, true);
  window.menuItem(103)->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 5000));
  window.close();
  QFile store(CMUserDefaults::StorePath());
  ASSERT_TRUE(store.open(QIODevice::ReadOnly));
  const QString stored = QString::fromUtf8(store.readAll());
  for (const char* line : {"CMFirstLaunch=NO", "CMStandardToolBarEnabled=NO", "CMStatusBarEnabled=YES",
                           "CMNavigationToolBarEnabled=YES", "CMMainWindowFrame={{"})
    EXPECT_TRUE(stored.contains(line)) << line << " in\n" << stored.toStdString();
}

}  // namespace
}  // namespace zarvet::test
