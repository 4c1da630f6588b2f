// The fetch-error log as the application reads it, the confirmation time, the event handlers,
// the window preferences and the closing progress run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "CCommonUtility.h"
#include "CoreTestTree.h"
#include "CostCalcEventManager.h"
#include "CostCalcProgress.h"
#include "zarvetCoreIF.h"

namespace zarvet::test {
namespace {

// Drives the core through its exported calls and checks what comes back. Record builds
// comma-separated log lines that the FetchErrorLog fixture writes into the data folder;
// GetLoggerIF then reads them, filtered by the confirmation time that SetTimeIntIF and
// SetTimeStrIF store. The event and progress tests work on state that outlives a single call,
// namely registered handlers, progress callbacks and the cancel flag, so they undo their
// registrations before they end. The progress callbacks are plain functions and record into
// globals that are cleared before each run.
std::string Record(const char* time, char level, const char* category, const char* value) {
  // The message holds a comma of its own, so the fields behind it shift for a reader that splits
  // on commas. Time, category and value, which the tests compare, stand before it.
  return std::string(time) + "," + level + ",0x00000010,zarvetDetch,," + category + ",sub," + value +
         ",message, with a comma,Detch.cpp,12\r\n";
}

std::string ConfirmationTime() {
  std::string value;
  EXPECT_TRUE(CCommonUtility::GetRegistryHKCUValue(kRegistryKey, "ErrorLogConfirmTime", &value));
  return value;
}

class FetchErrorLog : public CoreTree {
 protected:
  void SetUp() override {
    CoreTree::SetUp();
    // Three of these seven records survive. 3999 and 5000 lie just outside the accepted codes,
    // 4001 has level w instead of e, and the two B 4000 records collapse into the 11:00 one
    // although it is written first.
    ASSERT_TRUE(WriteFile(DataFolder(7) + "/logs/getjoblog_error.log",
                          Record("2024-05-06T11:00:00+00:00", 'e', "B", "4000") +
                              Record("2024-05-06T10:00:01+00:00", 'e', "A", "4999") +
                              Record("2024-05-06T10:00:02+00:00", 'e', "A", "3999") +
                              Record("2024-05-06T10:00:03+00:00", 'e', "A", "5000") +
                              Record("2024-05-06T10:00:00+00:00", 'e', "B", "4000") +
                              Record("2024-05-06T10:00:04+00:00", 'w', "A", "4001") +
                              Record("2024-05-06T10:00:05+00:00", 'e', "A", "4500")));
  }
};

TEST_F(FetchErrorLog, KeepsTheLatestFetchErrorOfEachCategoryAndCode) {
  tagLOG_INFO_t* list = nullptr;
  // The count is asserted, not just expected, because the loop below indexes three elements of the
  // returned array.
  ASSERT_EQ(GetLoggerIF(&list), 3);
  ASSERT_NE(list, nullptr);
  // The expected order follows category and then code, not time or position in the file: A 4500
  // comes before the earlier A 4999, and B, the first record written, comes last.
  struct Expected {
    const char* category;
    const char* detail;
    const char* time;
  } expected[] = {{"A", "4500", "2024-05-06T10:00:05+00:00"},
                  {"A", "4999", "2024-05-06T10:00:01+00:00"},
                  {"B", "4000", "2024-05-06T11:00:00+00:00"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(list[i].category, expected[i].category);
    EXPECT_STREQ(list[i].detail, expected[i].detail);
    EXPECT_STREQ(list[i].time, expected[i].time);
  }
  FreeLoggerIF(&list);
  EXPECT_EQ(list, nullptr);
}

TEST_F(FetchErrorLog, ConfirmationAfterEveryRecordLeavesNothing) {
  // 1750000000 falls in June 2025, after the May 2024 times of the records, so none of them is
  // still unconfirmed.
  EXPECT_EQ(SetTimeIntIF(1750000000), 0);
  EXPECT_EQ(ConfirmationTime(), "1750000000");
  // A non-null start value, never dereferenced, shows that the call itself sets the pointer to
  // null.
  tagLOG_INFO_t* list = reinterpret_cast<tagLOG_INFO_t*>(1);
  EXPECT_EQ(GetLoggerIF(&list), 0);
  EXPECT_EQ(list, nullptr);

  SetTimeIntIF(static_cast<unsigned long>(std::time(nullptr)) + 3600 * 24 * 365 * 10);
  list = reinterpret_cast<tagLOG_INFO_t*>(1);
  EXPECT_EQ(GetLoggerIF(&list), 0) << "a confirmation in the future leaves nothing unconfirmed";
  EXPECT_EQ(list, nullptr);
}

TEST_F(FetchErrorLog, ConfirmationTimeFromLocalText) {
  // The text is read as local time, so the zone is pinned before the first conversion: 2024/01/02
  // 03:04:05 in UTC is 1704164645.
  setenv("TZ", "UTC", 1);
  tzset();
  // Text that does not match the full date and time, including one with a trailing character,
  // stores 0, and the call still returns 0.
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {{"2024/01/02 03:04:05", "1704164645"}, {"x", "0"}, {"2024/01/02", "0"}, {"2024/01/02 03:04:05x", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SetTimeStrIF(c.text), 0);
    EXPECT_EQ(ConfirmationTime(), c.stored);
  }
}

TEST_F(FetchErrorLog, WithoutTheLoggerNothingIsRead) {
  // The fixture's log file stays in place, so the empty result comes from the missing plug-in and
  // not from missing records.
  std::filesystem::remove(contents_ + "/PlugIns/molvinLogger.plugin");
  tagLOG_INFO_t* list = reinterpret_cast<tagLOG_INFO_t*>(1);
  EXPECT_EQ(GetLoggerIF(&list), 0);
  EXPECT_EQ(list, nullptr);
}

struct Calls {
  std::vector<std::pair<int, void*>> seen;
};

void Handler(int event, void* data, void* user) { static_cast<Calls*>(user)->seen.push_back({event, data}); }

TEST(CoreEvents, HandlerRegisteredTwiceIsCalledTwicePerFire) {
  Calls calls;
  RegisterEventHandlerIF(&Handler, &calls);
  RegisterEventHandlerIF(&Handler, &calls);
  int position = 17;
  CCostCalcEventManager::GetEventManager()->Fire(0, &position);
  ASSERT_EQ(calls.seen.size(), 2u);
  EXPECT_EQ(calls.seen[0].second, &position);
  UnregisterEventHandlerIF(&Handler, &calls);
  calls.seen.clear();
  CCostCalcEventManager::GetEventManager()->Fire(0, &position);
  EXPECT_EQ(calls.seen.size(), 1u) << "one unregistration removes one entry";
  // The first call removes the remaining entry and the second finds none, which must do no harm.
  // After this the manager no longer holds a pointer to calls, which lives on this stack frame.
  UnregisterEventHandlerIF(&Handler, &calls);
  UnregisterEventHandlerIF(&Handler, &calls);
  calls.seen.clear();
  CCostCalcEventManager::GetEventManager()->Fire(0, &position);
  EXPECT_TRUE(calls.seen.empty());
}

using Preferences = CoreTree;

TEST_F(Preferences, ValuesTheEmulationDoesNotHoldReadAsDefaults) {
  SetWindowInfoIF(10, 20, 30, 40, 1);
  SetBarInfoIF(0, 0, 0);
  // The nines differ from the stored values and from the defaults, so a zero in the result must
  // have been written by the call.
  int window[5] = {9, 9, 9, 9, 9};
  GetWindowInfoIF(&window[0], &window[1], &window[2], &window[3], &window[4]);
  EXPECT_EQ(std::vector<int>(window, window + 5), std::vector<int>(5, 0));
  int bars[3] = {9, 9, 9};
  GetBarInfoIF(&bars[0], &bars[1], &bars[2]);
  EXPECT_EQ(std::vector<int>(bars, bars + 3), std::vector<int>(3, 1));
  int first = 9;
  GetFirstTimeIF(&first);
  EXPECT_EQ(first, 0);

  char buffer[8] = "keep";
  EXPECT_EQ(GetCommunityNameIF(buffer, 0), -1);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(GetCommunityNameIF(nullptr, 8), -1);
  EXPECT_EQ(GetCommunityNameIF(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(SetCommunityNameIF(nullptr), -1);
  EXPECT_EQ(SetCommunityNameIF("public"), -1) << "the emulation refuses the value";
  EXPECT_EQ(CostCalculateIF(), 0);
  EXPECT_EQ(CancelCostTotalIF(), 0);
}

std::vector<unsigned long> g_progress;
std::vector<unsigned long> g_maximum;
// 1000 lies beyond the last reported value, 99, so it stands for a run that is not cancelled.
unsigned long g_cancelAt = 1000;
void Progress(unsigned long value) {
  // Recorded before the cancel check, so the value that cancels still counts: cancelling at 4
  // leaves 0 to 4, five steps.
  g_progress.push_back(value);
  if (value == g_cancelAt) ProgressCancel();
}
void Maximum(unsigned long value) { g_maximum.push_back(value); }

TEST(ClosingProgress, RunsZeroToNinetyNineUnlessCancelled) {
  struct Case {
    bool canceledBefore;
    unsigned long cancelAt;
    size_t steps;
  } cases[] = {{false, 1000, 100}, {true, 1000, 0}, {false, 4, 5}};
  EntryProgressCallBacker(&Progress);
  EntryProgressMaxSizeCallBacker(&Maximum);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    g_progress.clear();
    g_maximum.clear();
    g_cancelAt = c.cancelAt;
    // The cancel flag survives a run, so it is set or cleared explicitly; the third case would
    // otherwise start cancelled by the second.
    if (c.canceledBefore) ProgressCancel(); else ProgressNormal();
    costcalcprogress::RunClosingProgress(0);
    EXPECT_EQ(g_maximum, std::vector<unsigned long>{100});
    ASSERT_EQ(g_progress.size(), c.steps);
    for (size_t i = 0; i < g_progress.size(); ++i) EXPECT_EQ(g_progress[i], i);
  }
  ProgressNormal();
  EntryProgressCallBacker(nullptr);
  g_maximum.clear();
  costcalcprogress::RunClosingProgress(0);
  EXPECT_EQ(g_maximum.size(), 1u) << "without a progress function only the maximum is reported";
  EntryProgressMaxSizeCallBacker(nullptr);
}

}  // namespace
}  // namespace zarvet::test
