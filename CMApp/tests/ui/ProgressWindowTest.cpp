// The progress window offscreen: session codes and the minimum visible time, the bar's steps,
// cancel and Esc.
#include <gtest/gtest.h>
#include <time.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "CMProgressWindow.h"
#include "CMProgressWindowController.h"
#include "KitFakes.h"

namespace zarvet::test {
namespace {

using Controller = CMProgressWindowController;
using Clock = std::chrono::steady_clock;

// Runs the progress window's modal sessions against real and fake clocks. A controller holds the
// bar, the texts and the return code, and a window built on it shows them. The main thread begins
// a session and runs it while a worker thread or a timer asks for the stop. The first stop code is
// kept, but the session reports it only after the minimum visible time, so most tests check both
// the code and the time taken. The window has to exist before the session begins, and a timer
// armed beforehand fires once the session's loop turns.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double ProcessCpuSeconds() {
  timespec t{};
  // Counts processor time of the whole process, all threads together. A wait that sleeps adds
  // almost nothing to it, while one that polls adds about as much as the wall time.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class RecordingDelegate : public CMProgressWindowDelegate {
 public:
  void progressDidCancel() override { ++cancels; }
  int cancels = 0;
};

struct SessionRun {
  long code;
  double wall, cpu;
};

// A session whose worker thread does `work` with the controller; the code and how long it took.
template <typename Work>
SessionRun RunSession(Controller& controller, Work work) {
  CMProgressWindow window(&controller);
  const auto start = Clock::now();
  const double cpu = ProcessCpuSeconds();
  const auto session = controller.beginModalSession();
  std::thread worker([&] { work(controller); });
  // Turns the event loop on this thread until the stop arrives and the minimum time is over, then
  // ends the session.
  const long code = controller.runAndEndModalSession(session);
  const SessionRun run{code, Seconds(Clock::now() - start), ProcessCpuSeconds() - cpu};
  // The worker refers to locals of this function, so it must finish before the function returns.
  worker.join();
  EXPECT_FALSE(window.isVisible());
  return run;
}

TEST(ProgressWindow, AnImmediateStopIsReportedAfterTheMinimumTimeWithoutBusyWaiting) {
  const struct {
    const char* what;
    std::vector<long> stops;
    long code;
  } cases[] = {
      {"stop", {Controller::kStop}, Controller::kStop},
      {"abort then stop: the first counts", {Controller::kAbort, Controller::kStop}, Controller::kAbort},
      {"stop then abort", {Controller::kStop, Controller::kAbort}, Controller::kStop},
  };
  for (const auto& c : cases) {
    Controller controller("Importing", false);
    const SessionRun run = RunSession(controller, [&](Controller& p) {
      for (long code : c.stops) p.stopModalWithCode(code);
    });
    EXPECT_EQ(run.code, c.code) << c.what;
    // The stop comes almost at once, so the half second is the minimum visible time. The upper
    // bound leaves room for a slow machine.
    EXPECT_GE(run.wall, 0.5) << c.what;
    EXPECT_LT(run.wall, 1.5) << c.what;
    EXPECT_LT(run.cpu, 0.1) << c.what << ": the session kept a core busy while it waited";
  }
}

// Half of the 1000 threads abort and half stop, and each then sends a second code of its own. That
// second code can never be the first, because the same thread has already sent one before it.
TEST(ProgressWindow, RacingStopsHaveOneWinner) {
  Controller controller("Importing", false);
  controller.beginModalSession();
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 1000; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      controller.stopModalWithCode(i % 2 ? Controller::kStop : Controller::kAbort);
      controller.stopModalWithCode(-1 - i);
    });
  // The threads spin until this is set, so their calls fall close together instead of following
  // the order in which the threads were started.
  go = true;
  for (auto& t : threads) t.join();
  const long winner = controller.returnCode();
  EXPECT_TRUE(winner == Controller::kStop || winner == Controller::kAbort) << winner;
  // A late stop or abort must leave the recorded code alone.
  controller.stopModal();
  controller.abortModal();
  EXPECT_EQ(controller.returnCode(), winner);
}

TEST(ProgressWindow, ABarThatJumpsToItsEndShowsOnePercentFirstAndStaysUpLonger) {
  Controller controller("Tabulating", false);
  CMProgressWindow window(&controller);
  QSignalSpy values(&controller, &Controller::progressValueChanged);
  const auto start = Clock::now();
  const auto session = controller.beginModalSession();
  Clock::time_point maxReached{};
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Written by the worker and read here only after the join, so it needs no lock.
    maxReached = Clock::now();
    controller.updateProgressValueMax();
    controller.stopModal();
  });
  const long code = controller.runAndEndModalSession(session);
  const auto end = Clock::now();
  worker.join();
  EXPECT_EQ(code, Controller::kStop);
  ASSERT_EQ(values.size(), 2);
  // The jump goes from 0 to 100, and 1 % of that step is 1, shown before the end value.
  EXPECT_DOUBLE_EQ(values[0][0].toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(values[1][0].toDouble(), 100.0);
  // Counted from the moment the bar was full: the window stays at least 0.8 s longer, more than
  // the usual half second, so the full bar can be seen.
  EXPECT_GE(Seconds(end - maxReached), 0.8);
  EXPECT_LT(Seconds(end - start), 2.0);
  EXPECT_EQ(window.findChild<QProgressBar*>("progressIndicator")->value(),
            window.findChild<QProgressBar*>("progressIndicator")->maximum());
}

TEST(ProgressWindow, UpdatesFollowTheBarsRulesAndAnIndeterminateBarIgnoresThem) {
  Controller determinate("Exporting", false);
  CMProgressWindow window(&determinate);
  QSignalSpy values(&determinate, &Controller::progressValueChanged);
  determinate.updateProgressValue(40);  // from the minimum: 1 % of the step first
  determinate.updateProgressValue(60);
  std::vector<double> shown;
  for (const auto& v : values) shown.push_back(v[0].toDouble());
  // The first update leaves the minimum, so 1 % of 40, which is 0.4, comes before 40. The second
  // starts from 40 and is shown directly.
  EXPECT_EQ(shown, (std::vector<double>{0.4, 40, 60}));
  EXPECT_FALSE(determinate.needsToKeepVisible());

  Controller indeterminate("Waiting", true);
  CMProgressWindow other(&indeterminate);
  QSignalSpy ignored(&indeterminate, &Controller::progressValueChanged);
  EXPECT_TRUE(indeterminate.isAnimating());
  indeterminate.updateProgressValue(50);
  indeterminate.updateProgressValueMax();
  // The same update from another thread might arrive through the event loop, so events are
  // processed before the signals are counted.
  std::thread([&] { indeterminate.updateProgressValue(70); }).join();
  QCoreApplication::processEvents();
  EXPECT_EQ(ignored.size(), 0);
  EXPECT_EQ(indeterminate.doubleValue(), 0);
}

// With immediate closing off, the first click disables the button and shows the after text. With
// it on, both stay as they were, and the delegate decides what happens next. In neither case does
// the click end the session.
TEST(ProgressWindow, CancelTellsTheDelegateOnceAndShowsTheAfterTextOnlyWhenAsked) {
  const struct {
    bool immediatelyClose;
    const char* text;
    bool enabled;
  } cases[] = {
      {false, "Stopping...", false},
      {true, "Importing", true},
  };
  for (const auto& c : cases) {
    Controller controller("Importing", false);
    RecordingDelegate delegate;
    controller.setDelegate(&delegate);
    controller.setImmediatelyClose(c.immediatelyClose);
    controller.setDescriptionAfterCancel("Stopping...");
    CMProgressWindow window(&controller);
    const auto session = controller.beginModalSession();
    auto* cancel = window.findChild<QPushButton*>("cancelButton");
    auto* text = window.findChild<QLabel*>("progressDescription");
    ASSERT_TRUE(cancel && text);
    QTimer::singleShot(0, cancel, [&] {
      cancel->click();
      // The button is still enabled in the immediate case, so a second click would tell the
      // delegate again and spoil the count of one.
      if (cancel->isEnabled()) return;
      cancel->click();  // a disabled button does nothing
    });
    // Runs later than the click and checks the window while the session is still open, then ends
    // it.
    QTimer::singleShot(50, &controller, [&] {
      EXPECT_EQ(delegate.cancels, 1) << c.immediatelyClose;
      EXPECT_EQ(text->text().toStdString(), c.text) << c.immediatelyClose;
      EXPECT_EQ(cancel->isEnabled(), c.enabled) << c.immediatelyClose;
      controller.stopModal();
    });
    EXPECT_EQ(controller.runAndEndModalSession(session), Controller::kStop);
    EXPECT_EQ(delegate.cancels, 1);
  }
}

// Esc and the close box each count as one press of Cancel, hence 2. With the button hidden or
// disabled they do nothing at all.
TEST(ProgressWindow, EscAndTheCloseBoxOnlyPressCancelAndNeverEndTheSession) {
  const struct {
    const char* what;
    bool hidden, enabled;
    int cancels;
  } cases[] = {
      {"shown and enabled", false, true, 2},
      {"hidden", true, true, 0},
      {"disabled", false, false, 0},
  };
  for (const auto& c : cases) {
    Controller controller("Querying", true);
    RecordingDelegate delegate;
    controller.setDelegate(&delegate);
    controller.setCancelButtonHidden(c.hidden);
    controller.setCancelButtonEnabled(c.enabled);
    CMProgressWindow window(&controller);
    const auto session = controller.beginModalSession();
    QTimer::singleShot(0, &window, [&] {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&window, &escape);
      window.close();
    });
    // 700 ms is past the minimum visible time, so a session wrongly ended by Esc or the close box
    // would already be over by now.
    QTimer::singleShot(700, &controller, [&] {
      EXPECT_TRUE(window.isVisible()) << c.what;
      EXPECT_EQ(controller.returnCode(), Controller::kContinue) << c.what;
      controller.stopModal();
    });
    EXPECT_EQ(controller.runAndEndModalSession(session), Controller::kStop) << c.what;
    EXPECT_EQ(delegate.cancels, c.cancels) << c.what;
  }
}

TEST(ProgressWindow, TheMinimumTimeRunsOnTheGivenSteadyClock) {
  FakeClock clock;
  Controller controller("Importing", false, clock);
  controller.setKeepVisibleTime(0.5);
  const struct {
    int afterMs;
    // The limit itself no longer counts as visible: at 499 ms the window must stay, at 500 ms it
    // may go.
    bool visible;
  } cases[] = {{0, true}, {499, true}, {500, false}, {10000, false}};
  const auto from = clock.steady;
  for (const auto& c : cases) {
    clock.steady = from + std::chrono::milliseconds(c.afterMs);
    EXPECT_EQ(controller.needsToKeepVisible(), c.visible) << c.afterMs;
  }

  // A caller that turns the session itself sees the stop only once the time has passed.
  clock.steady = from;
  const auto session = controller.beginModalSession();
  EXPECT_EQ(controller.runModalSession(session), Controller::kContinue);
  // The abort is asked at time 0, but the session goes on answering kContinue at 499 ms and gives
  // kAbort at 500 ms.
  controller.abortModal();
  clock.steady = from + std::chrono::milliseconds(499);
  EXPECT_EQ(controller.runModalSession(session), Controller::kContinue);
  clock.steady = from + std::chrono::milliseconds(500);
  EXPECT_EQ(controller.runModalSession(session), Controller::kAbort);
  controller.endModalSession(session);
}

// Exists just to have a signal to wait for. Q_OBJECT in a source file needs the .moc include at
// the end of the file.
class Waiter : public QObject {
  Q_OBJECT
 signals:
  void done();
};

TEST(ProgressWindow, ACallerEndedSessionEndsOnItsSignalAfterTheMinimumTime) {
  const struct {
    const char* what;
    int signalAfterMs;
    // The session lasts for the longer of the two times: a signal at 100 ms still waits for 0.5 s,
    // and one at 800 ms ends it at about 0.8 s.
    double atLeast, below;
  } cases[] = {
      {"signal before the minimum time", 100, 0.5, 1.0},
      {"signal after it", 800, 0.8, 1.3},
  };
  for (const auto& c : cases) {
    Controller controller("Waiting for the job log", true);
    controller.setCancelButtonHidden(true);
    CMProgressWindow window(&controller);
    Waiter waiter;
    const auto start = Clock::now();
    const auto session = controller.beginModalSession();
    QTimer::singleShot(c.signalAfterMs, &waiter, &Waiter::done);
    const long code = controller.runModalLoopSessionUntil(session, &waiter, &Waiter::done);
    // Waiting for the signal only returns the code; the caller has to end the session, and the
    // window is hidden after that.
    controller.endModalSession(session);
    const double took = Seconds(Clock::now() - start);
    EXPECT_EQ(code, Controller::kStop) << c.what;
    EXPECT_GE(took, c.atLeast) << c.what;
    EXPECT_LT(took, c.below) << c.what;
    EXPECT_FALSE(window.isVisible()) << c.what;
  }
}

}  // namespace
}  // namespace zarvet::test

#include "ProgressWindowTest.moc"
