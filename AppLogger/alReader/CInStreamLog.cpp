/*
 * Probes two bytes after opening; rewinding gives them back to the reader and clears end-of-file
 * on a shorter file.
 */
#include "CInStreamLog.h"

int CInStreamLog::open() {
  int rc = InputStream::open();
  if (rc != 0) return rc;
  unsigned char mark[2];
  if (std::fread(mark, 1, 2, m_file) != 2 || mark[0] != 0xFE || mark[1] != 0xFF) {
    std::rewind(m_file);
  }
  return 0;
}
