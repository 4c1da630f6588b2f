// Job-cost pages of the main window over a recording facade: the page indicator and its flags,
// the moves between pages, the cache position and size they ask for, and failed builds.
#include <gtest/gtest.h>

#include "CMAppMainWindowController.h"
#include "CMLocalizedString.h"
#include "FakeMainFacade.h"

namespace zarvet::test {
namespace {

// A controller over a recording facade, without any real window: paging can be tested on the
// controllers alone. The page size is fixed before open() is called.
struct Window {
  explicit Window(int jobs, int perPage = 100) {
    facade.jobs = jobs;
    facade.perPage = perPage;
    facade.headers = {{0, "Cost", ""}, {3, "JobName", ""}};
  }
  // Builds page 1 together with its columns. Page text, row count and the recorded cache calls
  // have their meaning only after this.
  CMAppMainWindowController& open() {
    controller.createJobCostListWithUpdateColumn(true, 1);
    return controller;
  }
  QString pages() { return controller.navigationToolBarViewController().pages(); }
  int rows() { return controller.mainViewController().jobCostListDataSource().rowCount(); }
  // Declared before the controller, which is constructed on it and must not outlive it.
  FakeMainFacade facade;
  CMAppMainWindowController controller{facade};
};

// Codes 0 to 3 mean first, previous, next and last; others are ignored. The cache starts at (page
// - 1) * 100: moves {2, 2, 1} go from page 1 to 2, 3 and back to 2, so start is 100. The last of
// 250 jobs' pages starts at 200 and has 50 rows.
TEST(JobCostPaging, MovesLandOnTheRightPageWithTheRightCacheWindow) {
  const struct {
    const char* what;
    int jobs;
    std::vector<int> moves;  // codes of moveCurrentPage after the first page
    QString pages;
    int cacheStart, rows;
    // The second flag is true while a later page follows, the first page included: it holds for
    // 1/3 and 2/3, but not for 3/3 or 1/1.
    bool first, intermediate;
  } cases[] = {
      {"first of three", 250, {}, "1/3", 0, 100, true, true},
      {"last", 250, {3}, "3/3", 200, 50, false, false},
      {"next on the last page stays", 250, {3, 2}, "3/3", 200, 50, false, false},
      {"next then previous", 250, {2, 2, 1}, "2/3", 100, 100, false, true},
      {"previous on the first page", 250, {1}, "1/3", 0, 100, true, true},
      {"first after last", 250, {3, 0}, "1/3", 0, 100, true, true},
      {"a full single page", 100, {2}, "1/1", 0, 100, true, false},
      {"one job over a page", 101, {3}, "2/2", 100, 1, false, false},
      {"an unknown code does nothing", 250, {4, -1}, "1/3", 0, 100, true, true},
  };
  for (const auto& c : cases) {
    Window w(c.jobs);
    w.open();
    for (int code : c.moves) w.controller.moveCurrentPage(code);
    EXPECT_EQ(w.pages(), c.pages) << c.what;
    // Stops here if nothing was recorded, because back() on an empty list is undefined.
    ASSERT_FALSE(w.facade.cacheCalls.empty()) << c.what;
    EXPECT_EQ(w.facade.cacheCalls.back().start, c.cacheStart) << c.what;
    // The full page size is asked for even when fewer jobs are left, as with the single row of
    // page 2/2.
    EXPECT_EQ(w.facade.cacheCalls.back().onePageMax, 100) << c.what;
    EXPECT_EQ(w.rows(), c.rows) << c.what;
    EXPECT_EQ(w.controller.isSelectedFirstPage(), c.first) << c.what;
    EXPECT_EQ(w.controller.isSelectedIntermediatePage(), c.intermediate) << c.what;
  }
}

// A move to the page already showing is still a full refresh: the filter is handed over and the
// cache built again, so jobs changed meanwhile can appear.
TEST(JobCostPaging, EveryMoveHandsTheFilterAgainAndRebuildsEvenTheSamePage) {
  Window w(250);
  w.open();
  w.controller.showLastPage();
  // Both counts are taken after the move to the last page, so they measure the next move alone.
  const size_t builds = w.facade.cacheCalls.size();
  const int filters = w.facade.count("setJobLogFilter");
  w.controller.showNextPage();
  EXPECT_EQ(w.facade.cacheCalls.size(), builds + 1) << "next on the last page did not rebuild it";
  EXPECT_EQ(w.facade.count("setJobLogFilter"), filters + 1);
  EXPECT_EQ(w.controller.currentPageNumber(), 3);
}

// Page sizes of zero or below are treated like an empty job list, which also keeps them out of the
// page division. Such a window counts as being on the first page with nothing after it.
TEST(JobCostPaging, NothingToPageMakesNoCallOnMoves) {
  const struct {
    const char* what;
    int jobs, perPage;
    QString pages;
  } cases[] = {
      {"no jobs", 0, 100, "0/0"},
      {"no rows per page", 250, 0, "0/0"},
      {"negative rows per page", 250, -5, "0/0"},
  };
  for (const auto& c : cases) {
    Window w(c.jobs, c.perPage);
    w.open();
    EXPECT_EQ(w.pages(), c.pages) << c.what;
    EXPECT_TRUE(w.controller.isSelectedFirstPage()) << c.what;
    EXPECT_FALSE(w.controller.isSelectedIntermediatePage()) << c.what;
    // A copy taken after open(), whose own calls are allowed. Comparing the whole list catches a
    // call of any kind, not just a rebuild.
    const auto calls = w.facade.calls;
    for (int code : {0, 1, 2, 3}) w.controller.moveCurrentPage(code);
    EXPECT_EQ(w.facade.calls, calls) << c.what << ": a move reached the facade";
  }
}

// Either sign of failure is enough: a failed result makes the count of 40 worthless, and a
// negative count is refused even when the result says success. Both leave no rows and no cache
// marked as created.
TEST(JobCostPaging, AFailedBuildShowsAnEmptyPage) {
  const struct {
    const char* what;
    int64_t result;
    int count;
  } cases[] = {
      {"build failed", -1, 40},
      {"success with a negative count", 0, -5000},
  };
  for (const auto& c : cases) {
    Window w(250);
    // Set before open(), because the build takes place there.
    w.facade.buildResult = c.result;
    w.facade.buildCount = c.count;
    w.open();
    EXPECT_EQ(w.rows(), 0) << c.what;
    EXPECT_FALSE(w.controller.mainViewController().jobCostListDataSource().cacheCreated()) << c.what;
  }
}

TEST(JobCostPaging, TheCountLineNamesSelectedAndTotalJobs) {
  Window w(250);
  w.open();
  // Builds the expected text from the same localized pattern, with the selected jobs in %u and the
  // total in %lld.
  const auto line = [&](int selected, int total) {
    return CMLocalizedString("IDS_CM028").replace("%u", QString::number(selected)).replace("%lld", QString::number(total));
  };
  // The total is the 250 jobs of the whole list, not the 100 on the page.
  EXPECT_EQ(w.controller.statusBarViewController().selectedJobs(), line(0, 250));
  EXPECT_NE(CMLocalizedString("IDS_CM028"), "IDS_CM028") << "the string table was not found";
  auto& jobs = w.controller.mainViewController().jobCostListDataSource();
  // Each select adds to the one before it. The line must follow from the selection signal alone,
  // as nothing asks the controller to refresh it.
  jobs.selectionModel()->select(jobs.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  jobs.selectionModel()->select(jobs.index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(w.controller.statusBarViewController().selectedJobs(), line(2, 250));
}

}  // namespace
}  // namespace zarvet::test
