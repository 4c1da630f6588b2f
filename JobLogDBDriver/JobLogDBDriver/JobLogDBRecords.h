// Records the driver's own classes pass among themselves.
#pragma once

#include <cstdint>

// Record bytes; whoever the Part handing it out names frees `data`.
struct tagJOBLOG_DATA_t {
  int32_t size;
  unsigned char* data;
};

// start <= t <= end, Unix seconds.
struct tagFILTER_TERM_t {
  int64_t start;
  int64_t end;
};
