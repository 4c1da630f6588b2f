#pragma once

#include "FileStream.h"

class OutputStream : public FileStream {
 public:
  // 0 (also for null text); 5 no open file; 6 invalid byte sequence; 7 no space left; 2 otherwise.
  virtual int write(const char* text);
  // The text, then "\n" when the text was written.
  virtual int writeLine(const char* text);

  const char* getOpenMode() const override { return "w"; }
  int getExpectedAccessMode() const override { return 2; }
};
