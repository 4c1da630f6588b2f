/*
 * Hands out a log line by line: start opens the stream, readLine copies each line into malloc
 * memory, and end closes it.
 */
#include "CLogReader.h"

#include <cstdlib>
#include <cstring>
#include <new>

bool CLogReader::start(const char* path) {
  end();
  if (!path) return false;
  m_stream.reset(new (std::nothrow) CInStreamLog(path));
  if (!m_stream || m_stream->open() != 0) {
    m_stream.reset();
    return false;
  }
  return true;
}

void CLogReader::end() {
  if (m_stream) m_stream->close();
  m_stream.reset();
}

bool CLogReader::readLine(char** text, int* status) {
  int ignored;
  if (!status) status = &ignored;
  *status = -1;
  if (!text || !m_stream) return false;
  *text = nullptr;
  line_t line;
  // Status stays -1 on this return, which tells a failure from the end of the file.
  if (m_stream->readLine(&line) != 0) return false;
  if (line.status == 1) {
    *status = 0;
    return false;
  }
  *text = static_cast<char*>(std::malloc(line.text.size() + 1));
  if (!*text) return false;
  std::memcpy(*text, line.text.c_str(), line.text.size() + 1);
  *status = 1;
  return true;
}
