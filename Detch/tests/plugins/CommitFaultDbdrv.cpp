// The real database driver (its own exported functions, built into this module) whose file layer
// fails one commit of the helper's run, chosen through the environment:
//   ZARVET_TESTDB_FAIL_COMMIT=K     the K-th commit of the process fails
//   ZARVET_TESTDB_FAIL_AT=flag      ... when it creates its flag file (nothing is written yet)
//   ZARVET_TESTDB_FAIL_AT=append    ... at its first write to a record file (rolled back)
//   ZARVET_TESTDB_RESUME, ZARVET_TESTDB_RESUME_COPY: when the fault fires, the resume file as it
//                                   is at that moment is copied to the second path.
// The helper loads the driver afresh for every batch, so the commit count lives in the environment.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FileLayer.h"

namespace {

// The flag file, created under its own name.
constexpr const char* kFlagPrefix = "flgbkfile.tmp";

long Setting(const char* name) {
  const char* text = std::getenv(name);
  return text ? std::strtol(text, nullptr, 10) : 0;
}

bool EndsWith(const std::string& s, const char* end) {
  const size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

class CommitFaultLayer : public zfile::FileLayer {
 public:
  int Open(const char* path, int flags, mode_t mode) override {
    const std::string name = std::filesystem::path(path).filename().string();
    if ((flags & O_CREAT) && name.rfind(kFlagPrefix, 0) == 0) {
      const long commit = Setting("ZARVET_TESTDB_COMMITS") + 1;
      setenv("ZARVET_TESTDB_COMMITS", std::to_string(commit).c_str(), 1);
      if (commit == Setting("ZARVET_TESTDB_FAIL_COMMIT")) {
        KeepResumeFile();
        const char* at = std::getenv("ZARVET_TESTDB_FAIL_AT");
        if (at && std::strcmp(at, "append") == 0) {
          m_armed = true;
        } else {
          errno = EIO;
          return -1;
        }
      }
    }
    const int fd = FileLayer::Open(path, flags, mode);
    if (m_armed && fd >= 0 && EndsWith(name, ".jld")) m_recordFd = fd;
    return fd;
  }
  ssize_t Write(int fd, const void* buffer, size_t count) override {
    if (m_armed && fd == m_recordFd) {
      m_armed = false;
      m_recordFd = -1;
      errno = ENOSPC;
      return -1;
    }
    return FileLayer::Write(fd, buffer, count);
  }
  int Close(int fd) override {
    if (fd == m_recordFd) m_recordFd = -1;
    return FileLayer::Close(fd);
  }

 private:
  static void KeepResumeFile() {
    const char* from = std::getenv("ZARVET_TESTDB_RESUME");
    const char* to = std::getenv("ZARVET_TESTDB_RESUME_COPY");
    if (!from || !to) return;
    std::error_code error;
    std::filesystem::remove(to, error);
    std::filesystem::copy_file(from, to, error);
  }

  bool m_armed = false;
  int m_recordFd = -1;
};

CommitFaultLayer g_layer;

__attribute__((constructor)) void InstallLayer() { zfile::SetFileLayerForTesting(&g_layer); }
__attribute__((destructor)) void RemoveLayer() { zfile::SetFileLayerForTesting(nullptr); }

}  // namespace
