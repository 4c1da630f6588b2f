// The job-cost table offscreen: the model passes Qt's model checks, a large page fetches only
// the rows it draws, selections give the jobs' cache positions, header clicks sort and keep the
// selected jobs, and Return posts the enter notification.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include "CMAppMainWindowController.h"
#include "CMMainView.h"
#include "CMNotifier.h"
#include "CMTableView.h"
#include "FakeMainFacade.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// The members are built in the order facade, controller, view, each from the one before, and
// destroyed in reverse. The constructor body then fills the models, so the view is already
// attached when rows and columns arrive.
struct Table {
  explicit Table(int jobs, int perPage = 100, bool withColumns = true) {
    facade.jobs = jobs;
    facade.perPage = perPage;
    if (withColumns) facade.headers = {{0, "Cost", ""}, {3, "JobName", ""}, {5, "PrinterId", "Printer"}};
    facade.printers = {QVariantMap{{"PrinterId", "P1"}, {"PrinterName", "P1"}, {"Check", true}}};
    controller.mainViewController().updatePrinters(false);
    controller.createJobCostListWithUpdateColumn(true, 1);
    view.resize(900, 600);
  }
  CMJobCostListDataSource& model() { return controller.mainViewController().jobCostListDataSource(); }
  CMTableView* table() { return view.jobCostTableView(); }
  // Adds to the current selection instead of replacing it.
  void select(std::initializer_list<int> rows) {
    for (int row : rows)
      model().selectionModel()->select(model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  std::vector<int> selected() { return model().selectedRows(); }
  // Clicks five pixels inside the column's left edge at half the header's height, in the
  // coordinates of the header's viewport, which is the widget that receives the mouse.
  void clickHeader(int column) {
    QHeaderView* header = table()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }
  FakeMainFacade facade;
  CMAppMainWindowController controller{facade};
  CMMainView view{controller.mainViewController()};
};

TEST(JobCostTable, TheModelPassesQtsChecksThroughPagesSortsAndColumnChanges) {
  Table t(250);
  // Watches the model's signals from here on and aborts at the first inconsistency, so the steps
  // below need no checks of their own.
  QAbstractItemModelTester tester(&t.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  t.controller.showNextPage();
  t.controller.showLastPage();
  t.model().reloadJobCostDataWithIdentifierSortKey("Cost");
  t.controller.mainViewController().createJobCostListHeader(true);
  // The next build fails, and the model must then be empty: no rows, an invalid value and no job,
  // with nothing left over from the last page.
  t.facade.buildResult = -1;
  t.controller.showFirstPage();
  EXPECT_EQ(t.model().rowCount(), 0);
  EXPECT_FALSE(t.model().data(t.model().index(0, 0)).isValid());
  EXPECT_FALSE(t.model().jobCostAtIndex(0).has_value());
}

TEST(JobCostTable, ALargePageFetchesOnlyTheRowsItDrawsOnceEach) {
  Table t(10000, 10000);
  t.view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.view));
  t.view.repaint();
  QApplication::processEvents();
  CMTableView* table = t.table();
  const int first = table->rowAt(0);
  int last = table->rowAt(table->viewport()->height() - 1);
  // rowAt gives -1 below the last row, in which case the last row is the end of the drawn range.
  if (last < 0) last = t.model().rowCount() - 1;
  ASSERT_GE(first, 0);
  // Keeps the test meaningful: in a table tall enough for all 10000 rows, fetching everything
  // would look correct.
  ASSERT_LT(last - first, 100) << "the table was not 600 pixels high";
  std::map<int, int> expected;
  for (int row = first; row <= last; ++row) expected[row] = 1;
  // Equal maps mean that each drawn row was fetched once and no other row at all.
  EXPECT_EQ(t.facade.fetches, expected) << "rows fetched other than those drawn, or more than once";
  t.view.repaint();
  QApplication::processEvents();
  EXPECT_EQ(t.facade.fetches, expected) << "a redraw fetched again";
  GrabWidget(&t.view, "JobCostTable");
}

TEST(JobCostTable, TheSelectionGivesTheJobsCachePositions) {
  // The last page of 250 jobs starts at 200 and has 50 rows, so rows 0, 7 and 49 are cache
  // positions 200, 207 and 249.
  Table t(250);
  t.controller.showLastPage();
  // An empty selection gives no value at all, not an empty set.
  EXPECT_FALSE(t.model().selectedJobCostIndexes().has_value());
  t.select({0, 7, 49});
  EXPECT_EQ(t.model().selectedJobCostIndexes(), (std::set<qint64>{200, 207, 249}));
  // The view is never shown in this test, so the row has to be loaded on demand and not by
  // drawing.
  EXPECT_EQ(t.model().jobCostAtIndex(7)->value("index"), 207) << "the selected rows were not loaded";
  // Row 50 is one past the end of this page, although a full page would have it.
  EXPECT_FALSE(t.model().jobCostAtIndex(50).has_value());
}

// The selection must follow the jobs and not the row numbers. The first page holds jobs 0 to 99,
// so in descending order job 5 moves to row 99 - 5 = 94 and job 2 to row 97.
TEST(JobCostTable, HeaderClicksFlipTheOrderAndKeepTheSelectedJobs) {
  Table t(250);
  t.view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.view));
  t.select({2, 5});
  t.clickHeader(0);
  ASSERT_FALSE(t.facade.cacheCalls.empty());
  EXPECT_EQ(t.facade.cacheCalls.back().sortKey, "Cost");
  EXPECT_EQ(t.facade.cacheCalls.back().sortOrder, -1) << "the first click sorts descending";
  EXPECT_EQ(t.facade.cacheCalls.back().start, 0);
  EXPECT_EQ(t.selected(), (std::vector<int>{94, 97})) << "the selected jobs were not selected again";
  // Another column, yet the order still flips: the direction is shared by all columns. Ascending
  // again, the jobs are back in rows 2 and 5.
  t.clickHeader(1);
  EXPECT_EQ(t.facade.cacheCalls.back().sortKey, "JobName");
  EXPECT_EQ(t.facade.cacheCalls.back().sortOrder, 1) << "the next click flips the order";
  EXPECT_EQ(t.selected(), (std::vector<int>{2, 5}));
}

TEST(JobCostTable, ClicksDuringARefreshAndSelectionWithoutColumnsDoNothing) {
  {
    Table t(250);
    t.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.view));
    t.controller.setUpdateJobLog(true);
    // Taken after the refresh flag is set, so only a build caused by the click can change the
    // count.
    const size_t builds = t.facade.cacheCalls.size();
    t.clickHeader(0);
    EXPECT_EQ(t.facade.cacheCalls.size(), builds) << "a click during a refresh sorted";
  }
  {
    // With no columns there is no cell to select, so neither selectAll nor a direct selection may
    // count as a chosen job.
    Table t(250, 100, false);
    t.view.show();
    t.table()->selectAll();
    t.select({1});
    EXPECT_EQ(t.controller.mainViewController().selectedJobCostCount(), 0);
    EXPECT_FALSE(t.controller.mainViewController().isSelectedJobCost());
    EXPECT_FALSE(t.controller.mainViewController().shouldSelectJobCostRow());
  }
}

TEST(JobCostTable, ReturnOrEnterInEitherTablePostsTheEnterNotification) {
  Table t(250);
  t.view.show();
  t.select({0});  // the job properties open for a selected job only
  // The notifier is shared, so the spy is cleared before each key to count that key's
  // notifications alone.
  QSignalSpy spy(CMNotifier::shared(), &CMNotifier::notified);
  for (CMTableView* table : {t.view.jobCostTableView(), t.view.printerListTableView()}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      spy.clear();
      QTest::keyClick(table, key);
      ASSERT_EQ(spy.count(), 1) << table->objectName().toStdString() << " key " << key;
      EXPECT_EQ(spy.at(0).at(0).toString(), CMTableView::kEnterNotification);
    }
    // An ordinary key must post nothing, which shows that the notification belongs to Return and
    // Enter.
    spy.clear();
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(spy.count(), 0);
  }
  // Two tables times two keys make four openings; the Down keys add none.
  EXPECT_EQ(t.controller.windowFactory().openedCount("JobProperty"), 4) << "Return did not open the job properties";
}

}  // namespace
}  // namespace zarvet::test
