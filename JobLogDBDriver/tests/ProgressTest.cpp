/*
 * Drives CJobLogProgress with three hooks that record each report and enable call and answer
 * cancel queries from a prepared list. The fixture empties these globals before each test, which
 * then checks return codes and recorded calls: 0 lets the work go on, 5200 means cancelled and
 * 5201 means the total is below one.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CJobLogProgress.h"

namespace {

// The hooks are plain C function pointers, so the test's observations live in globals.
std::vector<std::pair<unsigned, unsigned>> g_reports;
std::vector<int> g_cancelAnswers;
std::vector<int> g_enableCalls;

int Report(unsigned current, unsigned total) {
  g_reports.emplace_back(current, total);
  return 0;
}
// Hands out the prepared answers front first, one per query. With none left it answers 0, so a
// test that prepares nothing is never cancelled.
int Cancel() {
  if (g_cancelAnswers.empty()) return 0;
  int answer = g_cancelAnswers.front();
  g_cancelAnswers.erase(g_cancelAnswers.begin());
  return answer;
}
int Enable(int flag) {
  g_enableCalls.push_back(flag);
  return 0;
}

class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reports.clear();
    g_cancelAnswers.clear();
    g_enableCalls.clear();
  }
  tagJOBLOGDB_CALLBACK_t hooks{Report, Cancel, Enable};
};

TEST_F(Progress, CountAboveTotalReportsTheTotalOnce) {
  CJobLogProgress p(&hooks, 5);
  // 10 is cut to the total, giving the report (5, 5); the repeated call adds no progress and so no
  // second report.
  EXPECT_EQ(p.SetCount(10), 0);
  EXPECT_EQ(p.SetCount(10), 0);
  EXPECT_EQ(g_reports, (std::vector<std::pair<unsigned, unsigned>>{{5, 5}}));
}

TEST_F(Progress, OnceCancelledEveryLaterCountIsCancelled) {
  // Only the second answer cancels. The later zeros prove that 5200 then comes from the remembered
  // cancel, not from a new answer.
  g_cancelAnswers = {0, 1, 0, 0};
  CJobLogProgress p(&hooks, 10);
  EXPECT_EQ(p.AddCount(), 0);
  EXPECT_EQ(p.AddCount(), 5200);
  EXPECT_EQ(p.AddCount(), 5200);
  EXPECT_EQ(p.SetCount(2), 5200);
  // Cancelled AddCount calls still count, giving 3, and SetCount(2) does not lower it.
  EXPECT_EQ(p.GetCurrent(), 3);
}

TEST_F(Progress, TotalBelowOneRefusesEveryCountSilently) {
  for (int total : {0, -3}) {
    CJobLogProgress p(&hooks, total);
    EXPECT_EQ(p.SetCount(1), 5201);
    EXPECT_EQ(p.AddCount(), 5201);
  }
  CJobLogProgress cleared(&hooks, 4);
  cleared.Clear();
  EXPECT_EQ(cleared.AddCount(), 5201);
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(Progress, CancelQueryIsAskedAlsoWhenTheCountDoesNotGrow) {
  g_cancelAnswers = {0, 1};
  CJobLogProgress p(&hooks, 3);
  EXPECT_EQ(p.SetCount(2), 0);
  // Going from 2 back to 1 reports nothing, yet this call takes the second answer and returns
  // 5200.
  EXPECT_EQ(p.SetCount(1), 5200);
  EXPECT_EQ(g_reports.size(), 1u);
}

TEST_F(Progress, NullCallbackOrHooksCountWithoutCalls) {
  tagJOBLOGDB_CALLBACK_t none{nullptr, nullptr, nullptr};
  const tagJOBLOGDB_CALLBACK_t* callbacks[] = {nullptr, &none};
  for (const tagJOBLOGDB_CALLBACK_t* cb : callbacks) {
    CJobLogProgress p(cb, 2);
    EXPECT_EQ(p.AddCount(), 0);
    p.SetIsCancelEnabled(false);
  }
  EXPECT_TRUE(g_reports.empty() && g_enableCalls.empty());
  CJobLogProgress p(&hooks, 2);
  p.SetIsCancelEnabled(false);
  p.SetIsCancelEnabled(true);
  EXPECT_EQ(g_enableCalls, (std::vector<int>{0, 1}));
}

// A record file over 2 GiB must not turn the total negative (which would refuse every count).
TEST_F(Progress, ByteTotalsOverTwoGibibytesStayPositive) {
  // 5 GiB is 5368709120, above the int maximum of 2147483647, so the total has to be scaled down.
  const uint64_t size = 5ull << 30;
  CJobLogProgress p = CJobLogProgress::OverBytes(&hooks, size);
  EXPECT_GT(p.GetTotal(), 0);
  EXPECT_EQ(p.SetByteCount(size / 2), 0);
  EXPECT_EQ(p.SetByteCount(size), 0);
  ASSERT_EQ(g_reports.size(), 2u);
  // The tolerance leaves room for rounding in the scaled counts.
  EXPECT_NEAR(static_cast<double>(g_reports[0].first) / g_reports[0].second, 0.5, 0.01);
  EXPECT_EQ(g_reports[1].first, g_reports[1].second);
  CJobLogProgress small = CJobLogProgress::OverBytes(&hooks, 100);
  EXPECT_EQ(small.GetTotal(), 100);
}

}  // namespace
