#include "ConsoleOutputStream.h"

ConsoleOutputStream::~ConsoleOutputStream() { close(); }

int ConsoleOutputStream::open() {
  m_file = m_consoleType == 1 ? stderr : stdout;
  return 0;
}

int ConsoleOutputStream::close() {
  // The standard streams are not ours to close.
  if (m_file) std::fflush(m_file);
  m_file = nullptr;
  return 0;
}
