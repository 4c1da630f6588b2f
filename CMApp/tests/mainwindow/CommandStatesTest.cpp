// Which commands the main window offers for the chosen printers, jobs and page, over a recording
// facade and without widgets: the menu items, context-menu items and toolbar buttons of a tag
// follow these answers.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <set>
#include <vector>

#include "CMAppMainWindowController.h"
#include "FakeMainFacade.h"

namespace zarvet::test {
namespace {

// The printer's name repeats its id and Check is true in every row, so two printers built here
// differ only in id and in the registered flag, which the command cases vary.
QVariantMap Printer(const QString& id, bool registered) {
  return {{"PrinterId", id}, {"PrinterName", id}, {"Check", true}, {"EntryRegist", registered}};
}

// Clears the old choice first, so an empty row list leaves nothing chosen. The Rows flag widens
// the index in column 0 to its whole row, which selectedRows() requires before it reports a row.
void SelectRows(QItemSelectionModel* selection, const QAbstractItemModel& model, const std::vector<int>& rows) {
  selection->clearSelection();
  for (int row : rows) selection->select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The commands that need something chosen.
constexpr int kChoosingTags[] = {404, 10001, 2022, 10002, 10003, 2023, 20004, 2012, 20003, 2024, 20005};
// Commands that act whatever is chosen.
constexpr int kFreeTags[] = {102, 103, 2011, 2021, 203, 405, 406, 501, 502, 601, 602, 101, 20001, 20002, 4011, 402};

// Each case gets its own facade and controller, so no choice carries over. A choosing tag that is
// absent from the case's set must be disabled, which means a command offered too freely fails just
// like one that is withheld.
TEST(MainWindowCommands, ACommandIsOfferedOnlyForChosenPrintersOrJobsItCanActOn) {
  // What any choice of jobs allows. Tag 10003 is left out because it needs exactly one job,
  // unpriced, of a registered printer; only that case lists it.
  const std::set<int> jobCommands = {404, 10001, 2022, 10002};
  const struct {
    const char* what;
    // Row 0 is a heading, so a printer's row is its place in facade.printers plus one: {1, 3}
    // picks P1 and P3, {2} picks P2.
    std::vector<int> printerRows;  // of: heading, P1 and P3 registered, P2 not, heading
    std::vector<int> jobRows;
    // Both values are given to job 0 and job 1 alike; an empty cost makes the jobs unpriced.
    QString cost, printerOfJob;
    std::set<int> enabled;  // among kChoosingTags
  } cases[] = {
      {"nothing chosen", {}, {}, "", "P1", {}},
      {"one registered printer", {1}, {}, "", "P1", {2023, 20004, 2012, 20003, 2024, 20005}},
      {"one printer not registered: only what it was priced with", {2}, {}, "", "P1", {2024, 20005}},
      {"two registered printers: their unit costs only", {1, 3}, {}, "", "P1", {2023, 20004}},
      {"a registered and an unregistered printer", {1, 2}, {}, "", "P1", {}},
      {"a heading with a printer", {0, 1}, {}, "", "P1", {}},
      {"one unpriced job of a registered printer", {}, {0}, "", "P1",
       {404, 10001, 2022, 10002, 10003}},
      {"one priced job", {}, {0}, "12.000", "P1", jobCommands},
      {"one unpriced job of a printer not registered", {}, {0}, "", "P2", jobCommands},
      {"two unpriced jobs", {}, {0, 1}, "", "P1", jobCommands},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMainFacade facade;
    facade.jobs = 10;
    // The job table needs at least one column, since without columns it takes no selection and the
    // job cases would test nothing.
    facade.headers = {{0, "Cost", ""}};
    facade.printers = {Printer("P1", true), Printer("P2", false), Printer("P3", true)};
    // The empty cost has to be entered explicitly: a job without an entry gets ten times its
    // number from the fake, so job 1 would count as priced at "10".
    facade.costs = {{0, c.cost}, {1, c.cost}};
    facade.printerOfJob = {{0, c.printerOfJob}, {1, c.printerOfJob}};
    CMAppMainWindowController controller(facade);
    // The facade is scripted before this call because the selections below need rows that are
    // already loaded.
    controller.windowDidLoad(nullptr);
    CMMainViewController& view = controller.mainViewController();
    SelectRows(view.printerListDataSource().selectionModel(), view.printerListDataSource(), c.printerRows);
    SelectRows(view.jobCostListDataSource().selectionModel(), view.jobCostListDataSource(), c.jobRows);
    // Compares in both directions; the trace names the case and the streamed tag names the
    // command.
    for (int tag : kChoosingTags) EXPECT_EQ(controller.isCommandEnabled(tag), c.enabled.count(tag) == 1) << tag;
    // Checked in every case, including the one with nothing chosen, so a free command that starts
    // to depend on a selection is noticed.
    for (int tag : kFreeTags) EXPECT_TRUE(controller.isCommandEnabled(tag)) << tag;
  }
}

// The fake's default page size is 100, so 250 jobs make pages of 100, 100 and 50 rows, and 40 jobs
// fit on one page.
TEST(MainWindowCommands, PageMovesAreOfferedOnlyTowardPagesThatExist) {
  const struct {
    const char* what;
    // Starting from page 1, code 2 lands on page 2, code 3 on the last page and code 0 on the
    // first.
    int jobs, moveTo;  // moveTo: the move code, -1 none
    bool first, previous, next, last;
  } cases[] = {
      {"page 1 of 3", 250, -1, false, false, true, true},
      {"page 2 of 3", 250, 2, true, true, true, true},
      {"page 3 of 3", 250, 3, true, true, false, false},
      {"back to page 1 of 3", 250, 0, false, false, true, true},
      {"one page only", 40, -1, false, false, false, false},
      {"no jobs", 0, -1, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMainFacade facade;
    facade.jobs = c.jobs;
    facade.headers = {{0, "Cost", ""}};
    CMAppMainWindowController controller(facade);
    controller.windowDidLoad(nullptr);
    // Created after the window has loaded, so signals sent during loading are not counted.
    QSignalSpy changes(&controller, &CMAppMainWindowController::commandStatesChanged);
    if (c.moveTo >= 0) {
      // The window already starts on page 1, so it goes to the last page first; otherwise code 0
      // would have no page to come back from.
      if (c.moveTo == 0) controller.moveCurrentPage(3);
      controller.moveCurrentPage(c.moveTo);
      EXPECT_GT(changes.count(), 0) << "a page move left the controls as they were";
    }
    EXPECT_EQ(controller.isCommandEnabled(4031), c.first);
    EXPECT_EQ(controller.isCommandEnabled(4032), c.previous);
    EXPECT_EQ(controller.isCommandEnabled(4033), c.next);
    EXPECT_EQ(controller.isCommandEnabled(4034), c.last);
  }
}

// The facade still lists P1 at the reload, so the choice is dropped because of the reload itself
// and not because the printer vanished.
TEST(MainWindowCommands, ReloadedPrintersDropTheirChoiceAndWithItTheirCommands) {
  FakeMainFacade facade;
  facade.printers = {Printer("P1", true)};
  CMAppMainWindowController controller(facade);
  controller.windowDidLoad(nullptr);
  CMPrinterListDataSource& printers = controller.mainViewController().printerListDataSource();
  SelectRows(printers.selectionModel(), printers, {1});
  // Asserted before the reload, because the false answers afterwards prove something only if the
  // command was on.
  ASSERT_TRUE(controller.isCommandEnabled(2023));
  // Created after the selection, whose own change must not count as the reload's signal.
  QSignalSpy changes(&controller, &CMAppMainWindowController::commandStatesChanged);
  controller.mainViewController().updatePrinters(false);
  EXPECT_TRUE(printers.selectionModel()->selectedRows().isEmpty());
  EXPECT_FALSE(controller.isCommandEnabled(2023)) << "a reload left the unit costs offered for no printer";
  EXPECT_FALSE(controller.isCommandEnabled(2012));
  EXPECT_GT(changes.count(), 0);
}

}  // namespace
}  // namespace zarvet::test
