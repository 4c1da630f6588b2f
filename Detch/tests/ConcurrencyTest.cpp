// Several helpers at once: one printer's runs wait for each other, different printers' runs go
// side by side and share the database.
#include "CNamedLock.h"
#include "DetchFixture.h"

namespace detch_test {
namespace {

// Recovers the order of the runs from the log they share, where each line carries the id of the
// process that wrote it.
class Concurrent : public DetchTest {
 protected:
  // "Start"/"End" per process, in log order.
  std::vector<std::pair<std::string, std::string>> StartsAndEnds() const {
    std::vector<std::pair<std::string, std::string>> events;
    std::istringstream in(Log());
    for (std::string line; std::getline(in, line);) {
      const bool start = line.find("Detch Process Start.") != std::string::npos;
      const bool end = line.find("Detch Process End.") != std::string::npos;
      if (!start && !end) continue;
      // The third field is the writing process.
      size_t a = line.find(','), b = line.find(',', a + 1), c = line.find(',', b + 1);
      // Takes the text between the second and the third comma: 77 in x,y,77,z.
      events.emplace_back(start ? "Start" : "End", line.substr(b + 1, c - b - 1));
    }
    return events;
  }
};

TEST_F(Concurrent, TwoRunsForOnePrinterRunOneAfterTheOther) {
  StartPrinter(5);
  DetchRun first({Argument()}, "\n", Environment()), second({Argument()}, "\n", Environment());
  const int a = first.Wait(), b = second.Wait();
  // Either run may get the lock first, so the codes are compared as a pair: one run stores the
  // records and returns 0, the other finds nothing new and returns 1.
  EXPECT_EQ(std::min(a, b), 0) << Log();
  EXPECT_EQ(std::max(a, b), 1) << Log();
  const auto events = StartsAndEnds();
  ASSERT_EQ(events.size(), 4u) << Log();
  EXPECT_EQ(events[0].first, "Start");
  EXPECT_EQ(events[1].first, "End");
  // Start is logged after the lock is taken and End before it is released, so a Start must be
  // followed by the End of the same process.
  EXPECT_EQ(events[0].second, events[1].second);
  EXPECT_EQ(events[2].first, "Start");
  EXPECT_EQ(events[3].first, "End");
  EXPECT_EQ(StoredNumbers(), Numbers(1, 5));
}

TEST_F(Concurrent, PrinterLockHeldTooLongEndsTheRunBeforeAnyRequest) {
  StartPrinter(2);
  CNamedLock held;
  // Has to equal what MakeMutexName builds: 00:1B:A9:00:00:01 without colons ends in A9000001.
  ASSERT_EQ(held.Lock("T5M3XW8QKR.KW.zarvet/A9000001", 0), CNamedLock::kLocked);
  EXPECT_EQ(Run({{"ZARVET_DETCH_LOCK_WAIT_MS", "50"}}), 2);
  EXPECT_NE(Log().find(",4001,Detch Lock Timeout."), std::string::npos) << Log();
  EXPECT_TRUE(sim->Log().empty());
}

TEST_F(Concurrent, RunsForDifferentPrintersStoreSideBySide) {
  std::vector<SimPrinterConfig> printers;
  for (int i = 0; i < 3; ++i) {
    SimPrinterConfig p;
    p.address = "127.0.0." + std::to_string(2 + i);
    // The last digit differs, so each printer gets a lock name of its own and no run waits for
    // another.
    p.mac = "00:1B:A9:00:00:0" + std::to_string(1 + i);
    p.jobs = 40 + 10 * i;
    printers.push_back(p);
  }
  StartPrinters(printers);
  std::vector<std::unique_ptr<DetchRun>> runs;
  // All runs are started before the first Wait; waiting inside this loop would run them one by
  // one.
  for (const auto& p : printers)
    runs.push_back(std::make_unique<DetchRun>(std::vector<std::string>{Argument(p.mac, p.address)}, "\n", Environment()));
  for (auto& run : runs) EXPECT_EQ(run->Wait(), 0) << Log();
  // The job counts are 40, 50 and 60, so records stored under the wrong printer would show.
  for (const auto& p : printers) EXPECT_EQ(StoredNumbers(p.mac), Numbers(1, p.jobs)) << p.mac;
}

}  // namespace
}  // namespace detch_test
