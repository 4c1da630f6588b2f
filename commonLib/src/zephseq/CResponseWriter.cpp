#include "CResponseWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "admbase.h"
#include "comlog.h"

namespace {

unsigned JudgeWriteError(int error) {
  switch (error) {
    case ENOMEM:
      return WRITER_NO_MEMORY;
    case EACCES:
    case EPERM:
      return WRITER_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return WRITER_DISK_FULL;
    default:
      COMLOG('e', static_cast<unsigned>(error), "unexpected error in CResponseWriter::write.");
      return WRITER_FAILURE;
  }
}

}  // namespace

CResponseWriter::~CResponseWriter() { std::free(m_text); }

unsigned CResponseWriter::write(const char* path, const unsigned char* data, unsigned long size) const {
  if (!path) {
    COMLOG('e', WRITER_INVALID_ARGUMENT, "path is null in CResponseWriter::write.");
    return WRITER_INVALID_ARGUMENT;
  }
  if (!data) {
    COMLOG('e', WRITER_INVALID_ARGUMENT, "data is null in CResponseWriter::write.");
    return WRITER_INVALID_ARGUMENT;
  }
  struct stat st;
  if (lstat(path, &st) == 0) return WRITER_EXISTS;
  char* folder = strdup(path);
  if (!folder) {
    COMLOG('e', WRITER_NO_MEMORY, "memory shortage in CResponseWriter::write.");
    return WRITER_NO_MEMORY;
  }
  if (!admbase::extractDirectory(folder)) {
    COMLOG('e', WRITER_FAILURE, "admbase::extractDirectory(%s) failed.", path);
    std::free(folder);
    return WRITER_FAILURE;
  }
  bool folderExists = admbase::directoryExists(folder);
  std::free(folder);
  if (!folderExists) return WRITER_NO_FOLDER;

  // O_EXCL with O_NOFOLLOW: a file or link that appeared since the check is never written through.
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return WRITER_EXISTS;
    COMLOG('e', static_cast<unsigned>(errno), "fopen error in CResponseWriter::write.");
    return WRITER_FAILURE;
  }
  unsigned result = WRITER_OK;
  unsigned long done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int error = n < 0 ? errno : ENOSPC;
      COMLOG('e', static_cast<unsigned>(error), "fwrite error in CResponseWriter::write.");
      result = JudgeWriteError(error);
      break;
    }
    done += static_cast<unsigned long>(n);
  }
  if (close(fd) != 0 && result == WRITER_OK) {
    int error = errno;
    COMLOG('e', static_cast<unsigned>(error), "fclose error in CResponseWriter::write.");
    result = JudgeWriteError(error);
  }
  // Only the file this call created is removed.
  if (result != WRITER_OK) unlink(path);
  return result;
}
