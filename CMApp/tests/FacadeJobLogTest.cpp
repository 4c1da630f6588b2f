// The window-side facade's job-log operations, dates and progress over the fake core.
#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "FacadeTree.h"
#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "ProgressRecorder.h"

namespace zarvet::test {
namespace {


// Runs the facade's date conversions, job-log deletion, export and import on the shared tree with
// its fake core, and compares what reaches the core with what the facade returns. The progress
// callbacks are plain functions that write to one global list, so set-up empties it before each
// test. The last test stands outside this fixture because it needs a different core.
class Facade : public FacadeTree {
 protected:
  void SetUp() override {
    FacadeTree::SetUp();
    g_progress.clear();
  }
};

TEST_F(Facade, DatesAreShownInTheConfiguredOrder) {
  struct Case {
    const char *format, *date, *separator, *expected;
  };
  // A text is reordered only if it starts with a full date in the given separator: "2024/1/31", or
  // slashes where "-" is asked for, come back unchanged. A time that follows is kept after exactly
  // one space, and a trailing space is dropped.
  for (const Case& c : {Case{"DD/MM/YYYY", "2024/01/31", "/", "31/01/2024"},
                        Case{"DD/MM/YYYY", "2024/01/31 10:20:30", "/", "31/01/2024 10:20:30"},
                        Case{"MM/DD/YYYY", "2024/01/3110:20", "/", "01/31/2024 10:20"},
                        Case{"DD/MM/YYYY", "2024/01/31 ", "/", "31/01/2024"},
                        Case{"DD/MM/YYYY", "2024/01/31", "-", "2024/01/31"},
                        Case{"MM/DD/YYYY", "2024/01/31", "/", "01/31/2024"},
                        Case{"YYYY/MM/DD", "2024/01/31", "/", "2024/01/31"},
                        Case{"DD/MM/YYYY", "2024/1/31", "/", "2024/1/31"}}) {
    fake_.Text("CC_GetDateIF", c.format);
    EXPECT_EQ(facade_->convertDateString(c.date, c.separator).toStdString(), c.expected) << c.format << " " << c.date;
  }
}

// No text gives -1, a date before 1970 gives 0, and one beyond the supported years gives the
// largest value.
TEST_F(Facade, DateTextsConvertWithTheirBounds) {
  EXPECT_EQ(facade_->timeForDateString(QString()), -1);
  EXPECT_EQ(facade_->timeForDateString("1969/12/31"), 0);
  EXPECT_EQ(facade_->timeForDateString("3001/01/01"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(facade_->timeForDateString("2024/01/01 00:00:01"), 1704067201);
}

TEST_F(Facade, ADeleteOfOneDayCoversTheWholeDayAndUnreadableDatesAreRefused) {
  // The end date counts to its last second: 1704067200 + 86399 = 1704153599.
  EXPECT_EQ(facade_->deleteJobLogForPrinter("aa:bb", "2024/01/01", "2024/01/01"), 0);
  EXPECT_EQ(fake_.CallsOf("ReqJobLogDeleteIF("),
            std::vector<std::string>{"ReqJobLogDeleteIF(aa:bb,1704067200,1704153599)"});
  EXPECT_EQ(facade_->deleteJobLogForPrinter("aa:bb", "abc", "2024/01/01"), -1);
  EXPECT_EQ(facade_->exportJobLog("", "ALL", "2024/01/01", "2024/01/01"), -1);
  // The prefix fits deletes and exports alike, so neither refused call got as far as the core.
  EXPECT_EQ(fake_.CallsOf("ReqJobLog").size(), 1u);
}

TEST_F(Facade, ProgressIsReportedOnlyWithBothCallbacksAndTheCancelReachesTheCore) {
  facade_->progressNormaling();
  // One callback alone registers nothing with the core, so this first import reports no progress.
  facade_->entryProgressForward(&RecordForward);
  EXPECT_EQ(facade_->importJobLog("/tmp/in.csv"), 0);
  EXPECT_TRUE(g_progress.empty());
  facade_->entryProgressMaxCount(&RecordMaximum);
  EXPECT_EQ(facade_->importJobLog("/tmp/in.csv"), 0);
  EXPECT_EQ(g_progress, (std::vector<std::string>{"forward 5", "maximum 100"}));
  EXPECT_EQ(fake_.CallsOf("EntryProgressCallBacker(").size(), 1u);

  facade_->progressDidCancel();
  EXPECT_EQ(facade_->importJobLog("/tmp/in.csv"), 0);
  EXPECT_EQ(fake_.CallsOf("ReqJobLogImportIF cancelled").size(), 1u);
  EXPECT_EQ(fake_.CallsOf("ProgressCancel(").size(), 1u);
  // Takes the cancel back; without it the next import would be cancelled again.
  facade_->progressNormaling();
  facade_->entryProgressForward(nullptr);
  facade_->entryProgressMaxCount(nullptr);
  EXPECT_EQ(facade_->importJobLog("/tmp/in.csv"), 0);
  // Two lines come from the second import and two from the cancelled one.
  EXPECT_EQ(g_progress.size(), 4u);  // nothing after the callbacks were taken back
  EXPECT_EQ(fake_.CallsOf("ReqJobLogImportIF cancelled").size(), 1u);
}

TEST(FacadeWithoutLatestTime, TheLatestJobTimeIsToday) {
  PinZone();
  MakeAppTree("nolatest", "GetJobLogLatestTimeIF");
  FakeCore fake(FakeCorePath("GetJobLogLatestTimeIF"));
  LogRecorder log;
  CConfigManager::getInstance();
  const time_t now = std::time(nullptr);
  // Without the core's answer the facade gives the start of the current day: the remainder of
  // 86400 is the time passed since midnight UTC.
  EXPECT_EQ(CMCostCalculateManager::sharedCostCalculateManager()->jobLogLatestTime(), now - now % 86400);
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
