// The summary of a job-log record file, read back from the user's caches after damage of any
// kind: it is used only when it names the record file exactly as it is.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CJobLogFileSummary.h"

namespace {

bool WriteBytes(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // In the run folder: the caches and one record file whose summary the input stands for.
  static const std::string base = [] {
    char here[4096];
    return std::string(getcwd(here, sizeof here) ? here : "/tmp") + "/fuzz-summary-" + std::to_string(getpid());
  }();
  static const std::string record = [] {
    // The caches folder must be absolute to count.
    setenv("XDG_CACHE_HOME", (base + "-cache").c_str(), 1);
    const std::string path = base + ".jld";
    WriteBytes(path, "", 0);
    return path;
  }();
  CJobLogFileSummary::Write(record, {});
  const std::string entry = CJobLogFileSummary::EntryPath(record);
  if (entry.empty() || !WriteBytes(entry, data, size)) return 0;
  FileIdentity now;
  CJobLogFileSummary::Entry read;
  if (GetFileIdentity(record.c_str(), &now)) CJobLogFileSummary::Read(record, now, &read);
  return 0;
}
