#include "CLogWriter.h"

#include <new>

bool CLogWriter::Init(const char* path, bool createNew, mode_t mode) {
  setStream(nullptr);
  m_log.reset();
  if (!path) return false;
  m_log.reset(new (std::nothrow) COutStreamLog(path, createNew, mode));
  if (!m_log || !m_log->getName()) {
    m_log.reset();
    return false;
  }
  setStream(m_log.get());
  return true;
}

int CLogWriter::write(const char* text) {
  if (!m_log) return 5;
  if (m_log->open() != 0) return 1;
  int rc = Writer::write(text);
  // A buffered write only reaches the file at the close, so a failed close loses the record.
  int closed = m_log->close();
  return rc != 0 ? rc : closed;
}
