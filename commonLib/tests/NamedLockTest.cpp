#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "ProtocolTestSupport.h"
#include "admbase.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A second process of the same application running helpers/lockprobe.
class Probe {
 public:
  Probe(const std::string& exe, const char* name, unsigned timeout, long hold) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string timeoutText = std::to_string(timeout), holdText = std::to_string(hold);
    std::string program = TEST_HELPERS_DIR "/lockprobe";
    char* argv[] = {program.data(), const_cast<char*>(exe.c_str()), const_cast<char*>(name), timeoutText.data(),
                    holdText.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
  }
  ~Probe() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
  }
  // Blocks until the probe reports its lock result.
  bool Result(int* result, long* elapsed) { return out_ && fscanf(out_, "result=%d elapsed=%ld", result, elapsed) == 2; }
  // Also the steady-clock nanoseconds at which the probe's lock call returned.
  bool Result(int* result, long* elapsed, long long* at) {
    return out_ && fscanf(out_, "result=%d elapsed=%ld at=%lld", result, elapsed, at) == 3;
  }
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void Wait() {
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

std::string MainExecutable() {
  protocol_test::UseMainBundle();
  return zarvet::test::Root() + "/zarvet.app/Contents/MacOS/zarvet";
}

TEST(NamedLock, ZeroTimeoutNeverTries) {
  MainExecutable();
  void* handle = nullptr;
  EXPECT_EQ(admbase::lock("verudu", &handle, 0), 1);
  EXPECT_EQ(handle, nullptr);
}

TEST(NamedLock, NullArgumentsGiveThree) {
  void* handle = nullptr;
  EXPECT_EQ(admbase::lock(nullptr, &handle, 10), 3);
  EXPECT_EQ(admbase::lock("verudu", nullptr, 10), 3);
  EXPECT_TRUE(admbase::unlock(nullptr));
}

TEST(NamedLock, LockFileIsPerApplicationInAPrivateFolder) {
  MainExecutable();
  std::string verudu = admbase::lockFilePath("verudu");
  EXPECT_NE(verudu, admbase::lockFilePath("comlog"));
  void* handle = nullptr;
  ASSERT_EQ(admbase::lock("verudu", &handle, 100), 0);
  struct stat st {};
  std::string folder = verudu.substr(0, verudu.find_last_of('/'));
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Named after the bundle identifier of the staged Info.plist or, without one, the executable.
  EXPECT_EQ(folder.substr(folder.find_last_of('/') + 1), "zarvet");
  admbase::unlock(handle);
  EXPECT_TRUE(admbase::pathExists(verudu.c_str()));  // never removed

  protocol_test::UseMainBundle("other");
  EXPECT_NE(admbase::lockFilePath("verudu"), verudu);
}

TEST(NamedLock, ALinkInPlaceOfTheLockFolderIsRefused) {
  MainExecutable();
  std::string path = admbase::lockFilePath("verudu");
  std::string folder = path.substr(0, path.find_last_of('/'));
  std::string elsewhere = zarvet::test::MakeDir("elsewhere");
  ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
  void* handle = nullptr;
  EXPECT_EQ(admbase::lock("verudu", &handle, 100), 2);
  EXPECT_EQ(handle, nullptr);
}

TEST(NamedLock, ThreadsOfOneProcessExcludeEachOther) {
  MainExecutable();
  void* first = nullptr;
  ASSERT_EQ(admbase::lock("verudu", &first, 100), 0);
  int second = -1;
  std::thread other([&] {
    void* handle = nullptr;
    second = admbase::lock("verudu", &handle, 200);
    admbase::unlock(handle);
  });
  other.join();
  EXPECT_EQ(second, 1);
  admbase::unlock(first);
}

TEST(NamedLock, IsNotReentrant) {
  MainExecutable();
  void* first = nullptr;
  ASSERT_EQ(admbase::lock("comlog", &first, 100), 0);
  void* again = nullptr;
  EXPECT_EQ(admbase::lock("comlog", &again, 100), 1);
  EXPECT_EQ(again, nullptr);
  void* other = nullptr;
  EXPECT_EQ(admbase::lock("tarnq", &other, 100), 0);  // another name is another lock
  admbase::unlock(other);
  admbase::unlock(first);
}

TEST(NamedLock, SecondProcessGetsTheLockSoonAfterTheFirstUnlocks) {
  std::string exe = MainExecutable();
  // A waiter that tries every S ms takes over S/2 ms after the release on average. The holds vary
  // by 13 ms steps over 50 ms, so that the release falls at every point of a waiter's pause and a
  // long-pausing waiter cannot pass by luck. The probe stamps the moment it got the lock, so the
  // report through its pipe is not counted.
  constexpr int kRounds = 20;
  constexpr long kHoldMs = 150;
  double totalMs = 0, worstMs = 0;
  for (int round = 0; round < kRounds; ++round) {
    void* handle = nullptr;
    ASSERT_EQ(admbase::lock("verudu", &handle, 3000), 0);
    Probe probe(exe, "verudu", 3000, 0);
    const long hold = kHoldMs + (round * 13) % 50;
    std::this_thread::sleep_for(std::chrono::milliseconds(hold));
    auto released = Clock::now();
    admbase::unlock(handle);
    int result = -1;
    long elapsed = 0;
    long long at = 0;
    ASSERT_TRUE(probe.Result(&result, &elapsed, &at));
    EXPECT_EQ(result, 0);
    EXPECT_GE(elapsed, hold - 100) << "the probe must have waited for the release";
    const double ms = (at - std::chrono::duration_cast<std::chrono::nanoseconds>(released.time_since_epoch()).count()) / 1e6;
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
    probe.Wait();
  }
  // Built pauses of at most 5 ms average about 2.5 ms; pauses of 50 ms would average about 25 ms.
  EXPECT_LT(totalMs / kRounds, 12.0) << "worst hand-over " << worstMs << " ms";
}

TEST(NamedLock, SecondProcessGivesUpAfterTheTimeout) {
  std::string exe = MainExecutable();
  void* handle = nullptr;
  ASSERT_EQ(admbase::lock("verudu", &handle, 3000), 0);
  Probe probe(exe, "verudu", 3000, 0);
  int result = -1;
  long elapsed = 0;
  ASSERT_TRUE(probe.Result(&result, &elapsed));
  EXPECT_EQ(result, 1);
  EXPECT_GE(elapsed, 2950);
  EXPECT_LT(elapsed, 3000 + 600);
  admbase::unlock(handle);
  probe.Wait();
}

TEST(NamedLock, KillingTheHolderFreesTheLock) {
  std::string exe = MainExecutable();
  Probe holder(exe, "verudu", 1000, -1);
  int result = -1;
  long elapsed = 0;
  ASSERT_TRUE(holder.Result(&result, &elapsed));
  ASSERT_EQ(result, 0);
  void* handle = nullptr;
  EXPECT_EQ(admbase::lock("verudu", &handle, 100), 1);
  holder.Kill();
  EXPECT_EQ(admbase::lock("verudu", &handle, 100), 0);
  admbase::unlock(handle);
}

}  // namespace
