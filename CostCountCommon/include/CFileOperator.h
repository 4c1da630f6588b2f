// File opens and reads under a time limit, run through a CTimedExecuter.
#pragma once

#include <cstddef>

#include "CTimedExecuter.h"

class CFileOperator {
 public:
  CFileOperator() = delete;

  // Descriptor or -1. *error: the platform error of the open, 0 on success, -1 when it never ran
  // or did not finish; *executeResult: what Execute gave. Either out pointer may be null.
  static int Open(const char* path, int flags, int* error, CTimedExecuter* executer, unsigned timeoutMs,
                  unsigned* executeResult);
  // Bytes read or -1, with the same out values.
  static long Read(int descriptor, void* buffer, size_t size, int* error, CTimedExecuter* executer,
                   unsigned timeoutMs, unsigned* executeResult);
};
