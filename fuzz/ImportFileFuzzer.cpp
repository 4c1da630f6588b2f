// A job-log export file given to the import comes from anywhere the user picked it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CDBControl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/zarvet-fuzz-import-" + std::to_string(getpid());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::vector<std::unique_ptr<tagIMPORT_JOBLOG_t>> jobLogs;
  std::vector<std::unique_ptr<tagIMPORT_FIELDSET_t>> fieldSets;
  CDBControl::Import(path, nullptr, &jobLogs, &fieldSets);
  return 0;
}
