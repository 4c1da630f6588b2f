#pragma once

#include <string>

#include "FileStream.h"

// One line read: the text with its line break, and 0 line read, 1 end of file, 2 read error.
struct line_t {
  std::string text;
  int status = 0;
};

class InputStream : public FileStream {
 public:
  // Reads one whole line of any length. 0 (a line, or end of file: status 1); 2 read error;
  // 5 no open file; 8 no line given; 1 out of memory.
  virtual int readLine(line_t* line);
  virtual size_t getReadBufferSize() const { return 512; }

  const char* getOpenMode() const override { return "r"; }
  int getExpectedAccessMode() const override { return 4; }
};
