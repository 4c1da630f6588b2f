// Writes many lines in one opening of the file.
#pragma once

#include "CLogWriter.h"

class CBulkWriter : public CLogWriter {
 public:
  bool start();
  // True when the file was closed cleanly (every buffered line written).
  bool end();
  int write(const char* text) override;
};
