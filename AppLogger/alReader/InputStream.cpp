/*
 * Builds a line of any length from fixed-size fgets pieces; with a 512-byte buffer, a 1001-byte
 * line arrives as 511 and 490.
 */
#include "InputStream.h"

#include <cstring>
#include <new>
#include <vector>

int InputStream::readLine(line_t* line) {
  if (!line) return 8;
  if (!m_file) return 5;
  line->text.clear();
  line->status = 0;
  try {
    std::vector<char> piece(getReadBufferSize());
    while (std::fgets(piece.data(), static_cast<int>(piece.size()), m_file)) {
      size_t n = std::strlen(piece.data());
      line->text.append(piece.data(), n);
      if (n > 0 && piece[n - 1] == '\n') return 0;
    }
  } catch (const std::bad_alloc&) {
    return 1;
  }
  if (std::ferror(m_file)) {
    line->status = 2;
    return 2;
  }
  // A last line without a line break still counts as a line; only empty text means the end.
  if (line->text.empty()) line->status = 1;
  return 0;
}
