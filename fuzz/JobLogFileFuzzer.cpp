// A record file of the job-log database read back after damage of any kind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CJobLogFileReader.h"
#include "JobLogDBInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id keeps parallel fuzz processes off each other's file; each input overwrites the
  // last.
  static const std::string path = "/tmp/zarvet-fuzz-" + std::to_string(getpid()) + ".jld";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  CJobLogFileReader reader(path);
  if (!reader.Open()) return 0;
  // ReadBody is given no size, so the buffer has to hold the largest record.
  std::vector<unsigned char> body(JOBLOGDB_MAX_RECORD_SIZE);
  tagJOBLOG_DATA_HEADER_t header;
  int records = 0;
  // The header comes before its body, and the counter stops the loop after 100000 bodies.
  while (reader.NextHeader(&header) && records++ < 100000) {
    if (!reader.ReadBody(body.data())) break;
  }
  return 0;
}
