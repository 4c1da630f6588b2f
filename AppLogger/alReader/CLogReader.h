#pragma once

#include <memory>

#include "CInStreamLog.h"

class CLogReader {
 public:
  virtual ~CLogReader() { end(); }
  // True with a line (a malloc'd copy: free it with free) and status 1; false with status 0 at
  // the end of the file, -1 on an error.
  virtual bool readLine(char** text, int* status);
  virtual bool start(const char* path);
  virtual void end();

 private:
  std::unique_ptr<CInStreamLog> m_stream;
};
