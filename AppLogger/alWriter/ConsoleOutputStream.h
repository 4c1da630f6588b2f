// Standard error (console type 1) or standard output (any other type).
#pragma once

#include "OutputStream.h"

class ConsoleOutputStream : public OutputStream {
 public:
  explicit ConsoleOutputStream(int consoleType) : m_consoleType(consoleType) {}
  ~ConsoleOutputStream() override;

  int open() override;
  int close() override;

 private:
  int m_consoleType;
};
