/*
 * Runs blocking work through CTimedExecuter, first directly and then through CFileOperator, and
 * checks the returned value together with the time taken. The direct tests hand Execute a function
 * that sleeps and then marks its Job finished, so a call that was cut off can be told from one
 * that ran to its end. The file tests pass the executer and a limit in milliseconds, then look at
 * the return value, the error number and the executer's own outcome separately.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "CFileOperator.h"
#include "CTimedExecuter.h"
#include "IHandleWait.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Shared by the test and the function that Execute runs. The flag is atomic so that it can be read
// even when the function runs on another thread.
struct Job {
  unsigned sleepMs;
  std::atomic<bool> finished{false};
};

unsigned SleepThenAnswer(void* p) {
  auto* job = static_cast<Job*>(p);
  Sleep(job->sleepMs);
  job->finished = true;
  return 42;
}

TEST(TimedExecuter, SlowCallIsCutOffAtItsTimeOut) {
  CTimedExecuter executer;
  Job job{5000};
  auto start = Clock::now();
  EXPECT_EQ(executer.Execute(SleepThenAnswer, &job, 1000), WAIT_TIMEOUT);
  long elapsed = ElapsedMs(start);
  EXPECT_GE(elapsed, 1000);
  // The sleep would last 5000 ms, so anything under 1800 proves the cut, with 800 ms to spare for
  // a slow machine.
  EXPECT_LT(elapsed, 1800);
  EXPECT_FALSE(job.finished) << "the call has ended when Execute returns";
}

TEST(TimedExecuter, WithoutLimitTheCallsResultComesBack) {
  CTimedExecuter executer;
  Job job{5000};
  auto start = Clock::now();
  EXPECT_EQ(executer.Execute(SleepThenAnswer, &job, INFINITE), 42u);
  EXPECT_GE(ElapsedMs(start), 5000);
  EXPECT_TRUE(job.finished);
  Job quick{0};
  EXPECT_EQ(executer.Execute(SleepThenAnswer, &quick, 1000), 42u);
}

TEST(TimedExecuter, DisabledExecuterRefusesUntilEnabled) {
  CTimedExecuter executer;
  executer.Disable();
  Job job{0};
  auto start = Clock::now();
  // The job sleeps 0 ms and has no limit, so WAIT_TIMEOUT can only come from the disabled state
  // here.
  EXPECT_EQ(executer.Execute(SleepThenAnswer, &job, INFINITE), WAIT_TIMEOUT);
  EXPECT_LT(ElapsedMs(start), 50);
  EXPECT_FALSE(job.finished);
  executer.Enable();
  EXPECT_EQ(executer.Execute(SleepThenAnswer, &job, INFINITE), 42u);
  EXPECT_TRUE(job.finished);
}

TEST(TimedExecuter, DisableFromAnotherThreadBreaksOffARunningCall) {
  CTimedExecuter executer;
  Job job{10000};
  std::thread breaker([&] {
    Sleep(200);
    executer.Disable();
  });
  auto start = Clock::now();
  EXPECT_EQ(executer.Execute(SleepThenAnswer, &job, INFINITE), WAIT_TIMEOUT);
  EXPECT_LT(ElapsedMs(start), 2000);
  // The thread uses the executer by reference and must end before it goes out of scope.
  breaker.join();
  EXPECT_FALSE(job.finished);
}

TEST(TimedExecuter, MillisecondsSplitAsForWaits) {
  timespec out{};
  // 2345 / 1000 gives 2 s; the remaining 345 ms times 1000000 gives 345000000 ns.
  CTimedExecuter::MillisecondsToTimespec(2345, &out);
  EXPECT_EQ(out.tv_sec, 2);
  EXPECT_EQ(out.tv_nsec, 345000000L);
}

TEST(FileOperator, OpenAndReadReportTheirErrorNumbers) {
  std::string dir = zarvet::test::MakeDir("fileop");
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/a.txt", "hello"));
  CTimedExecuter executer;
  // Both start at 99 so that the zeros below prove a successful open writes them.
  int error = 99;
  unsigned executed = 99;
  int fd = CFileOperator::Open((dir + "/a.txt").c_str(), O_RDONLY, &error, &executer, 1000, &executed);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(executed, 0u);
  char buffer[16] = {};
  EXPECT_EQ(CFileOperator::Read(fd, buffer, sizeof buffer, &error, &executer, 1000, nullptr), 5);
  EXPECT_EQ(std::string(buffer), "hello");
  close(fd);
  EXPECT_EQ(CFileOperator::Open((dir + "/missing").c_str(), O_RDONLY, &error, &executer, 1000, nullptr), -1);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(CFileOperator::Read(-1, buffer, sizeof buffer, &error, &executer, 1000, nullptr), -1);
  EXPECT_EQ(error, EBADF);
}

TEST(FileOperator, BlockedOpenTimesOutWithoutADescriptor) {
  // Opening a FIFO for reading blocks until a writer comes.
  std::string fifo = zarvet::test::MakeDir("fileop") + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  CTimedExecuter executer;
  int error = 0;
  unsigned executed = 0;
  auto start = Clock::now();
  EXPECT_EQ(CFileOperator::Open(fifo.c_str(), O_RDONLY, &error, &executer, 200, &executed), -1);
  EXPECT_LT(ElapsedMs(start), 1500);
  EXPECT_EQ(error, -1) << "the open never finished";
  EXPECT_EQ(executed, WAIT_TIMEOUT);
}

}  // namespace
