// The main window's openers: what each does after its window ends, by the code the window ends
// with, over recording windows.
#include <gtest/gtest.h>

#include <QTest>

#include <cstring>

#include "CMAppMainWindowController.h"
#include "CMLocalizedString.h"
#include "KitFakes.h"
#include "OpenerFakes.h"

namespace zarvet::test {

// Drives the main window's controller through its openers without showing a real window. A show
// call or menu command makes the factory run the callback FakeWindows attached, which builds a
// FakeDialog around the argument it was handed and keeps it as the last window. The test may then
// change the facade, as a user would inside the window, before emitting finished with a code. The
// emit runs the controller's after-effect, so the page number, the facade's recorded calls and the
// alerts can be checked straight after it. The cases in most tests get a new Opener, so counts
// start from zero.
class FakeDialog : public QObject {
  Q_OBJECT
 public:
  explicit FakeDialog(const QVariant& argument, QObject* parent = nullptr) : QObject(parent), argument(argument) {}
  QVariant argument;
  bool opened = false;

 public slots:
  void open() { opened = true; }

 signals:
  void finished(int code);
};

// Defined outside the unnamed namespace, like FakeDialog, because OpenerFakes.h declares both for
// its callbacks. The dialog gets no parent; FakeWindows deletes it if the test leaves it open.
QObject* NewFakeDialog(const QVariant& argument, QPointer<QObject>* last) {
  auto* dialog = new FakeDialog(argument);
  *last = dialog;
  return dialog;
}

namespace {

// Null when no window was opened or the last one has been deleted, since the QPointer clears
// itself; tests assert windows.last before reading through it.
FakeDialog* Last(const FakeWindows& windows) { return qobject_cast<FakeDialog*>(windows.last.data()); }

QVariantMap Printer(const QString& id) {
  return {{"PrinterId", id}, {"PrinterName", id}, {"Check", true}, {"EntryRegist", true}};
}

// A main window on page 3 of 5 (100 jobs a page) with every window attached to a recording one.
struct Opener {
  // Brings the controller to the common starting state: 500 jobs at 100 a page, with page 3 shown,
  // so both a reset to page 1 and a kept page are visible to a test.
  Opener() {
    facade.jobs = 500;
    facade.headers = {{0, "Cost", ""}, {3, "JobName", ""}};
    facade.printers = {Printer("P1"), Printer("P2")};
    controller.setDialogs(&alerts, &files);
    controller.mainViewController().updatePrinters(false);
    controller.createJobCostListWithUpdateColumn(true, 3);
    // Forgets the calls the setup itself made, so that a test counts only what its own window
    // caused.
    facade.calls.clear();
  }
  // Ends the window opened last with `code`.
  void finish(int code) {
    // ASSERT leaves only this function, not the calling test, which goes on to its own
    // expectations.
    ASSERT_TRUE(windows.last);
    emit Last(windows)->finished(code);
  }
  int64_t page() const { return controller.currentPageNumber(); }
  void selectPrinterRows(std::initializer_list<int> rows) {
    auto& list = controller.mainViewController().printerListDataSource();
    // Select adds to the selection without clearing it, so the rows of the list accumulate.
    for (int row : rows) list.selectionModel()->select(list.index(row, 0), QItemSelectionModel::Select);
  }
  void selectJob(int row) {
    auto& jobs = controller.mainViewController().jobCostListDataSource();
    jobs.selectionModel()->select(jobs.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Declaration order matters: the controller is built last, from the facade and a factory with
  // its windows already attached, and is destroyed first, before the windows still open and the
  // fakes it points to.
  OpenerFacade facade;
  CMWindowFactory factory;
  FakeWindows windows{factory,
                      {"Preferences", "FilteringJobLog", "PrinterManagement", "JobLogManagement", "UnitCostSetting",
                       "JobLogAcquisitionStatus"}};
  RecordingAlerts alerts;
  FakeFileDialogs files;
  CMAppMainWindowController controller{facade, &factory};
};

TEST(Openers, PreferencesRebuildThePageByWhatChanged) {
  const struct {
    const char* what;
    int code;
    std::function<void(OpenerFacade&)> change;
    int64_t page;
    bool periodsRebuilt, rebuilt;
  } cases[] = {
      {"number format only: the same page", 1, [](OpenerFacade&) {}, 3, false, true},
      {"rows per page: the first page", 1, [](OpenerFacade& f) { f.perPage = 50; }, 1, false, true},
      {"period: filters rebuilt, page 1", 1, [](OpenerFacade& f) { f.periodText = "2"; }, 1, true, true},
      {"start index: filters rebuilt, page 1", 1, [](OpenerFacade& f) { f.startIndex = 4; }, 1, true, true},
      {"cancelled: nothing", 0, [](OpenerFacade& f) { f.periodText = "2"; }, 3, false, false},
  };
  for (const auto& c : cases) {
    Opener o;
    o.controller.showPreferences();
    // The change comes after the window opens and before it ends, so the settings differ between
    // the two moments. The cancelled case changes the period as well, which shows that code 0
    // alone suppresses the rebuild.
    c.change(o.facade);
    o.finish(c.code);
    EXPECT_EQ(o.page(), c.page) << c.what;
    EXPECT_EQ(o.facade.count("updateSpanFilter"), c.periodsRebuilt ? 1 : 0) << c.what;
    EXPECT_EQ(o.facade.count("setJobLogFilter") > 0, c.rebuilt) << c.what;
    // Opening is counted once however the window ends, cancelled included.
    EXPECT_EQ(o.facade.counted, QStringList{"OpenPreferences"}) << c.what;
  }
}

TEST(Openers, PreferencesWithTheNoticeOffClearTheErrorMark) {
  for (bool notice : {true, false}) {
    Opener o;
    o.controller.statusBarViewController().updateShowsError(true, QString("P1 failed"));
    o.controller.showPreferences();
    o.facade.errorNotify = notice;
    o.finish(1);
    EXPECT_EQ(o.controller.statusBarViewController().showsError(), notice);
  }
}

TEST(Openers, FilterOkShowsPageOneCancelKeepsThePage) {
  for (int code : {1, 0}) {
    Opener o;
    o.controller.showFilteringJobLog();
    EXPECT_EQ(Last(o.windows)->argument.toInt(), 0) << "the job list's filter kind";
    o.finish(code);
    EXPECT_EQ(o.page(), code == 1 ? 1 : 3);
    EXPECT_EQ(o.facade.count("updateJobLogFilter"), code == 1 ? 1 : 0);
  }
}

// Here 0 reports a change and 1 reports none, the reverse of the job log management window. The
// facade starts with P1 alone, so {"P1", "P3"} differs from it, yet with result 1 even that
// difference is ignored.
TEST(Openers, PrinterManagementRebuildsOnlyAfterAChangeAndResetsThePageForOtherPrinters) {
  const struct {
    const char* what;
    int result;
    QStringList after;
    int64_t page;
    int rebuilt;
  } cases[] = {
      {"result 1: no call", 1, {"P1", "P3"}, 3, 0},
      {"an extra printer: page 1", 0, {"P1", "P3"}, 1, 1},
      {"same ids in the same order: page kept", 0, {"P1"}, 3, 1},
  };
  for (const auto& c : cases) {
    Opener o;
    o.controller.showPrinterManagement();
    o.facade.printerIds = c.after;
    o.finish(c.result);
    EXPECT_EQ(o.page(), c.page) << c.what;
    EXPECT_EQ(o.facade.count("setJobLogFilter") > 0, c.rebuilt == 1) << c.what;
    EXPECT_EQ(o.facade.count("updateOtherFilters"), c.rebuilt) << c.what;
  }
}

TEST(Openers, JobLogManagementShowsPageOneOnlyAfterAChange) {
  for (int jobLogChange : {1, 0}) {
    Opener o;
    o.controller.showJobLogManagement();
    o.finish(jobLogChange);
    EXPECT_EQ(o.page(), jobLogChange ? 1 : 3);
    EXPECT_EQ(o.facade.count("collectJobCostListVisibleState") > 0, jobLogChange == 1);
  }
}

TEST(Openers, UnitCostsGetTheSelectedPrintersOrTheJobsPrinterOrOpenNothing) {
  {
    Opener o;
    // rows: heading, P1, P2, heading of the hidden ones
    o.selectPrinterRows({0, 1, 2});
    o.controller.performMenuCommand(2023);
    ASSERT_TRUE(o.windows.last);
    const QVariantList printers = Last(o.windows)->argument.toList();
    ASSERT_EQ(printers.size(), 2) << "the heading row went along";
    EXPECT_EQ(printers[1].toMap().value("PrinterId"), "P2");
    o.finish(1);
    EXPECT_EQ(o.page(), 3) << "the page shown is rebuilt, not reset";
    EXPECT_EQ(o.facade.count("updateWithLoadPrinterList(fromView)"), 1);
  }
  {
    Opener o;
    // Row 0 of page 3 is job 200, counted from 0: two pages of 100 jobs come before it.
    o.facade.costs[200] = "";  // a job without a price: its printer is offered
    o.facade.printerOfJob[200] = "P2";
    o.selectJob(0);
    o.controller.performMenuCommand(10003);
    ASSERT_TRUE(o.windows.last);
    const QVariantList printers = Last(o.windows)->argument.toList();
    ASSERT_EQ(printers.size(), 1);
    EXPECT_EQ(printers[0].toMap().value("PrinterId"), "P2");
  }
  {
    Opener o;
    // With neither a printer row nor a job selected, both commands stop before the factory is
    // asked, so nothing is counted either.
    o.controller.performMenuCommand(20004);
    o.controller.performMenuCommand(10003);
    EXPECT_FALSE(o.windows.last);
    EXPECT_FALSE(o.facade.counted.contains("OpenUnitCosts"));
    EXPECT_EQ(o.factory.openedCount("UnitCostSetting"), 0);
  }
}

TEST(Openers, ExportWithoutASelectedJobWritesNothingAndAFailedOneAlerts) {
  {
    Opener o;
    o.files.path = "/tmp/out.csv";
    o.controller.exportCostInformation();
    EXPECT_EQ(o.facade.counted, QStringList{"OpenExportJobCost"});
    // The path is asked for even though no job is selected; the empty selection then ends the
    // export without an alert.
    EXPECT_EQ(o.files.asked.size(), 1);
    EXPECT_TRUE(o.facade.exported.isEmpty());
    EXPECT_TRUE(o.alerts.shown.isEmpty());
  }
  {
    Opener o;
    o.files.path = "/tmp/out.csv";
    o.facade.exportResult = false;
    o.selectJob(1);
    o.controller.exportCostInformation();
    // The facade fake records the path and the number of rows, so ":1" stands for the single
    // selected job; no file is written.
    EXPECT_EQ(o.facade.exported, QStringList{"/tmp/out.csv:1"});
    EXPECT_EQ(o.alerts.shown, QStringList{"CMCriticalAlert: " + CMLocalizedString("IDS_MSG_CM068")});
  }
  {
    Opener o;
    o.files.path = "";  // cancelled
    o.selectJob(1);
    o.controller.exportCostInformation();
    EXPECT_TRUE(o.facade.exported.isEmpty());
  }
}

// The panel allows only CSV files: a name typed without ".csv" is written with it.
TEST(Openers, AJobCostExportNamedWithoutTheCsvSuffixIsWrittenWithIt) {
  // The suffix is matched without regard to case: "/tmp/Costs.CSV" keeps its name and gets no
  // second suffix.
  const struct {
    const char *typed, *written;
  } cases[] = {
      {"/tmp/costs", "/tmp/costs.csv"}, {"/tmp/costs.csv", "/tmp/costs.csv"}, {"/tmp/Costs.CSV", "/tmp/Costs.CSV"}};
  for (const auto& c : cases) {
    Opener o;
    o.files.path = c.typed;
    o.selectJob(1);
    o.controller.exportCostInformation();
    EXPECT_EQ(o.facade.exported, QStringList{QString(c.written) + ":1"}) << c.typed;
  }
}

TEST(Openers, AcquisitionStatusClosingClearsTheErrorMark) {
  Opener o;
  o.controller.statusBarViewController().updateShowsError(true, QString("P1 failed"));
  o.controller.showJobLogAcquisitionStatus();
  // The mark survives the opening; only the window's end clears it.
  EXPECT_TRUE(o.controller.statusBarViewController().showsError());
  o.finish(1);
  EXPECT_FALSE(o.controller.statusBarViewController().showsError());
}

TEST(Openers, AWindowNotAttachedIsCountedAndOpensNothing) {
  Opener o;
  o.controller.showCostTabulation();
  o.controller.showResidentService();
  // The factory counts the request even when no window is attached under that name, unlike a
  // command that never reaches the factory.
  EXPECT_EQ(o.factory.openedCount("CostTabulation"), 1);
  EXPECT_EQ(o.factory.openedCount("ResidentService"), 1);
  EXPECT_FALSE(o.windows.last);
  EXPECT_EQ(o.facade.counted, (QStringList{"OpenCostAccumulation", "OpenResidentService"}));
}

TEST(Openers, TheErrorCheckWaitsWhileAWindowIsUp) {
  OpenerFacade facade;
  facade.errorCheckInterval = 1;
  facade.printerRows = {{0, {"P1", true}}};
  facade.printers = {QVariantMap{{"PrinterId", "P1"}, {"PrinterName", "P1"}, {"Check", true}, {"ListId", 0}}};
  tagLOG_INFO_t record{};
  // The record starts zeroed and the copy stops one byte short, so the text stays terminated.
  std::strncpy(record.category, "P1", sizeof record.category - 1);
  FakeMainFacade::errorRecords = {record};
  // The records, the release count and the hook are static, shared by every FakeMainFacade, so
  // this test sets them first and clears the records and the hook afterwards.
  FakeMainFacade::releases = 0;
  CMWindowFactory factory;
  FakeWindows windows{factory, {"JobLogManagement"}};
  CMAppMainWindowController controller(facade, &factory);
  controller.windowDidLoad(nullptr);
  controller.showJobLogManagement();
  // Long enough for a check to fall due while the window is up, which is the missed check expected
  // below.
  QTest::qWait(1100);
  EXPECT_EQ(FakeMainFacade::releases, 0) << "the check ran while the window was up";
  // The window changed the job logs: its after-effect rebuilds the page, after the missed check.
  size_t pagesAtCheck = 0;
  const size_t pagesBefore = facade.cacheCalls.size();
  // Notes how many pages had been fetched when the check released its records. A count equal to
  // pagesBefore proves the check came before the rebuild.
  FakeMainFacade::onRelease = [&] { pagesAtCheck = facade.cacheCalls.size(); };
  emit Last(windows)->finished(1);
  // The hook refers to locals of this test, so it must not outlive them.
  FakeMainFacade::onRelease = nullptr;
  EXPECT_EQ(FakeMainFacade::releases, 1) << "the missed check did not run as the window ended";
  EXPECT_EQ(pagesAtCheck, pagesBefore) << "the after-effect ran before the missed check";
  EXPECT_GT(facade.cacheCalls.size(), pagesBefore) << "no after-effect";
  EXPECT_TRUE(controller.statusBarViewController().showsError());
  FakeMainFacade::errorRecords.clear();
}

}  // namespace
}  // namespace zarvet::test

#include "OpenersTest.moc"
