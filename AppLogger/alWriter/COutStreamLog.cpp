/*
 * Opens by descriptor, so the creation mode and O_EXCL apply, then wraps it as a stream. O_APPEND
 * puts each write at the current end of the file.
 */
#include "COutStreamLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

COutStreamLog::COutStreamLog(const char* name, bool createNew, mode_t mode)
    : m_createNew(createNew), m_mode(mode) {
  setName(name);
}

FILE* COutStreamLog::openOnce() {
  if (!m_name) return nullptr;
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (m_createNew ? O_EXCL : 0);
  int fd = ::open(m_name, flags, m_mode);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "ab");
  if (!file) {
    // close can overwrite the errno that fdopen set.
    int saved = errno;
    ::close(fd);
    errno = saved;
  }
  return file;
}
