// Every bench runs in a private home: HOME, the XDG folders and TMPDIR point into one new folder
// below the temporary folder, which is removed when the bench ends (BENCH_KEEP keeps it). Caches
// the suite keeps beside the user's (the database's file summaries, net-snmp's files) stay in it.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace benchhome {

// The variables that place a user's files, all pointed at the private home.
inline constexpr const char* kHomeVariables[] = {"HOME",           "XDG_DATA_HOME",   "XDG_CONFIG_HOME",
                                                 "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};

class PrivateHome {
 public:
  // `name` ends in XXXXXX.
  explicit PrivateHome(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / name).string();
    if (!mkdtemp(pattern.data())) return;
    m_root = pattern;
    for (const char* variable : kHomeVariables) setenv(variable, m_root.c_str(), 1);
  }
  ~PrivateHome() {
    std::error_code ec;
    if (!m_root.empty() && !std::getenv("BENCH_KEEP")) std::filesystem::remove_all(m_root, ec);
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;
  bool Made() const { return !m_root.empty(); }
  const std::string& Root() const { return m_root; }

 private:
  std::string m_root;
};

inline int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchhome

// BENCHMARK_MAIN in a private home named after `name` (ending in XXXXXX).
#define ZARVET_BENCH_MAIN_IN_PRIVATE_HOME(name)           \
  int main(int argc, char** argv) {                        \
    benchhome::PrivateHome home(name);                     \
    return home.Made() ? benchhome::RunBenchmarks(argc, argv) : 1; \
  }
