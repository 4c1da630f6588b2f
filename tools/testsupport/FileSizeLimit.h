// Lowers this process's file-size limit while it lives, so that writes past the limit fail with
// EFBIG (the SIGXFSZ they raise is ignored). A test sees a write fail part-way without a full disk.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace zarvet::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    active_ = getrlimit(RLIMIT_FSIZE, &old_) == 0;
    rlimit small = old_;
    small.rlim_cur = bytes;
    active_ = active_ && setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() { lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // False when the limit could not be set.
  bool active() const { return active_; }
  // Restores the earlier limit before the end of the scope.
  void lift() {
    if (active_) setrlimit(RLIMIT_FSIZE, &old_);
    active_ = false;
  }

 private:
  rlimit old_{};
  bool active_ = false;
};

}  // namespace zarvet::test
