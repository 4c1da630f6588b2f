// A file layer that stops its process for good at one chosen call, after saying so on a
// descriptor: the point where a test then kills the process with SIGKILL.
#pragma once

#include <unistd.h>

#include <string>

#include "FileLayer.h"

namespace zarvet::test {

class StoppingFileLayer : public zfile::FileLayer {
 public:
  enum class Op { None, Open, Write, Sync, Rename };

  // Stops at the `n`-th call (1-based) of `op`, writing `line` and a line feed to `fd` first.
  StoppingFileLayer(Op op, int n, int fd, std::string line) : op_(op), n_(n), fd_(fd), line_(std::move(line)) {}

  int Open(const char* p, int f, mode_t m) override { return At(Op::Open), FileLayer::Open(p, f, m); }
  ssize_t Write(int fd, const void* b, size_t c) override { return At(Op::Write), FileLayer::Write(fd, b, c); }
  int Sync(int fd) override { return At(Op::Sync), FileLayer::Sync(fd); }
  int Rename(const char* from, const char* to) override { return At(Op::Rename), FileLayer::Rename(from, to); }

  // Says `line` on `fd` and waits to be killed.
  static void StopHere(int fd, const std::string& line) {
    const std::string text = line + "\n";
    (void)!write(fd, text.data(), text.size());
    for (;;) pause();
  }

 private:
  void At(Op op) {
    if (op == op_ && ++calls_ == n_) StopHere(fd_, line_);
  }

  Op op_;
  int n_;
  int fd_;
  std::string line_;
  int calls_ = 0;
};

}  // namespace zarvet::test
