// The control thread in process with the stand-in workers: its waits end on what they wait for,
// whatever its poll intervals.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <thread>

#include "CBntWakeUp.h"
#include "CJobLogGetController.h"
#include "CJobLogGetResultManager.h"
#include "CMessageQueue.h"

namespace {

using Clock = std::chrono::steady_clock;

// Far longer than any test may take: a wait that ends only at its interval fails the test.
constexpr unsigned kIntervalMs = 30000;
constexpr auto kPatience = std::chrono::seconds(10);

std::unique_ptr<CBntMessage> Message(BNT_MESSAGE_TYPE type, const std::string& id, CJobLogGetResultManager* results) {
  auto m = std::make_unique<CBntMessage>(type, false);
  m->SetPrinterId(id);
  m->SetIfTypeString("ipv4");
  m->SetPrinterPort("127.0.0.2");
  if (results) m->SetJobLogGetResultManager(*results);
  return m;
}

bool Push(CMessageQueue& queue, std::unique_ptr<CBntMessage> message) { return queue.Push(message); }

TEST(TaskWakeUp, ChangeBetweenTheCheckAndTheWaitIsNotSleptThrough) {
  CBntWakeUp wakeUp;
  const uint64_t seen = wakeUp.Count();
  wakeUp.Notify();
  const auto start = Clock::now();
  wakeUp.WaitFor(seen, kIntervalMs);
  EXPECT_LT(Clock::now() - start, kPatience);

  // A waiter already asleep is woken by the next change.
  std::thread notifier([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wakeUp.Notify();
  });
  wakeUp.WaitFor(wakeUp.Count(), kIntervalMs);
  EXPECT_LT(Clock::now() - start, kPatience);
  notifier.join();
}

// Every get of a queue runs through one worker slot, each started when the one before it ended,
// and "end" behind them ends the loop: none of these waits for a poll interval.
TEST(ControlThread, QueuedGetsAndFreedSlotsAreTakenAtOnceAndEndStopsTheLoop) {
  struct Case {
    const char* name;
    unsigned workers;
    std::vector<std::string> printers;  // "<id>#<ms>": the stand-in finishes after <ms>
  };
  const Case cases[] = {
      {"one slot, several queued", 1, {"a", "b", "c", "d"}},
      {"one slot, slow first worker", 1, {"slow#200", "b", "c"}},
      {"more slots than gets", 4, {"a#50", "b", "c#20"}},
  };
  for (const Case& c : cases) {
    std::list<CJobLogGetResultManager> managers(1);
    CJobLogGetResultManager& results = managers.front();
    CMessageQueue queue;
    std::atomic<bool> end{false};
    tagEXIT_EVENT_t exitEvent{nullptr};
    CJobLogGetController control(&managers, &queue, CBntStartCommandValue(), c.workers, &end, &exitEvent, nullptr,
                                 CJobLogGetController::Timing{kIntervalMs, kIntervalMs});
    const auto start = Clock::now();
    ASSERT_TRUE(control.Run()) << c.name;
    // Pushed after the start, so that the loop is already waiting on an empty queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const std::string& id : c.printers) {
      ASSERT_TRUE(results.RegisterResult(id, 0)) << c.name;
      ASSERT_TRUE(Push(queue, Message(BNT_MESSAGE_TYPE_GET, id, &results))) << c.name;
    }
    ASSERT_TRUE(Push(queue, Message(BNT_MESSAGE_TYPE_END, "", nullptr))) << c.name;
    control.Join();
    EXPECT_LT(Clock::now() - start, kPatience) << c.name;
    EXPECT_TRUE(end.load()) << c.name;
    for (const std::string& id : c.printers) {
      BNT_MESSAGE_RESULT result = BNT_MESSAGE_RESULT_NONE;
      EXPECT_TRUE(results.GetResult(id, &result)) << c.name;
      EXPECT_EQ(result, BNT_MESSAGE_RESULT_SUCCESS_NEW) << c.name << " " << id;
    }
    EXPECT_EQ(control.GetWorkerCount(), 0u) << c.name;
  }
}

}  // namespace
