/*
 * Exercises Win32-style events, threads and waits through opaque handles, and in places through
 * the handle classes behind them. An event counts its signals and a successful wait takes one,
 * whereas an ended thread stays signalled however often it is waited for. Waits answer with the
 * index of the signalled handle, a time-out or a failure, and the tests tell these apart by result
 * and by elapsed time. Handles are closed explicitly or by a small owner class, because a named
 * event keeps its name until it is destroyed.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <string>

#include "CCommonUtility.h"
#include "CEventHandle.h"
#include "CHandleSupport.h"
#include "LogRecorder.h"
#include "MacUtility.h"
#include "Win32Handles.h"

namespace {

using Clock = std::chrono::steady_clock;

// The cast drops fractions of a millisecond, so a check for at least 150 passes only after 150
// full milliseconds.
long ElapsedMs(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Event names are machine-wide: keep tests that run in parallel apart.
std::string UniqueName(char tag) {
  // One tag and at most four digits keep the name within the five characters allowed: process
  // 123456 with tag 's' gives "s3456". Tests in one process need different tags to stay apart.
  return std::string(1, tag) + std::to_string(getpid() % 10000);
}

// Closes the event at the end of the scope, also when an ASSERT leaves the test early, so its name
// is free again. A null handle is harmless here, as CloseHandle answers it with 0.
class EventCloser {
 public:
  explicit EventCloser(HANDLE h) : h_(h) {}
  ~EventCloser() { CloseHandle(h_); }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// The handle is a void pointer made from a CHandle*, so it must be turned back into that type
// before the downcast. It must belong to an event; nothing here checks that.
std::string FullName(HANDLE event) { return static_cast<CEventHandle*>(static_cast<CHandle*>(event))->GetName(); }

TEST(Event, NamesOutsideOneToFiveCharactersAreRefused) {
  zarvet::test::LogRecorder log;
  // Six characters are one too many; the null name below is the other way to be refused.
  EXPECT_EQ(CreateEvent(nullptr, false, false, "abcdef"), nullptr);
  EXPECT_TRUE(log.Contains("pName is illegal parameter."));
  CEventHandle event;
  EXPECT_FALSE(event.Open(nullptr, 0, 0600, 0, false));
  EXPECT_TRUE(log.Contains("invalid parameter."));
}

TEST(Event, SignalsCountAndEachWaitTakesOne) {
  EventCloser event(CreateEvent(nullptr, true, true, UniqueName('s').c_str()));
  ASSERT_NE(event.get(), nullptr);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT) << "starts unsignalled whatever initialState says";
  // Two signals make a count of two. ResetEvent reports success but takes none away, so two waits
  // succeed and only the third times out.
  EXPECT_TRUE(SetEvent(event.get()));
  EXPECT_TRUE(SetEvent(event.get()));
  EXPECT_TRUE(ResetEvent(event.get()));
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

TEST(Event, TimedWaitRunsOutOrTakesALateSignal) {
  EventCloser event(CreateEvent(nullptr, false, false, UniqueName('t').c_str()));
  ASSERT_NE(event.get(), nullptr);
  auto start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(event.get(), 150), WAIT_TIMEOUT);
  EXPECT_GE(ElapsedMs(start), 150);
  // The signal comes about 50 ms into a wait of up to 2000 ms, so the wait has to be woken by it
  // and not find it there at the start.
  HANDLE thread = _beginthreadex(nullptr, 0, [](void* e) -> unsigned {
    Sleep(50);
    SetEvent(e);
    return 0;
  }, event.get(), 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(event.get(), 2000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT) << "the timed wait consumed the signal";
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
}

TEST(Event, ExistingNameIsRefusedAndOpenEventFindsIt) {
  std::string name = UniqueName('e');
  EventCloser first(CreateEvent(nullptr, false, false, name.c_str()));
  ASSERT_NE(first.get(), nullptr);
  // Unlike Win32, creating an event under a name in use gives null and not a second handle to the
  // first event.
  EXPECT_EQ(CreateEvent(nullptr, false, false, name.c_str()), nullptr);
  EXPECT_EQ(FullName(first.get()), "T5M3XW8QKR.KW.zarvet/" + name);
  // OpenEvent takes the full name with its prefix, while CreateEvent takes the short one and adds
  // the prefix itself.
  HANDLE opened = OpenEvent(0, false, FullName(first.get()).c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(SetEvent(opened));
  EXPECT_EQ(WaitForSingleObject(first.get(), 0), WAIT_OBJECT_0) << "both handles name one event";
  CloseHandle(opened);
  EXPECT_EQ(OpenEvent(0, false, "T5M3XW8QKR.KW.zarvet/none9"), nullptr);
}

TEST(Event, UnnamedEventsArePrivateAndApart) {
  // A null and an empty name both ask for an unnamed event. Signalling one must not wake the
  // other, which shows they do not share one hidden name.
  EventCloser first(CreateEvent(nullptr, false, false, nullptr));
  EventCloser second(CreateEvent(nullptr, false, false, ""));
  ASSERT_NE(first.get(), nullptr);
  ASSERT_NE(second.get(), nullptr);
  EXPECT_EQ(FullName(first.get()), "") << "no name another process could open or take";
  EXPECT_EQ(FullName(second.get()), "");
  EXPECT_TRUE(SetEvent(first.get()));
  EXPECT_EQ(WaitForSingleObject(second.get(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(first.get(), 0), WAIT_OBJECT_0);
}

TEST(Event, RetriedNamesTakeTheNextFreeNumber) {
  // Cut to four characters to leave room for the number: "r3456" becomes "r345", and the second
  // event gets "r3451", still five long.
  const std::string name = UniqueName('r').substr(0, 4);
  CEventHandle first, second;
  ASSERT_TRUE(first.Open(name.c_str(), O_CREAT | O_EXCL, 0600, 0, true));
  ASSERT_TRUE(second.Open(name.c_str(), O_CREAT | O_EXCL, 0600, 0, true));
  EXPECT_EQ(first.GetName(), kSyncNamePrefix + name);
  EXPECT_EQ(second.GetName(), kSyncNamePrefix + name + "1");
}

TEST(Event, DestroyingTheEventRemovesItsName) {
  std::string full;
  {
    EventCloser event(CreateEvent(nullptr, false, false, UniqueName('d').c_str()));
    ASSERT_NE(event.get(), nullptr);
    // Kept as a copy, because the event and its name are gone once the block ends.
    full = FullName(event.get());
  }
  EXPECT_EQ(OpenEvent(0, false, full.c_str()), nullptr);
}

TEST(Event, CommonUtilityForwardsReachTheSameEvent) {
  void* event = nullptr;
  ASSERT_TRUE(CCommonUtility::CreateEvent(&event));
  EXPECT_FALSE(CCommonUtility::CreateEvent(nullptr));
  EXPECT_TRUE(CCommonUtility::SendEvent(event));
  // The reset leaves the signal standing, so the next wait still takes it and only the one after
  // times out.
  CCommonUtility::ResetEvent(event);
  EXPECT_EQ(CCommonUtility::WaitSingleEvent(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(CCommonUtility::WaitSingleEvent(event, 0), WAIT_TIMEOUT);
  EXPECT_EQ(CloseHandle(event), 1);
}

TEST(Waits, WaitAllWithAFiniteTimeFails) {
  EventCloser a(CreateEvent(nullptr, false, false, UniqueName('a').c_str()));
  HANDLE handles[] = {a.get()};
  SetEvent(a.get());
  // Fails although the handle is signalled: waiting for all is supported only without a time
  // limit. The failed call must not take the signal, or the unlimited wait below would block for
  // ever.
  EXPECT_EQ(WaitForMultipleObjects(1, handles, true, 100), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleObjects(1, handles, true, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(0, handles, true, INFINITE), WAIT_FAILED);
}

TEST(Waits, WaitOneGivesTheIndexOfTheSignalledHandle) {
  EventCloser a(CreateEvent(nullptr, false, false, UniqueName('b').c_str()));
  EventCloser b(CreateEvent(nullptr, false, false, UniqueName('c').c_str()));
  // The null entry is passed over but still counts as a position, so b answers with index 2.
  HANDLE handles[] = {a.get(), nullptr, b.get()};
  SetEvent(b.get());
  EXPECT_EQ(WaitForMultipleObjects(3, handles, false, 1000), 2u);
  auto start = Clock::now();
  // The first wait took b's only signal, so this one finds nothing and must last its full 250 ms.
  EXPECT_EQ(WaitForMultipleObjects(3, handles, false, 250), WAIT_TIMEOUT) << "the signal was taken";
  EXPECT_GE(ElapsedMs(start), 250);
  EXPECT_EQ(WaitForMultipleObjects(0, handles, false, 100), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleObjects(3, nullptr, false, 100), WAIT_FAILED);
}

// Adds nothing to CHandle, so the waits meet the base class behaviour.
class NotWaitable : public CHandle {};

TEST(Waits, HandlesThatCannotBeWaitedForFail) {
  NotWaitable plain;
  CEventHandle closed;
  // Covers no handle, a handle of a kind that cannot be waited for and an event never opened. Each
  // is tried with zero, bounded and unlimited time, and the unlimited wait must fail too and not
  // hang. The casts go through CHandle* because that is the pointer a HANDLE holds.
  for (HANDLE h : {static_cast<HANDLE>(nullptr), static_cast<HANDLE>(static_cast<CHandle*>(&plain)),
                   static_cast<HANDLE>(static_cast<CHandle*>(&closed))})
    for (unsigned ms : {0u, 50u, INFINITE}) EXPECT_EQ(WaitForSingleObject(h, ms), WAIT_FAILED);
  EXPECT_EQ(CloseHandle(nullptr), 0);
  EXPECT_FALSE(SetEvent(nullptr));
}

TEST(Waits, MillisecondsSplitIntoSecondsAndNanoseconds) {
  // 1500 ms gives 1 s and 500 * 1000000 ns. The last case is the longest finite wait, one below
  // INFINITE: 4294967294 ms is 4294967 s and 294 ms.
  struct Case {
    unsigned ms;
    time_t sec;
    long nsec;
  } cases[] = {{0, 0, 0}, {999, 0, 999000000}, {1000, 1, 0}, {1500, 1, 500000000}, {0xFFFFFFFEu, 4294967, 294000000}};
  for (const Case& c : cases) {
    timespec out{};
    CHandleSupport::MillisecondsToTimespec(c.ms, &out);
    EXPECT_EQ(out.tv_sec, c.sec) << c.ms;
    EXPECT_EQ(out.tv_nsec, c.nsec) << c.ms;
  }
}

// ---- threads ----

struct Flag {
  // Atomic, as the test sets it while the thread polls it.
  std::atomic<bool> release{false};
  std::atomic<int> ran{0};
};

// Runs until released, then counts the run and returns 7. The Flag must outlive the thread, since
// it is used up to the last step.
unsigned WaitForRelease(void* p) {
  auto* flag = static_cast<Flag*>(p);
  while (!flag->release) Sleep(5);
  ++flag->ran;
  return 7;
}

TEST(Thread, WaitsSeeTheThreadRunThenEnd) {
  Flag flag;
  HANDLE thread = _beginthreadex(nullptr, 0, WaitForRelease, &flag, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
  flag.release = true;
  EXPECT_EQ(WaitForSingleObject(thread, 2000), WAIT_OBJECT_0);
  auto start = Clock::now();
  // The thread has already been joined by the wait before, and joining twice is undefined for
  // POSIX threads, so the handle has to remember the end.
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0) << "a second wait does not join again";
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  EXPECT_LT(ElapsedMs(start), 50);
  EXPECT_EQ(flag.ran, 1);
  EXPECT_EQ(CloseHandle(thread), 1);
}

TEST(Thread, ThreadIdIsTheOneTheThreadSees) {
  // Static, so that the lambda can use it without a capture; a capturing lambda would not convert
  // to the function pointer needed.
  static std::atomic<unsigned long> seen{0};
  HANDLE thread = _beginthreadex(nullptr, 0, [](void*) -> unsigned {
    seen = GetCurrentThreadId();
    return 0;
  }, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  unsigned long id = GetThreadId(thread);
  WaitForSingleObject(thread, INFINITE);
  EXPECT_EQ(id, seen.load());
  EXPECT_NE(id, GetCurrentThreadId());
  CloseHandle(thread);
  EXPECT_EQ(GetThreadId(nullptr), 0u);
}

TEST(Thread, ClosingTheHandleFirstLeavesTheThreadRunningSafely) {
  auto flag = std::make_unique<Flag>();
  HANDLE thread = _beginthreadex(nullptr, 0, WaitForRelease, flag.get(), 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(CloseHandle(thread), 1);
  // With the handle closed there is nothing left to wait on, so the thread's end is seen only
  // through the flag, polled for about one second at most. The flag may be freed only after that.
  flag->release = true;
  for (int i = 0; i < 200 && flag->ran == 0; ++i) Sleep(5);
  EXPECT_EQ(flag->ran, 1);
  Sleep(20);  // let the detached thread drop its share of the state
}

TEST(Thread, CreateTwiceOnOneHandleFails) {
  Flag flag;
  // Released beforehand, so the function returns at once, also when Run calls it in this thread.
  flag.release = true;
  CThreadHandle thread;
  EXPECT_EQ(thread.TryWait(), WAIT_FAILED) << "no thread yet";
  ASSERT_EQ(thread.Create(WaitForRelease, &flag), 0);
  EXPECT_EQ(thread.Create(WaitForRelease, &flag), -1);
  EXPECT_EQ(thread.Wait(), WAIT_OBJECT_0);
  EXPECT_EQ(thread.Run(), 7u) << "Run calls the function in the calling thread";
  // One run in the created thread and one through Run; the refused second Create added none.
  EXPECT_EQ(flag.ran, 2);
}

TEST(Thread, CancelledThreadCountsAsEnded) {
  CThreadHandle thread;
  // The function never returns by itself, so only the cancellation can end the timed wait with
  // success.
  ASSERT_EQ(thread.Create([](void*) -> unsigned {
    for (;;) Sleep(1000);
  }, nullptr), 0);
  EXPECT_EQ(thread.TryWait(), WAIT_TIMEOUT);
  thread.Cancel();
  EXPECT_EQ(thread.TimedWait(2000), WAIT_OBJECT_0);
}

TEST(Thread, StartThreadChecksItsArguments) {
  // A marker that is never dereferenced: if it is unchanged after the refusal, the output was not
  // written.
  void* handle = reinterpret_cast<void*>(0x1);
  EXPECT_FALSE(CCommonUtility::StartThread(nullptr, nullptr, &handle));
  EXPECT_EQ(handle, reinterpret_cast<void*>(0x1));
  EXPECT_FALSE(CCommonUtility::StartThread(WaitForRelease, nullptr, nullptr));
  Flag flag;
  flag.release = true;
  ASSERT_TRUE(CCommonUtility::StartThread(WaitForRelease, &flag, &handle));
  EXPECT_EQ(WaitForSingleObject(handle, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(flag.ran, 1);
  CloseHandle(handle);
}

}  // namespace
