/*
 * Checks a lock known by name that excludes other processes as well as other objects in the same
 * process. Lock answers 0 when taken, 1 when the time ran out and 2 when the call itself is
 * refused. A helper process holds the lock where a second process is needed, and elapsed and
 * processor time show how a wait was spent. Probes must report the state without changing it, and
 * a lock ends with Unlock, with its object or with its process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "CCommonUtility.h"
#include "CNamedLock.h"
#include "ChildProcess.h"
#include "LogRecorder.h"
#include "PlatformIpc.h"

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Adds user and system time of the whole process, its other threads included, in seconds.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A second process that holds the lock until it ends (or is killed).
class Holder {
 public:
  // Reading the helper's first line blocks until it has written one, so once the constructor
  // returns with Locked() true, the lock is already held elsewhere.
  Holder(const std::string& name, unsigned holdMs)
      : child_(TEST_HELPERS_DIR "/lockholder", {name, std::to_string(holdMs)}), locked_(child_.ReadLine() == "locked") {}
  bool Locked() const { return locked_; }
  void Kill() {
    // Waiting after the kill ensures the process is gone before the caller tries the lock.
    child_.Kill();
    child_.Wait();
  }
  // Waits for a normal end; true when it exited with 0.
  bool Join() {
    int status = child_.Wait();
    // A helper ended by a signal has no exit status, so WIFEXITED has to be checked first.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  // Must stay declared before locked_, whose initialiser reads from the child.
  zarvet::test::Child child_;
  bool locked_;
};

const char* kName = "T5M3XW8QKR.KW.zarvet/TESTLOCK";

TEST(NamedLock, HeldLockTimesOutAtOnceWithZeroWait) {
  zarvet::test::LogRecorder log;
  Holder holder(kName, 5000);
  ASSERT_TRUE(holder.Locked());
  CNamedLock lock;
  auto start = Clock::now();
  EXPECT_EQ(lock.Lock(kName, 0), 1);
  EXPECT_LT(ElapsedMs(start), 200);
  EXPECT_TRUE(log.Contains("lock failed: timeout occured."));
}

TEST(NamedLock, BoundedWaitEndsAfterItsTimeWithoutSpinning) {
  Holder holder(kName, 5000);
  ASSERT_TRUE(holder.Locked());
  CNamedLock lock;
  double cpuBefore = CpuSeconds();
  auto start = Clock::now();
  EXPECT_EQ(lock.Lock(kName, 1000), 1);
  long elapsed = ElapsedMs(start);
  EXPECT_GE(elapsed, 1000);
  EXPECT_LT(elapsed, 1800);
  // A loop that spins through the 1000 ms would use about one second of processor time, far above
  // this limit.
  EXPECT_LT(CpuSeconds() - cpuBefore, 0.3);
}

TEST(NamedLock, UnlimitedWaitGetsTheLockWhenTheHolderEnds) {
  Holder holder(kName, 300);
  ASSERT_TRUE(holder.Locked());
  CNamedLock lock;
  // The largest unsigned value means no time limit; the helper gives the lock up after 300 ms.
  EXPECT_EQ(lock.Lock(kName, 0xFFFFFFFFu), 0);
  EXPECT_TRUE(holder.Join());
}

TEST(NamedLock, ProbeSeesTheHolderAndLeavesItHolding) {
  Holder holder(kName, 5000);
  ASSERT_TRUE(holder.Locked());
  // Asked twice, since a probe that disturbed the holder would make the second answer or the Lock
  // below differ.
  EXPECT_TRUE(CNamedLock::IsLocked(kName));
  EXPECT_TRUE(CNamedLock::IsLocked(kName));
  CNamedLock lock;
  EXPECT_EQ(lock.Lock(kName, 0), 1);
}

TEST(NamedLock, ProbeOfAFreeLockLeavesItFree) {
  EXPECT_FALSE(CNamedLock::IsLocked(kName));
  CNamedLock lock;
  EXPECT_EQ(lock.Lock(kName, 0), 0);
}

TEST(NamedLock, LockOfAKilledHolderIsFreeAgain) {
  // The hold of 60 s far outlasts the test, so the lock can only be free because its holder was
  // killed.
  Holder holder(kName, 60000);
  ASSERT_TRUE(holder.Locked());
  holder.Kill();
  CNamedLock lock;
  EXPECT_EQ(lock.Lock(kName, 0), 0);
}

TEST(NamedLock, SecondLockOnAHeldObjectFailsAtOnce) {
  CNamedLock lock;
  ASSERT_EQ(lock.Lock(kName, 0), 0);
  auto start = Clock::now();
  // Refused with 2, not 1, and without using the 1000 ms: the object holds the lock itself, so
  // waiting could never succeed. The refusal leaves the object usable after Unlock.
  EXPECT_EQ(lock.Lock(kName, 1000), 2);
  EXPECT_LT(ElapsedMs(start), 100);
  lock.Unlock();
  EXPECT_EQ(lock.Lock(kName, 0), 0);
}

TEST(NamedLock, TwoObjectsInOneProcessExcludeEachOther) {
  CNamedLock first, second;
  ASSERT_EQ(first.Lock(kName, 0), 0);
  EXPECT_EQ(second.Lock(kName, 0), 1);
  EXPECT_TRUE(CNamedLock::IsLocked(kName));
  first.Unlock();
  EXPECT_EQ(second.Lock(kName, 0), 0);
}

TEST(NamedLock, WaitingThreadGetsTheLockOnUnlock) {
  CNamedLock first;
  ASSERT_EQ(first.Lock(kName, 0), 0);
  // Needs no atomic, as it is read only after the join.
  int result = -1;
  std::thread waiter([&] {
    CNamedLock second;
    result = second.Lock(kName, 5000);
  });
  // Gives the thread time to begin waiting, so that Unlock has a waiter to wake.
  Sleep(100);
  first.Unlock();
  waiter.join();
  EXPECT_EQ(result, 0);
}

// A holder that takes the lock again and again gives way only while someone waits: the waiters
// must be seen while they wait and not once they hold the lock or have given up.
TEST(NamedLock, WaitersAreSeenOnlyWhileTheyWait) {
  EXPECT_FALSE(CNamedLock::HasWaiters(kName));
  EXPECT_FALSE(CNamedLock::IsTaken(kName));
  CNamedLock holder;
  ASSERT_EQ(holder.Lock(kName, 0), 0);
  EXPECT_TRUE(CNamedLock::IsTaken(kName));
  EXPECT_FALSE(CNamedLock::HasWaiters(kName)) << "the holder itself is no waiter";
  // The first round ends the wait by handing the lock over, the second by letting it time out.
  for (const bool handOver : {true, false}) {
    int result = -1;
    std::thread waiter([&] {
      CNamedLock second;
      // The 300 ms of the second round must stay longer than the 250 ms of polling below, or the
      // waiter could give up before it is seen.
      result = second.Lock(kName, handOver ? 10000 : 300);
    });
    const auto start = Clock::now();
    bool seen = false;
    while (!(seen = CNamedLock::HasWaiters(kName)) && ElapsedMs(start) < 250) Sleep(5);
    EXPECT_TRUE(seen) << handOver;
    if (handOver) holder.Unlock();
    waiter.join();
    EXPECT_EQ(result, handOver ? 0 : 1);
    EXPECT_FALSE(CNamedLock::HasWaiters(kName)) << handOver;
    // After a hand-over the waiter's object has released the lock at the end of its thread, so it
    // is free. After a time-out the holder still has it.
    EXPECT_EQ(CNamedLock::IsTaken(kName), !handOver) << "the waiter's lock went with it";
    // The second round again needs the lock held before its waiter starts.
    if (handOver) {
      ASSERT_EQ(holder.Lock(kName, 0), 0);
    }
  }
}

TEST(NamedLock, DestructionReleasesTheLock) {
  {
    CNamedLock lock;
    ASSERT_EQ(lock.Lock(kName, 0), 0);
  }
  EXPECT_FALSE(CNamedLock::IsLocked(kName));
}

TEST(NamedLock, EmptyNameIsAnError) {
  zarvet::test::LogRecorder log;
  CNamedLock lock;
  EXPECT_EQ(lock.Lock(nullptr, 0), 2);
  EXPECT_EQ(lock.Lock("", 0), 2);
  // A probe has no error result, so a missing name simply counts as not locked.
  EXPECT_FALSE(CNamedLock::IsLocked(nullptr));
  EXPECT_FALSE(CNamedLock::IsLocked(""));
  EXPECT_TRUE(log.Contains("invalid parameter."));
}

TEST(NamedLock, LockFilesStayAfterUnlockProbeAndTimeOut) {
  // Removing a lock file would let a third process lock a fresh file while the old one is held.
  std::string file = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/zarvet-locks/" + EncodeIpcName(kName);
  CNamedLock first, second;
  ASSERT_EQ(first.Lock(kName, 0), 0);
  EXPECT_EQ(second.Lock(kName, 0), 1);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(CNamedLock::IsLocked(kName));
  first.Unlock();
  EXPECT_TRUE(std::filesystem::exists(file));
  // The lock folder must be open to its owner alone, mode 0700.
  auto folder = std::filesystem::status(std::filesystem::path(file).parent_path()).permissions();
  EXPECT_EQ(folder & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

TEST(NamedLock, NamesThatDifferStayApart) {
  // "/" maps onto "_"; the names must still not share a lock file.
  CNamedLock slash, underscore;
  ASSERT_EQ(slash.Lock("T5M3XW8QKR.KW.zarvet/A", 0), 0);
  EXPECT_EQ(underscore.Lock("T5M3XW8QKR.KW.zarvet_A", 0), 0);
  // Keeps the locks held together, so a name that shared a file with an earlier one would get 1
  // and not 0.
  std::vector<std::unique_ptr<CNamedLock>> held;
  // "a%5Fb" and "a%2Fb" look like escaped forms of "a_b" and "a/b", so the encoding must also
  // escape the percent sign. "." and ".." would name folders if used unchanged.
  for (const char* name : {"a/b", "a_b", "a%5Fb", "a%2Fb", ".", "..", "%2E"}) {
    held.push_back(std::make_unique<CNamedLock>());
    EXPECT_EQ(held.back()->Lock(name, 0), 0) << name;
  }
}

TEST(NamedLock, DatabaseMoveIsSeenWhileItsLockIsHeld) {
  EXPECT_FALSE(CCommonUtility::IsJobLogDBMoving());
  // The move is recognised only by this lock, so holding it is enough and no database is needed.
  Holder holder("T5M3XW8QKR.KW.zarvet/DBMOVE", 5000);
  ASSERT_TRUE(holder.Locked());
  EXPECT_TRUE(CCommonUtility::IsJobLogDBMoving());
}

}  // namespace
