// The job-log error mark: which error records raise it, that the reader's records are always
// released, the check's timer and its pause while other windows are up.
#include <gtest/gtest.h>

#include <cstring>

#include "CMAppMainWindowController.h"
#include "CMLocalizedString.h"
#include "FakeMainFacade.h"

#include <QTest>

namespace zarvet::test {
namespace {

// The record starts zeroed and at most size minus one bytes are copied, so both strings stay
// terminated even when the id is too long. Only the category differs between records, and it is
// what ties a record to a printer.
tagLOG_INFO_t Record(const char* printerId) {
  tagLOG_INFO_t record{};
  std::strncpy(record.category, printerId, sizeof record.category - 1);
  std::strncpy(record.detail, "4001", sizeof record.detail - 1);
  return record;
}

// The list id is the key that printerRowOfListID looks up in the fake's printerRows; -1 has no
// entry there.
QVariantMap Listed(const QString& id, int listId) {
  return {{"PrinterId", id}, {"PrinterName", id}, {"Check", true}, {"ListId", listId}};
}

// The error records and the release count are static in the fake and outlive a test, so they are
// reset before the window loads. The constructor body runs after both members exist, which lets it
// script the facade before windowDidLoad.
struct Window {
  Window() {
    FakeMainFacade::errorRecords.clear();
    FakeMainFacade::releases = 0;
    // List id 0 is P1, registered, and list id 1 is P2, not registered. The cases change the
    // printer list but keep this table.
    facade.printerRows = {{0, {"P1", true}}, {1, {"P2", false}}};
    facade.printers = {Listed("P1", 0), Listed("P2", 1)};
    controller.windowDidLoad(nullptr);
  }
  // Must stay above the controller, which is built from it and has to be destroyed first.
  FakeMainFacade facade;
  CMAppMainWindowController controller{facade};
};

// A record counts only if its printer is listed, has a known list id and is registered, and the
// ids match with case: "p1" does not raise the mark for "P1".
TEST(JobLogErrorNotice, OnlyARecordOfARegisteredListedPrinterRaisesTheMark) {
  const struct {
    const char* what;
    std::vector<const char*> records;
    QVariantList printers;
    bool coreBound;
    bool error;
    // The release is owed for each read, even one that returns no records and a null list. Without
    // a core binding there is no reader to call, so nothing is released.
    int releases;
  } cases[] = {
      {"registered printer", {"P1"}, {Listed("P1", 0)}, true, true, 1},
      {"unregistered printer", {"P2"}, {Listed("P2", 1)}, true, false, 1},
      {"another case", {"p1"}, {Listed("P1", 0)}, true, false, 1},
      {"a row without list id", {"P1"}, {Listed("P1", -1)}, true, false, 1},
      {"printer not listed", {"P9"}, {Listed("P1", 0)}, true, false, 1},
      {"no records", {}, {Listed("P1", 0)}, true, false, 1},
      {"no core binding", {"P1"}, {Listed("P1", 0)}, false, false, 0},
  };
  for (const auto& c : cases) {
    Window w;
    for (const char* id : c.records) FakeMainFacade::errorRecords.push_back(Record(id));
    w.facade.printers = c.printers;
    w.facade.coreBound = c.coreBound;
    // Reloading the printers runs the check. The count was reset before the window loaded, so a
    // total of 1 also requires that loading made no check of its own.
    w.controller.mainViewController().updatePrinters(false);
    EXPECT_EQ(w.controller.hasLogError(), c.error) << c.what;
    EXPECT_EQ(FakeMainFacade::releases, c.releases) << c.what;
  }
}

TEST(JobLogErrorNotice, TheMarkFollowsTheCheckUnlessTheNoticeIsOff) {
  Window w;
  const CMStatusBarViewController& bar = w.controller.statusBarViewController();
  FakeMainFacade::errorRecords = {Record("P1")};
  w.controller.checkJobLogErrorTimer();
  EXPECT_TRUE(bar.showsError());
  EXPECT_EQ(bar.errorImageToolTip(),
            CMLocalizedString("IDS_ERROR_NOTIFY_JOBLOGFETCH") + CMLocalizedString("IDS_ERROR_NOTIFY_GUIDANCE"));
  // With no records left a check would clear the mark, so a mark that stays shows that the
  // switched-off notice left it untouched.
  FakeMainFacade::errorRecords.clear();
  w.facade.errorNotify = false;
  w.controller.checkJobLogErrorTimer();
  EXPECT_TRUE(bar.showsError()) << "the check changed the mark while the notice was off";
  // The same empty records now clear the mark, because the notice is on again.
  w.facade.errorNotify = true;
  w.controller.checkJobLogErrorTimer();
  EXPECT_FALSE(bar.showsError());
}

TEST(JobLogErrorNotice, ATimerRunsOnlyForAPositiveInterval) {
  for (int interval : {60, 0, -5}) {
    FakeMainFacade facade;
    facade.errorCheckInterval = interval;
    CMAppMainWindowController controller(facade);
    controller.windowDidLoad(nullptr);
    EXPECT_EQ(controller.isErrorCheckTimerActive(), interval > 0) << interval;
    // Closing must also work for 0 and -5, where no timer was ever started.
    controller.windowWillClose({});
    EXPECT_FALSE(controller.isErrorCheckTimerActive()) << interval;
  }
}

// Pauses are counted: two pauses need two resumes, and the tick missed in between is made up by a
// single check.
TEST(JobLogErrorNotice, ACheckDueWhileAnotherWindowIsUpRunsOnceAsTheLastCloses) {
  Window w;
  w.facade.errorCheckInterval = 1;
  // A second controller, loaded after the interval was set to 1. The one inside w was loaded with
  // the default of 60 and does not come due during the wait.
  CMAppMainWindowController controller(w.facade);
  controller.windowDidLoad(nullptr);
  FakeMainFacade::errorRecords = {Record("P1")};
  controller.pauseErrorCheck();
  controller.pauseErrorCheck();
  FakeMainFacade::releases = 0;
  // A tick while paused.
  QTest::qWait(1100);
  EXPECT_EQ(FakeMainFacade::releases, 0) << "the check ran while a window was up";
  EXPECT_FALSE(controller.statusBarViewController().showsError());
  controller.resumeErrorCheck();
  EXPECT_EQ(FakeMainFacade::releases, 0) << "the check ran before the last window closed";
  controller.resumeErrorCheck();
  EXPECT_EQ(FakeMainFacade::releases, 1) << "the missed check did not run once";
  EXPECT_TRUE(controller.statusBarViewController().showsError());
  // A resume with no pause left to match must not repeat the check that was already made up.
  controller.resumeErrorCheck();
  EXPECT_EQ(FakeMainFacade::releases, 1);
}

}  // namespace
}  // namespace zarvet::test
