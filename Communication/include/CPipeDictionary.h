#pragma once

#include "PipeResult.h"

class CPipeDictionary {
 public:
  CPipeDictionary() = delete;
  // Every platform error becomes the "any other failure" result.
  static PIPE_RESULT ConvertToPipeResult(int) { return PIPE_RESULT_OTHER; }
};
