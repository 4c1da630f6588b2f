// The log file, opened for appending bytes as given (no code-set conversion, whatever the mode
// text says) and created when missing.
#pragma once

#include <sys/types.h>

#include "OutputStream.h"

class COutStreamLog : public OutputStream {
 public:
  // A missing file is created with `mode`: logs name printers, owners and paths, so by default
  // only the user reads them. With `createNew` the file must not exist yet or the open fails,
  // so a work file never takes over an entry someone else made.
  explicit COutStreamLog(const char* name, bool createNew = false, mode_t mode = 0600);

  const char* getOpenMode() const override { return "ab, ccs=UTF-16LE"; }

 protected:
  FILE* openOnce() override;

 private:
  bool m_createNew;
  mode_t m_mode;
};
