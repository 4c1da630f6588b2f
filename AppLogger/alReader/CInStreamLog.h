// The log file read as bytes, whatever the mode text names.
#pragma once

#include "InputStream.h"

class CInStreamLog : public InputStream {
 public:
  explicit CInStreamLog(const char* name) { setName(name); }

  // Opens the file and skips a leading FE FF mark.
  int open() override;
  const char* getOpenMode() const override { return "rb, ccs=UNICODE"; }
};
