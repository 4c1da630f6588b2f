#pragma once

#include <sys/types.h>

#include <memory>

#include "COutStreamLog.h"
#include "Writer.h"

class CLogWriter : public Writer {
 public:
  // Replaces the stream with one for `path`; false for a null path or when it cannot be made.
  // `createNew` as for COutStreamLog.
  bool Init(const char* path, bool createNew = false, mode_t mode = 0600);
  // Opens, writes and closes: 0 when the text reached the file, 1 when the open failed, else the
  // failure of the write or of the close (which flushes).
  int write(const char* text) override;

 protected:
  std::unique_ptr<COutStreamLog> m_log;
};
