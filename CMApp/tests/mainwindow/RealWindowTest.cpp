// The main window over the real facade and core in a copy of the staged suite: without printers,
// and with two simulated printers fetched through the real background task. The window's names,
// title, pages, status line and printer rows, sorting, the toolbar's refresh, and a quit that
// stores the window's state and the printers' files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <regex>
#include <set>

#include "ApplicationFixture.h"
#include "CMAppDelegate.h"
#include "CMAppMainWindow.h"
#include "CMAppMainWindowController.h"
#include "CMConfigManagerWrapper.h"
#include "CMLocalizedString.h"
#include "CMMainView.h"
#include "CMTableView.h"
#include "CMUserDefaults.h"
#include "DemoSession.h"
#include "EnabledState.h"
#include "MainFacadeAdapter.h"
#include "TestEnvironment.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

using RealWindow = ApplicationFixture;

// Drives the main window through its real widgets, in two passes. In the test process
// InApplication() is false, so a body only prepares its simulated printers, if it has any, and
// hands over to RunInApplication. Where InApplication() is true, a facade, a delegate, a
// controller and a window are built in that order, each on what came before. The checks then read
// labels, buttons and table models, and click or trigger them as a user would. Both bodies end the
// same way: they trigger the quit, wait for terminateNow, close the window and read what was
// written to disk.
TEST_F(RealWindow, AFirstStartWithoutPrintersShowsAnEmptyListAndAQuitStoresTheWindowsState) {
  // The English locale matters below, where the status line is compared with the literal text "0
  // of 0 jobs selected".
  if (!InApplication()) return RunInApplication({{"LANG", "en_US.UTF-8"}});
  MainFacadeAdapter facade;
  ASSERT_FALSE(facade.isCriticalError());
  CMAppDelegate delegate(facade);
  // Stands in for applicationDidFinishLaunching, which is not run here. While the delegate still
  // counts as launching, a quit ends at once without shutdown work, and the checks after the quit
  // would find nothing.
  delegate.setLaunching(false);
  CMAppMainWindowController controller(facade);
  delegate.openMainWindow(controller);
  CMAppMainWindow window(controller);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Lets updates queued by the first show run before labels and rows are read.
  QApplication::processEvents();

  EXPECT_EQ(window.objectName(), "CMAppMainWindow");
  EXPECT_EQ(window.windowTitle(), CMLocalizedString("IDS_APP_NAME"));
  for (const char* name : {"CMMainView", "CMStandardToolBarView", "CMNavigationToolBarView", "CMStatusBarView"})
    EXPECT_NE(window.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(window.findChild<QLabel*>("pages")->text(), "0/0");
  EXPECT_EQ(window.findChild<QLabel*>("selectedJobs")->text(), "0 of 0 jobs selected");
  const QAbstractItemModel* printers = window.mainView()->printerListTableView()->model();
  // One row although there is no printer: the list shows a message row in place of an empty table.
  ASSERT_EQ(printers->rowCount(), 1);
  EXPECT_EQ(printers->index(0, 0).data().toString(), CMLocalizedString("IDS_CM002"));
  GrabWidget(&window, "RealMainWindow");

  // The spy counts only signals sent after it is made, so it has to exist before the quit is
  // triggered.
  QSignalSpy ended(&delegate, &CMAppDelegate::terminateNow);
  // The middle flag is the standard tool bar's: the store must hold NO for it and YES for the
  // other two bars. The other test switches no bar and finds YES for all three, so the NO can only
  // come from this call.
  controller.showStatusBar(true, false, true);
  window.menuItem(103)->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 5000));
  window.close();
  QFile store(CMUserDefaults::StorePath());
  ASSERT_TRUE(store.open(QIODevice::ReadOnly));
  const QString stored = QString::fromUtf8(store.readAll());
  // The frame is matched only up to its opening braces, because position and size depend on the
  // window system.
  for (const char* line : {"CMFirstLaunch=NO", "CMStandardToolBarEnabled=NO", "CMStatusBarEnabled=YES",
                           "CMNavigationToolBarEnabled=YES", "CMMainWindowFrame={{"})
    EXPECT_TRUE(stored.contains(line)) << line << " in\n" << stored.toStdString();
}

// Two printers with a day of jobs each and job-log passwords of their own.
const struct {
  // Each printer has a loopback address of its own, so both can be simulated on one machine. The
  // mac without its colons is also the name of the printer's stored files, which the end of the
  // test relies on.
  const char *address, *mac, *serial, *password;
} kPrinters[] = {
    {"127.0.0.2", "00:1B:A9:00:20:01", "WIN0000001", "Kx7-first!"},
    {"127.0.0.3", "00:1B:A9:00:20:02", "WIN0000002", "Qm4-second?"},
};
// Two printers give 288 jobs, which at 100 rows a page makes pages of 100, 100 and 88.
constexpr uint32_t kJobsEach = 144;
// Both processes compare this text exactly; any other question is answered with "unknown
// question".
constexpr char kAddJobs[] = "add 5 jobs to the first printer";

// The costs the page shows in a column, as numbers.
std::vector<double> ColumnNumbers(const QAbstractItemModel& model, int column) {
  std::vector<double> numbers;
  for (int row = 0; row < model.rowCount(); ++row) {
    QString text = model.index(row, column).data().toString();
    // Leaves only digits, points and minus signs, so "$1,234.50" becomes 1234.5. This needs a
    // decimal point: a comma decimal such as "1,50" would be read as 150, which the English locale
    // of the test rules out. A text with nothing left counts as 0.
    text.remove(QRegularExpression("[^0-9.\\-]"));
    numbers.push_back(text.toDouble());
  }
  return numbers;
}

// The files in folders of that name below this process's home.
std::vector<std::filesystem::path> StoredFiles(const std::string& folder) {
  // The paths are collected before any is returned, so a caller can delete the files without
  // changing a folder that is still being walked.
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
    if (entry.is_regular_file() && entry.path().parent_path().filename() == folder) found.push_back(entry.path());
  return found;
}

// A set, because the walk visits files in no fixed order; the same name in two such folders counts
// once.
std::set<std::string> StoredNames(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& path : StoredFiles(folder)) names.insert(path.filename().string());
  return names;
}

TEST_F(RealWindow, TwoFetchedPrintersArePagedSortedRefreshedAndStoredAtTheQuit) {
  if (!InApplication()) {
    SimConfig config;
    for (const auto& p : kPrinters) {
      config.printers.push_back(SimulatedPrinter(p.address, p.mac, p.serial, p.password, kJobsEach));
      config.printers.back().capacity = 1000;
    }
    UsePrinters(config);
    // This answer runs in the test process, where the simulated printers live. The window's
    // process can't reach them directly and asks through AskTestProcess.
    return RunInApplication({{"LANG", "en_US.UTF-8"}}, [this](const std::string& question) {
      if (question != kAddJobs) return std::string("unknown question");
      Printers()->AddJobs(0, 5);
      return std::string("added");
    });
  }
  // Registered with their passwords, priced and fetched through the facade and the background
  // task, as a user does in the printer and unit-cost windows.
  std::vector<demo::DemoPrinter> printers;
  for (const auto& p : kPrinters) printers.push_back({p.address, p.password});
  // Has to come before the facade is built, since the counts checked right after that expect the
  // jobs to be fetched already.
  ASSERT_EQ(demo::Setup(printers), 0);
  // 100 rows a page: not a size the preferences offer, but one a settings file may hold.
  CMConfigManagerWrapper* settings = CMConfigManagerWrapper::sharedConfigManagerWrap();
  const std::string imported = MakeDir("settings") + "/user.xml";
  ASSERT_EQ(settings->exportPath(QString::fromStdString(imported)), 0);
  const std::string xml = ReadFile(imported);
  // The pattern stops at the next "<", which the replacement puts back, so the closing tag stays
  // whole and only the value changes.
  ASSERT_TRUE(WriteFile(imported, std::regex_replace(xml, std::regex("<onePageJobNumber>[^<]*<"),
                                                     "<onePageJobNumber>100<")));
  ASSERT_EQ(settings->importPath(QString::fromStdString(imported)), 0);
  ASSERT_EQ(settings->exportPath(""), 0);
  settings->initializeViewSetting();

  MainFacadeAdapter facade;
  ASSERT_FALSE(facade.isCriticalError());
  // 100 and not 288: the count covers the current page only, which also shows that the imported
  // page size has taken effect.
  ASSERT_EQ(facade.getJobCostCount(), 100);
  CMAppDelegate delegate(facade);
  delegate.setLaunching(false);
  CMAppMainWindowController controller(facade);
  delegate.openMainWindow(controller);
  CMAppMainWindow window(controller);
  window.resize(1400, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();

  // A missing label yields a text such as "<no pages>", so the comparison fails with a readable
  // message instead of following a null pointer.
  const auto text = [&](const char* name) {
    const auto* label = window.findChild<QLabel*>(name);
    return label ? label->text().toStdString() : std::string("<no ") + name + ">";
  };
  // The string table uses printf placeholders. They are turned into %1 and %2 so that arg() can
  // fill in the chosen count first and the total second.
  const QString selected = CMLocalizedString("IDS_CM028").replace("%u", "%1").replace("%lld", "%2");
  EXPECT_EQ(window.windowTitle(), CMLocalizedString("IDS_APP_NAME"));
  EXPECT_EQ(text("pages"), "1/3");
  EXPECT_EQ(text("selectedJobs"), selected.arg(0).arg(288).toStdString());
  const QAbstractItemModel* printerRows = window.mainView()->printerListTableView()->model();
  QStringList rows;
  for (int row = 0; row < printerRows->rowCount(); ++row) rows << printerRows->index(row, 0).data().toString();
  // Joined into one string so that a failure prints the whole list. The four leading spaces are
  // part of the row's text and set the printers below their heading.
  EXPECT_EQ(rows.join('|').toStdString(),
            (QStringList{CMLocalizedString("IDS_CM003"), "    Demo printer 1", "    Demo printer 2",
                         CMLocalizedString("IDS_CM004")})
                .join('|')
                .toStdString());
  CMTableView* table = window.mainView()->jobCostTableView();
  // The reference is kept for the rest of the test, so paging, sorting and refreshing must work on
  // this same model object.
  const QAbstractItemModel& jobs = *table->model();
  EXPECT_EQ(jobs.rowCount(), 100);
  GrabWidget(&window, "RealMainWindowTwoPrinters");

  // The controls follow the page and what is chosen; every job is priced, so none asks for its
  // printer's unit costs. The filter button opens the job-log filter.
  const auto expectStates = [&](const char* step, std::initializer_list<std::pair<const char*, const char*>> states) {
    // Control states may be updated by queued events, so these run before the states are compared.
    QApplication::processEvents();
    for (const auto& [name, state] : states) EXPECT_EQ(EnabledState(window, name), state) << step << ": " << name;
  };
  expectStates("page 1, nothing chosen",
               {{"moveTopPageButton", "off"}, {"movePreviousPageButton", "off"}, {"menuItem4031", "off"},
                {"menuItem4032", "off"}, {"moveNextPageButton", "on"}, {"menuItem4034", "on"},
                {"menuItem404", "off"}, {"menuItem10001", "off"}, {"menuItem10003", "off"},
                {"exportCostInformationButton", "off"}, {"setUnitCostButton", "off"}, {"menuItem2012", "off"}});
  table->selectRow(0);
  // Row 0 is the heading, so row 1 is the first printer.
  window.mainView()->printerListTableView()->selectRow(1);
  expectStates("a priced job and a registered printer chosen",
               {{"menuItem404", "on"}, {"menuItem10001", "on"}, {"menuItem10003", "off"},
                {"exportCostInformationButton", "on"}, {"setUnitCostButton", "on"}, {"menuItem2012", "on"},
                {"menuItem2024", "on"}});
  window.findChild<QAbstractButton*>("filteringJobLogsButton")->click();
  EXPECT_EQ(controller.windowFactory().openedCount("FilteringJobLog"), 1);
  // The status text after the refresh expects 0 chosen jobs.
  table->clearSelection();

  window.findChild<QAbstractButton*>("moveLastPageButton")->click();
  EXPECT_EQ(text("pages"), "3/3");
  EXPECT_EQ(jobs.rowCount(), 88);
  expectStates("the last page",
               {{"moveTopPageButton", "on"}, {"menuItem4032", "on"}, {"moveNextPageButton", "off"},
                {"moveLastPageButton", "off"}, {"menuItem4033", "off"}, {"menuItem4034", "off"}});

  // Two clicks on the "Cost" header sort every job, the page staying where it is: the last page
  // holds the cheapest jobs (most expensive first), then the most expensive (cheapest first).
  const auto& columns = controller.mainViewController().jobCostListDataSource().columns();
  // The column is found by its identifier, because its title is localized and its position may
  // change. The index is then used for the model and the header alike.
  int cost = -1;
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].identifier == "Cost") cost = i;
  ASSERT_GE(cost, 0) << "no Cost column";
  QHeaderView* header = table->horizontalHeader();
  const auto clickCost = [&] {
    // A section scrolled out of sight has a position outside the viewport, and the click would
    // miss it. The point clicked lies 5 pixels inside the section, off the border where a header
    // takes a press for resizing.
    table->scrollTo(jobs.index(0, cost));
    QApplication::processEvents();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(cost) + 5, header->height() / 2));
  };
  clickCost();
  EXPECT_EQ(text("pages"), "3/3");
  const std::vector<double> cheapest = ColumnNumbers(jobs, cost);
  // Also guards the front() and back() calls below, which need a page that is not empty.
  ASSERT_EQ(cheapest.size(), 88u);
  // Read from the end the costs must rise, so on the page they fall: with the dearest jobs first,
  // page 3 holds ranks 201 to 288.
  EXPECT_TRUE(std::is_sorted(cheapest.rbegin(), cheapest.rend())) << "the first click did not sort";
  clickCost();
  const std::vector<double> dearest = ColumnNumbers(jobs, cost);
  ASSERT_EQ(dearest.size(), 88u);
  EXPECT_TRUE(std::is_sorted(dearest.begin(), dearest.end())) << "the second click did not reverse";
  EXPECT_GE(dearest.front(), cheapest.back()) << "the pages do not hold the two ends of the order";
  // cheapest.back() is the lowest cost of all and dearest.back() the highest. If they were equal,
  // both sort checks would pass on a column of identical values.
  EXPECT_GT(dearest.back(), cheapest.back()) << "every job costs the same, so the order shows nothing";

  // A new job log on the printer, fetched by the toolbar's refresh as a user would.
  ASSERT_EQ(AskTestProcess(kAddJobs), "added");
  window.findChild<QAbstractButton*>("updateInformationButton")->click();
  // The click only starts the refresh. isUpdateJobLog() is already true when the click returns, so
  // its turning false marks the end of the rebuild.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isUpdateJobLog(); }, 30000));
  // 288 jobs and the 5 new ones. They still fill three pages, now 100, 100 and 93, but the view
  // goes from the last page back to the first.
  EXPECT_EQ(text("selectedJobs"), selected.arg(0).arg(293).toStdString());
  EXPECT_EQ(text("pages"), "1/3");
  // IDS_CM030 is what the update time shows while a refresh runs; another text must have replaced
  // it by now.
  EXPECT_NE(text("latestUpdateTime"), CMLocalizedString("IDS_CM030").toStdString());

  // The quit writes each printer's unit-cost and capability files anew.
  for (const char* folder : {"Cost", "PrinterCaps"})
    for (const auto& path : StoredFiles(folder)) std::filesystem::remove(path);
  // With the old files and the store gone, whatever is found below was written by this quit.
  QFile::remove(CMUserDefaults::StorePath());
  QSignalSpy ended(&delegate, &CMAppDelegate::terminateNow);
  window.menuItem(103)->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 10000));
  window.close();
  std::set<std::string> ids;
  for (const auto& p : kPrinters) ids.insert(QString(p.mac).remove(':').toStdString());
  // The sets must be equal, so a missing printer fails the test and so does a file left for a
  // printer that is not registered.
  EXPECT_EQ(StoredNames("Cost"), ids);
  EXPECT_EQ(StoredNames("PrinterCaps"), ids);
  QFile store(CMUserDefaults::StorePath());
  ASSERT_TRUE(store.open(QIODevice::ReadOnly));
  const QString stored = QString::fromUtf8(store.readAll());
  for (const char* line : {"CMFirstLaunch=NO", "CMStandardToolBarEnabled=YES", "CMStatusBarEnabled=YES",
                           "CMNavigationToolBarEnabled=YES", "CMMainWindowFrame={{"})
    EXPECT_TRUE(stored.contains(line)) << line << " in\n" << stored.toStdString();
}

}  // namespace
}  // namespace zarvet::test
