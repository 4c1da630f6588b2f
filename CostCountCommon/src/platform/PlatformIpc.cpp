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
#include <cstdlib>
#include <mutex>

#include "MacUtility.h"

#if defined(__SANITIZE_ADDRESS__)
#include <pthread.h>
#include <sanitizer/asan_interface.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left before `deadline`, or -1 (poll's "no limit") when there is none.
int RemainingMs(bool bounded, Clock::time_point deadline) {
  if (!bounded) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

int PollSlice(int remaining, int slice) { return remaining < 0 || remaining > slice ? slice : remaining; }

bool LockFolder(std::string* folder) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base;
  if (runtime && *runtime == '/') {
    *folder = std::string(runtime) + "/zarvet-locks";
  } else if (GetTempPath(&base)) {
    *folder = base + "/zarvet-locks-" + std::to_string(getuid());
  } else {
    return false;
  }
  return CreatePrivateFolder(*folder);
}

bool IsOurFifo(const struct stat& st) { return S_ISFIFO(st.st_mode) && st.st_uid == getuid(); }

int OpenFifoOnce(const char* path, int flags, int* error) {
  struct stat before {};
  if (lstat(path, &before) != 0) {
    *error = errno;
    return -1;
  }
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
  if (fstat(fd, &after) != 0 || !IsOurFifo(after) || after.st_ino != before.st_ino ||
      after.st_dev != before.st_dev) {
    close(fd);
    *error = EACCES;
    return -1;
  }
  return fd;
}

}  // namespace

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
  if (out == "." || out == "..") out = out.size() == 1 ? "%2E" : "%2E%2E";
  if (out.empty() || out.size() > NAME_MAX) return {};
  return out;
}

std::string SemaphoreNameFor(const std::string& name) {
  std::string encoded = EncodeIpcName(name);
  // glibc keeps "sem." in front of the name in /dev/shm.
  if (encoded.empty() || encoded.size() + 4 > NAME_MAX) return {};
  return "/" + encoded;
}

bool LockFilePath(const std::string& name, std::string* path, int* error) {
  std::string file = EncodeIpcName(name);
  std::string folder;
  if (file.empty()) {
    *error = EINVAL;
    return false;
  }
  errno = 0;
  if (!LockFolder(&folder)) {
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
  uint64_t one = 1;
  if (descriptor >= 0) (void)!write(descriptor, &one, sizeof one);
}

bool IsWokenUp(int descriptor) {
  if (descriptor < 0) return false;
  pollfd p{descriptor, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

int MakeFifo(const char* path, int* error) {
  if (mkfifo(path, 0600) == 0 || errno == EEXIST) return 0;
  *error = errno;
  return -1;
}

int OpenFifo(const char* path, FifoDirection direction, int wakeUp, unsigned timeoutMs, int* error) {
  bool bounded = timeoutMs != kIpcInfinite;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(bounded ? timeoutMs : 0);
  for (;;) {
    if (IsWokenUp(wakeUp)) {
      *error = ECANCELED;
      return -1;
    }
    int fd = OpenFifoOnce(path, direction == FifoDirection::kRead ? O_RDONLY : O_WRONLY, error);
    if (fd >= 0) {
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
    poll(&p, wakeUp >= 0 ? 1 : 0, PollSlice(remaining, 10));
  }
}

ssize_t ReadFifo(int descriptor, void* buffer, size_t size, int wakeUp, unsigned timeoutMs,
                 bool* writerSeen, int* error) {
  bool bounded = timeoutMs != kIpcInfinite;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(bounded ? timeoutMs : 0);
  for (;;) {
    pollfd p[2] = {{descriptor, POLLIN, 0}, {wakeUp, POLLIN, 0}};
    int remaining = RemainingMs(bounded, deadline);
    // Short slices: poll reports no hang-up for a writer that was already there when this end
    // opened, so between slices a plain read tells "no writer any more" (0) from "no data" (EAGAIN).
    int ready = poll(p, wakeUp >= 0 ? 2 : 1, PollSlice(remaining, 100));
    if (ready < 0 && errno != EINTR) {
      *error = errno;
      return -1;
    }
    if (ready > 0 && (p[1].revents & POLLIN)) {
      *error = ECANCELED;
      return -1;
    }
    bool signalled = ready > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR));
    ssize_t n = read(descriptor, buffer, size);
    if (n > 0) {
      *writerSeen = true;
      return n;
    }
    if (n == 0 && (signalled || *writerSeen)) return 0;
    if (n < 0) {
      if (errno == EAGAIN) {
        *writerSeen = true;
      } else if (errno != EINTR) {
        *error = errno;
        return -1;
      }
    }
    if (bounded && RemainingMs(bounded, deadline) == 0) {
      *error = ETIMEDOUT;
      return -1;
    }
  }
}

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
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGPIPE, &ignore, nullptr);
    }
  });
}

void ForgetUnwoundStackFrames() {
#if defined(__SANITIZE_ADDRESS__)
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* low = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attributes, &low, &size);
  pthread_attr_destroy(&attributes);
  char here = 0;
  auto* top = reinterpret_cast<char*>(&here) - 512;  // keep clear of this frame
  auto* bottom = static_cast<char*>(low);
  if (top > bottom) __asan_unpoison_memory_region(bottom, static_cast<size_t>(top - bottom));
#endif
}
