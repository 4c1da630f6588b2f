/*
 * Owns the file name and the open FILE of a stream. open retries openOnce, which a subclass may
 * replace, and sorts the failure into a result code only after the last attempt.
 */
#include "FileStream.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "MacUtility.h"

namespace {
constexpr int kOpenAttempts = 4;
constexpr unsigned kRetryWaitMs = 5;
}  // namespace

FileStream::~FileStream() {
  // In a destructor this runs FileStream's own close, so a subclass with a different one, such as
  // ConsoleOutputStream, must call it in its own destructor.
  close();
  std::free(m_name);
}

FILE* FileStream::openOnce() {
  FILE* file = nullptr;
  errno_t rc = u_fopen(&file, m_name, getOpenMode());
  if (rc != 0) errno = rc;
  return rc == 0 ? file : nullptr;
}

int FileStream::open() {
  if (!m_name) return 8;
  close();
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (attempt > 0) Sleep(kRetryWaitMs);
    m_file = openOnce();
    if (m_file) return 0;
  }
  if (access(m_name, F_OK) != 0) return 4;
  if (access(m_name, getExpectedAccessMode()) != 0) return 3;
  return 2;
}

int FileStream::close() {
  if (!m_file) return 0;
  int rc = std::fclose(m_file);
  m_file = nullptr;
  return rc == 0 ? 0 : 2;
}

int FileStream::setName(const char* name) {
  // The old copy is freed first, so name must not be the pointer getName returned.
  std::free(m_name);
  m_name = nullptr;
  if (!name) return 0;
  size_t length = std::strlen(name);
  m_name = static_cast<char*>(std::malloc(length + 1));
  if (!m_name) return 1;
  if (strcpy_s(m_name, length + 1, name) != 0) {
    std::free(m_name);
    m_name = nullptr;
    return 8;
  }
  return 0;
}
