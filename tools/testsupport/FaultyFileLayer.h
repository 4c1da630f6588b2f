// A file layer that fails the N-th call of the chosen kinds (once, or from then on), for the fault
// loops: run N = 1, 2, ... until no fault fires, and check the store after each trial.
#pragma once

#include <cerrno>
#include <mutex>
#include <set>

#include "FileLayer.h"

namespace zarvet::test {

class FaultyFileLayer : public zfile::FileLayer {
 public:
  enum class Op { Open, Read, Write, Seek, Truncate, Sync, Close, Rename, Link, Remove, MakeDir, OpenDir, ReadDir };

  // Fails the `n`-th counted call (1-based) with `error`; `sticky` keeps failing after it.
  FaultyFileLayer(std::set<Op> counted, int n, int error = EIO, bool sticky = false)
      : counted_(std::move(counted)), n_(n), error_(error), sticky_(sticky) {}

  bool Fired() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
  }
  int Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

  int Open(const char* p, int f, mode_t m) override { return Fail(Op::Open) ? -1 : FileLayer::Open(p, f, m); }
  ssize_t Read(int fd, void* b, size_t c) override { return Fail(Op::Read) ? -1 : FileLayer::Read(fd, b, c); }
  ssize_t Write(int fd, const void* b, size_t c) override {
    return Fail(Op::Write) ? -1 : FileLayer::Write(fd, b, c);
  }
  off_t Seek(int fd, off_t o, int w) override { return Fail(Op::Seek) ? -1 : FileLayer::Seek(fd, o, w); }
  int Truncate(int fd, off_t l) override { return Fail(Op::Truncate) ? -1 : FileLayer::Truncate(fd, l); }
  // No test needs the bytes on the disk itself (no power is cut), so a sync that does not fail
  // returns at once: the fault loops stay fast.
  int Sync(int) override { return Fail(Op::Sync) ? -1 : 0; }
  int DataSync(int) override { return Fail(Op::Sync) ? -1 : 0; }
  int Close(int fd) override {
    // The descriptor is released even when the close is reported as failed.
    if (Fail(Op::Close)) {
      FileLayer::Close(fd);
      errno = error_;
      return -1;
    }
    return FileLayer::Close(fd);
  }
  int Rename(const char* a, const char* b) override { return Fail(Op::Rename) ? -1 : FileLayer::Rename(a, b); }
  int Link(const char* a, const char* b) override { return Fail(Op::Link) ? -1 : FileLayer::Link(a, b); }
  int Remove(const char* p) override { return Fail(Op::Remove) ? -1 : FileLayer::Remove(p); }
  int MakeDir(const char* p, mode_t m) override { return Fail(Op::MakeDir) ? -1 : FileLayer::MakeDir(p, m); }
  DIR* OpenDir(const char* p) override { return Fail(Op::OpenDir) ? nullptr : FileLayer::OpenDir(p); }
  struct dirent* ReadDir(DIR* d) override { return Fail(Op::ReadDir) ? nullptr : FileLayer::ReadDir(d); }

 private:
  // Syncs of one commit point run side by side, so the count is shared between threads.
  bool Fail(Op op) {
    if (!counted_.count(op)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    ++calls_;
    if (calls_ == n_ || (sticky_ && calls_ > n_)) {
      fired_ = true;
      errno = error_;
      return true;
    }
    return false;
  }

  std::set<Op> counted_;
  int n_;
  int error_;
  bool sticky_;
  mutable std::mutex mutex_;
  int calls_ = 0;
  bool fired_ = false;
};

// Installs a layer for the scope of a test.
class ScopedFileLayer {
 public:
  explicit ScopedFileLayer(zfile::FileLayer* layer) { zfile::SetFileLayerForTesting(layer); }
  ~ScopedFileLayer() { zfile::SetFileLayerForTesting(nullptr); }
  ScopedFileLayer(const ScopedFileLayer&) = delete;
  ScopedFileLayer& operator=(const ScopedFileLayer&) = delete;
};

}  // namespace zarvet::test
