/*
 * Writes text through stdio and maps errno to result codes; a full disk may only show at the
 * close.
 */
#include "OutputStream.h"

#include <cerrno>

int OutputStream::write(const char* text) {
  if (!text) return 0;
  if (!m_file) return 5;
  if (std::fputs(text, m_file) >= 0) return 0;
  if (errno == EILSEQ) return 6;
  if (errno == ENOSPC) return 7;
  return 2;
}

int OutputStream::writeLine(const char* text) {
  int rc = write(text);
  return rc == 0 ? write("\n") : rc;
}
