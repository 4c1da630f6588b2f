/*
 * Gives named locks, semaphores and FIFOs their per-user names and files, and runs the FIFO opens
 * and reads with a time limit. A wait can end through its own timeout, a wake-up descriptor or the
 * process-wide stop request. The stop request is one atomic time stamp, and waits shrink to what
 * is left of the grace period that starts with it. A FIFO is made first and then opened, and the
 * open checks that it is a FIFO of this user. Failures are handed back as errno values through the
 * error argument.
 */
#include "PlatformIpc.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "CCMLibLogger.h"
#include "MacUtility.h"

#if defined(__SANITIZE_ADDRESS__)
#include <pthread.h>
#include <sanitizer/asan_interface.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left before `deadline`, or -1 (poll's "no limit") when there is none.
int RemainingMs(bool bounded, Clock::time_point deadline) {
  // Rounded up, so 0 means the deadline has really passed: 0.3 ms left gives 1, not a premature
  // time-out.
  if (!bounded) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The shorter of the remaining time and the slice; without a limit it is the slice. With a slice
// of 100, 250 gives 100, 30 gives 30 and -1 gives 100.
int PollSlice(int remaining, int slice) { return remaining < 0 || remaining > slice ? slice : remaining; }

// Monotonic nanoseconds of the first stop request, 0 while there is none. A plain atomic: it is
// written from a signal handler.
std::atomic<int64_t> g_stopRequestedAtNs{0};
// An atomic that falls back on a lock could deadlock in a signal handler that interrupts the
// lock's holder.
static_assert(std::atomic<int64_t>::is_always_lock_free);

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Milliseconds left of the stop grace (0 once it is over), or -1 without a stop request.
int StopLeftMs() {
  const int64_t at = g_stopRequestedAtNs.load();
  if (at == 0) return -1;
  const int64_t left = at + static_cast<int64_t>(kStopGraceMs) * 1000000 - MonotonicNs();
  // Rounded up to whole milliseconds, so 0 is returned only once the grace is over.
  return left > 0 ? static_cast<int>((left + 999999) / 1000000) : 0;
}

// The poll time-out for a wait with `remaining` ms of its own (-1: none), within the stop grace.
int WithinStopGrace(int remaining) {
  const int stop = StopLeftMs();
  if (stop < 0) return remaining;
  return remaining < 0 ? stop : std::min(remaining, stop);
}

// A folder that only this user may enter and change.
bool IsOwnPrivateFolder(const char* path) {
  struct stat st {};
  // Any group or other permission bit disqualifies the folder: 0700 passes, 0750 does not.
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool IsOurFifo(const struct stat& st) { return S_ISFIFO(st.st_mode) && st.st_uid == getuid(); }

// One attempt that does not wait. O_NONBLOCK makes a read open succeed without a writer and a
// write open without a reader fail with ENXIO, which OpenFifo takes as a reason to try again.
int OpenFifoOnce(const char* path, int flags, int* error) {
  struct stat before {};
  if (lstat(path, &before) != 0) {
    *error = errno;
    return -1;
  }
  // Checked before the open, because opening some other kind of file, such as a device, can have
  // effects of its own.
  if (!IsOurFifo(before)) {
    *error = EACCES;
    return -1;
  }
  int fd = open(path, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  struct stat after {};
  // The path may have been given to another file between lstat and open; equal device and inode
  // numbers show that the opened file is the one checked.
  if (fstat(fd, &after) != 0 || !IsOurFifo(after) || after.st_ino != before.st_ino ||
      after.st_dev != before.st_dev) {
    close(fd);
    *error = EACCES;
    return -1;
  }
  return fd;
}

}  // namespace

void RequestProcessStop() {
  int64_t none = 0;
  // The exchange succeeds only from 0, so repeated requests do not extend the grace. The time is
  // at least 1 because 0 means that there is no request.
  g_stopRequestedAtNs.compare_exchange_strong(none, std::max<int64_t>(MonotonicNs(), 1));
}

bool IsProcessStopRequested() { return g_stopRequestedAtNs.load() != 0; }

// Cuts a caller's timeout to what is left of the grace; an infinite wait becomes finite once a
// stop is requested.
unsigned StopBoundedWaitMs(unsigned timeoutMs) {
  const int stop = StopLeftMs();
  if (stop < 0) return timeoutMs;
  return timeoutMs == kIpcInfinite ? static_cast<unsigned>(stop) : std::min(timeoutMs, static_cast<unsigned>(stop));
}

void ResetProcessStopForTesting() { g_stopRequestedAtNs.store(0); }

// Turns a name into a single file name without letting two names collide: '/' becomes '_', and a
// real '_' or '%' is escaped, so "a/b_c" gives "a_b%5Fc". Returns an empty string when the name
// cannot be used.
std::string EncodeIpcName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (c == '/') {
      out += '_';
    } else if (c == '_' || c == '%' || c < 0x20 || c == 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  // These two would name folders. The result cannot clash with a literal "%2E", whose '%' is
  // escaped to "%252E".
  if (out == "." || out == "..") out = out.size() == 1 ? "%2E" : "%2E%2E";
  // Measured after the encoding, since an escaped byte takes three.
  if (out.empty() || out.size() > NAME_MAX) return {};
  return out;
}

std::string SemaphoreNameFor(const std::string& name) {
  std::string encoded = EncodeIpcName(name);
  if (encoded.empty()) return {};
  // The user id keeps equal names of different users apart in the folder they share.
  std::string full = std::to_string(getuid()) + "." + encoded;
  // glibc keeps "sem." in front of the name in /dev/shm.
  if (full.size() + 4 > NAME_MAX) return {};
  return "/" + full;
}

bool IsOwnSemaphore(const std::string& semaphoreName) {
  if (semaphoreName.size() < 2 || semaphoreName[0] != '/') return false;
  struct stat st {};
  const std::string file = "/dev/shm/sem." + semaphoreName.substr(1);
  // lstat does not follow a link, so a link put in the semaphore's place is not accepted.
  return lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid();
}

bool GetLockFolder(std::string* folder) {
  if (!folder) return false;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // The variable counts only if it is an absolute path to a private folder of this user; otherwise
  // the per-user cache folder is used.
  const bool ownRuntime = runtime && *runtime == '/' && IsOwnPrivateFolder(runtime);
  *folder = ownRuntime ? std::string(runtime) + "/zarvet-locks" : PerUserCacheFolder("zarvet-locks");
  if (!folder->empty() && (!ownRuntime || CreatePrivateFolder(*folder))) return true;
  // Logged at every try: a lock that cannot be had is itself a failure worth a record.
  CMLOG('e', errno, "the lock folder cannot be made or is not this user's own. XDG_RUNTIME_DIR=%s",
        runtime ? runtime : "");
  folder->clear();
  return false;
}

bool LockFilePath(const std::string& name, std::string* path, int* error) {
  std::string file = EncodeIpcName(name);
  std::string folder;
  if (file.empty()) {
    *error = EINVAL;
    return false;
  }
  // Cleared so that an older errno is not reported as the cause of this failure.
  errno = 0;
  if (!GetLockFolder(&folder)) {
    *error = errno ? errno : EACCES;
    return false;
  }
  *path = folder + "/" + file;
  return true;
}

void CloseDescriptor(int descriptor) {
  if (descriptor >= 0) close(descriptor);
}

int DuplicateDescriptor(int descriptor) { return descriptor < 0 ? -1 : fcntl(descriptor, F_DUPFD_CLOEXEC, 0); }

int CreateWakeUpDescriptor() { return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

void SignalWakeUp(int descriptor) {
  // Adds 1 to the eventfd's counter, which makes the descriptor readable.
  uint64_t one = 1;
  if (descriptor >= 0) (void)!write(descriptor, &one, sizeof one);
}

bool IsWokenUp(int descriptor) {
  if (descriptor < 0) return false;
  // Polls without reading, so the counter stays up and later checks and other waiters see the
  // wake-up too.
  pollfd p{descriptor, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

int MakeFifo(const char* path, int* error) {
  // An existing entry counts as success whatever it is; OpenFifoOnce checks its type and owner
  // later.
  if (mkfifo(path, 0600) == 0 || errno == EEXIST) return 0;
  *error = errno;
  return -1;
}

// Tries at least once, even with a timeout of 0, unless a wake-up or the end of the stop grace
// comes first.
int OpenFifo(const char* path, FifoDirection direction, int wakeUp, unsigned timeoutMs, int* error) {
  bool bounded = timeoutMs != kIpcInfinite;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(bounded ? timeoutMs : 0);
  for (;;) {
    if (IsWokenUp(wakeUp) || StopLeftMs() == 0) {
      *error = ECANCELED;
      return -1;
    }
    int fd = OpenFifoOnce(path, direction == FifoDirection::kRead ? O_RDONLY : O_WRONLY, error);
    if (fd >= 0) {
      // Non-blocking mode was needed only for the open; WriteFifo has no wait of its own and
      // relies on a blocking descriptor.
      if (direction == FifoDirection::kWrite) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    // ENXIO: a write end without a reader yet.
    if (*error != ENXIO) return -1;
    int remaining = RemainingMs(bounded, deadline);
    if (remaining == 0) {
      *error = ETIMEDOUT;
      return -1;
    }
    pollfd p{wakeUp, POLLIN, 0};
    // The pause between attempts: at most 10 ms, cut short by a wake-up. Without a descriptor,
    // poll on no entries just sleeps.
    poll(&p, wakeUp >= 0 ? 1 : 0, PollSlice(WithinStopGrace(remaining), 10));
  }
}

// Returns the bytes read, 0 when the writer has gone, or -1 with the error. writerSeen carries
// over between calls: keep one flag per open descriptor, false at first, so that a missing writer
// is not taken for one that has left.
ssize_t ReadFifo(int descriptor, void* buffer, size_t size, int wakeUp, unsigned timeoutMs,
                 bool* writerSeen, int* error) {
  bool bounded = timeoutMs != kIpcInfinite;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(bounded ? timeoutMs : 0);
  for (;;) {
    pollfd p[2] = {{descriptor, POLLIN, 0}, {wakeUp, POLLIN, 0}};
    int remaining = RemainingMs(bounded, deadline);
    // Short slices: poll reports no hang-up for a writer that was already there when this end
    // opened, so between slices a plain read tells "no writer any more" (0) from "no data" (EAGAIN).
    int ready = poll(p, wakeUp >= 0 ? 2 : 1, PollSlice(WithinStopGrace(remaining), 100));
    if (ready < 0 && errno != EINTR) {
      *error = errno;
      return -1;
    }
    // Checked before the read, so a wake-up wins over data that is waiting. Without a wake-up
    // descriptor this entry is not polled and its revents stay 0.
    if (ready > 0 && (p[1].revents & POLLIN)) {
      *error = ECANCELED;
      return -1;
    }
    bool signalled = ready > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR));
    // Read even when poll reported nothing; the time limit is checked afterwards, so a timeout of
    // 0 still delivers data that is already there.
    ssize_t n = read(descriptor, buffer, size);
    if (n > 0) {
      if (writerSeen) *writerSeen = true;
      return n;
    }
    // End of file also shows before the first writer has opened. It counts as the end only after a
    // poll event or once a writer was seen.
    if (n == 0 && (signalled || (writerSeen && *writerSeen))) return 0;
    if (n < 0) {
      if (errno == EAGAIN) {
        // EAGAIN means an empty FIFO that some writer holds open.
        if (writerSeen) *writerSeen = true;
      } else if (errno != EINTR) {
        *error = errno;
        return -1;
      }
    }
    if (bounded && RemainingMs(bounded, deadline) == 0) {
      *error = ETIMEDOUT;
      return -1;
    }
    if (StopLeftMs() == 0) {
      *error = ECANCELED;
      return -1;
    }
  }
}

// May write less than size; the caller has to send the rest.
ssize_t WriteFifo(int descriptor, const void* data, size_t size, int* error) {
  for (;;) {
    ssize_t n = write(descriptor, data, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    *error = errno;
    return -1;
  }
}

void IgnoreBrokenPipeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    // Only the default action, which would end the process, is replaced; a handler set elsewhere
    // stays. Writes to a FIFO without a reader then fail with EPIPE.
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGPIPE, &ignore, nullptr);
    }
  });
}

// Frames left without a normal return keep their AddressSanitizer poison, which would cause false
// reports when the stack is used again. This clears the calling thread's stack below the current
// frame; in other builds it does nothing.
void ForgetUnwoundStackFrames() {
#if defined(__SANITIZE_ADDRESS__)
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* low = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attributes, &low, &size);
  pthread_attr_destroy(&attributes);
  char here = 0;
  uintptr_t top = reinterpret_cast<uintptr_t>(&here) - 512;  // keep clear of this frame
  uintptr_t bottom = reinterpret_cast<uintptr_t>(low);
  if (top > bottom) __asan_unpoison_memory_region(low, top - bottom);
#endif
}
