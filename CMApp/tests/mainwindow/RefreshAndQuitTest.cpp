// The job-log refresh and the quit over a recording facade whose answer the test holds: one
// refresh at a time, the rebuild after any answer, the quit's wait and its limit, and the
// shutdown's files and usage counts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "CMAppDelegate.h"
#include "CMAppMainWindowController.h"
#include "CMLocalizedString.h"
#include "CMProgressWindowController.h"
#include "FakeMainFacade.h"
#include "IClock.h"

namespace zarvet::test {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// Remembers the progress windows it is asked to show and can run something when one shows.
class RecordingWindows : public CMWindowFactory {
 public:
  void showProgressWindow(CMProgressWindowController& progress) override {
    CMWindowFactory::showProgressWindow(progress);
    descriptions.append(progress.progressDescription());
    cancelHidden.push_back(progress.cancelButtonHidden());
    if (onProgress) onProgress();
  }
  QStringList descriptions;
  std::vector<bool> cancelHidden;
  std::function<void()> onProgress;
};

// A clock an hour further on at every reading.
class RacingClock : public IClock {
 public:
  Steady::time_point steadyNow() const override { return Steady::time_point() + std::chrono::hours(++m_reads); }
  time_t wallNow() const override { return 0; }

 private:
  mutable std::atomic<long> m_reads{0};
};

// The steady clock, until 3 s after it was made: then it jumps past any limit, so that a wait that
// only its limit would end fails the test instead of hanging it.
class GuardClock : public IClock {
 public:
  Steady::time_point steadyNow() const override {
    const auto now = Steady::now();
    return now - m_made < 3s ? now : now + std::chrono::hours(24 * 365);
  }
  time_t wallNow() const override { return 0; }

 private:
  const Steady::time_point m_made = Steady::now();
};

struct App {
  // A short limit, so that a wait nothing ends fails the test instead of hanging it.
  explicit App(const IClock* clock = nullptr, std::chrono::milliseconds limit = 4s)
      : controller(facade, &windows, clock, limit) {
    facade.jobs = 250;
    facade.headers = {{0, "Cost", ""}};
    facade.printerJobCounts = {5, 12, 7};
    controller.windowDidLoad(nullptr);
    delegate.openMainWindow(controller);
    delegate.setLaunching(false);
    facade.calls.clear();
  }
  ~App() {
    facade.releaseReceive();
    while (controller.isRefreshWorkerRunning()) std::this_thread::sleep_for(1ms);
    QApplication::processEvents();
  }
  // Lets the worker answer and the rebuild run.
  void answer() {
    facade.releaseReceive();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.isUpdateJobLog(); }, 5000));
  }
  std::vector<std::string> callsFrom(const std::string& first) {
    auto from = std::find(facade.calls.begin(), facade.calls.end(), first);
    return {from, facade.calls.end()};
  }
  FakeMainFacade facade;
  RecordingWindows windows;
  CMAppMainWindowController controller;
  CMAppDelegate delegate{facade};
};

const std::vector<std::string> kShutdown = {"updateDefaultCostFile", "updateDefaultCapsFile", "ALM_SetCountEx",
                                            "ALM_Terminate"};

TEST(Refresh, OpeningStartsUsageCountingThenCountsTheOpening) {
  FakeMainFacade facade;
  CMAppMainWindowController controller(facade);
  CMAppDelegate delegate(facade);
  delegate.openMainWindow(controller);
  EXPECT_EQ(facade.calls, (std::vector<std::string>{"ALM_Initialize", "ALM_CountUp"}));
  EXPECT_EQ(facade.counted, QStringList{"OpenPG"});
}

TEST(Refresh, OneRefreshAtATimeAndTheWindowIsRebuiltAfterAnyAnswer) {
  for (bool received : {true, false}) {
    App app;
    app.facade.receiveResult = received;
    app.controller.updateJogLog();
    app.controller.updateJogLog();
    EXPECT_EQ(app.facade.count("sendBnt"), 1) << "a second refresh was sent while one ran";
    EXPECT_EQ(app.controller.statusBarViewController().latestUpdateTime(), CMLocalizedString("IDS_CM030"));
    EXPECT_TRUE(app.controller.isUpdateJobLog());
    app.answer();
    EXPECT_EQ(app.facade.count("createCache"), 1) << received;
    EXPECT_EQ(app.facade.counted.count("ExecRefresh"), 1) << received;
    EXPECT_NE(app.controller.statusBarViewController().latestUpdateTime(), CMLocalizedString("IDS_CM030"));
    EXPECT_EQ(app.callsFrom("updateWithLoadPrinterList(fromView)").front(), "updateWithLoadPrinterList(fromView)");
    EXPECT_LT(std::find(app.facade.calls.begin(), app.facade.calls.end(), "setJobLogFilter"),
              std::find(app.facade.calls.begin(), app.facade.calls.end(), "createCache"));
  }
}

TEST(Refresh, AFailedSendRestoresTheUpdateTimeAndEndsTheRefresh) {
  App app;
  app.facade.sendResult = false;
  const QString before = app.controller.statusBarViewController().latestUpdateTime();
  app.controller.updateJogLog();
  EXPECT_EQ(app.controller.statusBarViewController().latestUpdateTime(), before);
  EXPECT_FALSE(app.controller.isUpdateJobLog());
  EXPECT_FALSE(app.controller.isRefreshWorkerRunning());
  app.controller.updateJogLog();
  EXPECT_EQ(app.facade.count("sendBnt"), 2) << "a failed send left the refresh running";
}

TEST(Quit, AQuitDuringARefreshWaitsWithoutCancelSkipsTheRebuildAndShutsDownOnce) {
  App app;
  app.controller.updateJogLog();
  app.facade.waitForReceive();
  app.windows.onProgress = [&] { QTimer::singleShot(50, [&] { app.facade.releaseReceive(); }); };
  QSignalSpy ended(&app.delegate, &CMAppDelegate::terminateNow);
  const auto start = Steady::now();
  app.delegate.applicationShouldTerminate();
  app.delegate.applicationShouldTerminate();
  EXPECT_EQ(ended.count(), 0) << "the quit did not wait for the next turn of the event loop";
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 8000));
  EXPECT_LT(Steady::now() - start, 3s) << "the answer did not end the wait";
  QApplication::processEvents();
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(app.windows.descriptions, QStringList{CMLocalizedString("ID_CLOSE_WAIT_MSG")});
  EXPECT_EQ(app.windows.cancelHidden, std::vector<bool>{true});
  EXPECT_EQ(app.facade.count("createCache"), 0) << "the window was rebuilt during the quit";
  EXPECT_EQ(app.callsFrom("updateDefaultCostFile"), kShutdown);
  ASSERT_EQ(app.facade.setCounts.size(), 1u);
  const auto& set = app.facade.setCounts[0];
  EXPECT_EQ(set.name, "NumJoblogsOfPrinter");
  EXPECT_EQ(set.value, 12);
  EXPECT_EQ(set.mask, 4294967295u);
  EXPECT_EQ(set.flag, 0);
  EXPECT_EQ(app.facade.filteredPrinters, (QStringList{"R0", "R1", "R2"}));
}

TEST(Quit, WithoutARefreshTheQuitEndsAtOnceAndWithoutPrintersTheLargestCountIsZero) {
  App app;
  app.facade.printerJobCounts.clear();
  QSignalSpy ended(&app.delegate, &CMAppDelegate::terminateNow);
  app.delegate.applicationShouldTerminate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 2000));
  EXPECT_EQ(app.windows.openedCount("ProgressWindow"), 0);
  ASSERT_EQ(app.facade.setCounts.size(), 1u);
  EXPECT_EQ(app.facade.setCounts[0].value, 0);
}

TEST(Quit, AQuitAfterTheWorkerDecidedToRebuildDoesNotWait) {
  App app;
  app.controller.updateJogLog();
  app.facade.releaseReceive();
  while (app.controller.isRefreshWorkerRunning()) std::this_thread::sleep_for(1ms);
  // The rebuild is queued but has not run: the quit comes in between.
  QSignalSpy ready(&app.controller, &CMAppMainWindowController::terminateReady);
  const auto start = Steady::now();
  app.controller.terminateWindow();
  EXPECT_LT(Steady::now() - start, 1s);
  EXPECT_EQ(ready.count(), 1);
  EXPECT_EQ(app.windows.openedCount("ProgressWindow"), 0);
}

TEST(Quit, AQuitBetweenTheWorkersAnswerAndItsDecisionEndsWithTheAnswer) {
  // The worker decides while the wait's window opens, or once it is up.
  for (bool decidesWhileTheWindowOpens : {true, false}) {
    GuardClock clock;
    App app(&clock, 7200s);
    // The worker has its answer but decides only once the quit is waiting.
    std::mutex mutex;
    std::condition_variable changed;
    bool quitWaiting = false;
    app.facade.afterReceive = [&] {
      std::unique_lock lock(mutex);
      changed.wait_for(lock, 5s, [&] { return quitWaiting; });
    };
    app.windows.onProgress = [&] {
      {
        std::lock_guard lock(mutex);
        quitWaiting = true;
        changed.notify_all();
      }
      if (decidesWhileTheWindowOpens)
        while (app.controller.isRefreshWorkerRunning()) std::this_thread::sleep_for(1ms);
    };
    app.controller.updateJogLog();
    app.facade.waitForReceive();
    app.facade.releaseReceive();
    QSignalSpy ready(&app.controller, &CMAppMainWindowController::terminateReady);
    const auto start = Steady::now();
    app.controller.terminateWindow();
    EXPECT_LT(Steady::now() - start, 1s) << "the wait missed the answer; " << decidesWhileTheWindowOpens;
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(app.windows.openedCount("ProgressWindow"), 1);
    QApplication::processEvents();
    EXPECT_EQ(app.facade.count("createCache"), 0) << "the window was rebuilt during the quit";
  }
}

// The quit comes while the worker is between its test for a waiting quit and its decision: were
// the two apart, the quit would wait for an answer already taken, until its two-hour limit.
TEST(Quit, AQuitBetweenTheWorkersTestAndItsDecisionEndsWithinASecond) {
  GuardClock clock;
  App app(&clock, 7200s);
  std::mutex mutex;
  std::condition_variable changed;
  bool tested = false, quitting = false;
  app.controller.setRefreshDecisionHook([&] {
    std::unique_lock lock(mutex);
    tested = true;
    changed.notify_all();
    changed.wait_for(lock, 5s, [&] { return quitting; });
  });
  app.controller.updateJogLog();
  app.facade.waitForReceive();
  app.facade.releaseReceive();
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return tested; }));
    quitting = true;
    changed.notify_all();
  }
  QSignalSpy ready(&app.controller, &CMAppMainWindowController::terminateReady);
  const auto start = Steady::now();
  app.controller.terminateWindow();
  EXPECT_LT(Steady::now() - start, 1s) << "the quit waited for an answer the worker had already taken";
  EXPECT_EQ(ready.count(), 1);
  app.controller.setRefreshDecisionHook({});
}

TEST(Quit, TheWaitEndsAtItsLimitWhenTheAnswerNeverComes) {
  RacingClock clock;
  App app(&clock, 2h);
  app.controller.updateJogLog();
  app.facade.waitForReceive();
  // Should the limit not count on the window's clock, the answer ends the wait after 3 s.
  QTimer::singleShot(3000, [&] { app.facade.releaseReceive(); });
  QSignalSpy ready(&app.controller, &CMAppMainWindowController::terminateReady);
  const auto start = Steady::now();
  app.controller.terminateWindow();
  EXPECT_LT(Steady::now() - start, 2s) << "the two-hour limit was not measured on the window's clock";
  EXPECT_EQ(ready.count(), 1);
  EXPECT_EQ(app.windows.openedCount("ProgressWindow"), 1);
}

TEST(Quit, AQuitWhileLaunchingEndsAtOnceWithoutShutdownWork) {
  FakeMainFacade facade;
  CMAppMainWindowController controller(facade);
  CMAppDelegate delegate(facade);
  QSignalSpy ended(&delegate, &CMAppDelegate::terminateNow);
  delegate.applicationShouldTerminate();
  delegate.applicationWillTerminate();
  EXPECT_EQ(ended.count(), 1);
  EXPECT_TRUE(facade.calls.empty());
}

}  // namespace
}  // namespace zarvet::test
