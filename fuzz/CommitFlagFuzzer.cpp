// The commit flag file of the job-log database, as a repair after a crash reads it: any bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CDBCommitFlag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = "fuzz-flag-" + std::to_string(getpid());  // in the run folder
  static const bool made = mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
  if (!made) return 0;
  FILE* f = std::fopen(CDBCommitFlag::Path(folder).c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  CDBCommitFlag::Entries entries;
  CDBCommitFlag::Read(folder, &entries);
  for (const auto& name : entries.created)
    if (name.find('/') != std::string::npos) __builtin_trap();
  for (const auto& [name, bytes] : entries.undo)
    if (name.find('/') != std::string::npos || bytes.size() > size) __builtin_trap();
  return 0;
}
