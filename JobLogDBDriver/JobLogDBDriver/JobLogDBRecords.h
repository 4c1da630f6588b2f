// Records the driver's own classes pass among themselves.
#pragma once

#include <cstdint>

// Record bytes; the function that hands the record out names the one that frees `data`.
struct tagJOBLOG_DATA_t {
  int32_t size;
  unsigned char* data;
};

// start <= t <= end, Unix seconds.
struct tagFILTER_TERM_t {
  int64_t start;
  int64_t end;
};
