/*
 * Saves a block of bytes at a path where nothing exists yet and turns each failure into a library
 * result code. The arguments, the path and its parent folder are checked before the open, so those
 * refusals leave the disk untouched. After the open, a failed write or close ends with the new
 * file unlinked.
 */
#include "CResponseWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "admbase.h"
#include "comlog.h"
#include "pipico.h"

namespace {

unsigned JudgeWriteError(int error) {
  switch (error) {
    case ENOMEM:
      return pipico::RIZA_NO_MEMORY;
    case EACCES:
    case EPERM:
      return pipico::RIZA_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return pipico::RIZA_DISK_FULL;
    default:
      COMLOG('e', static_cast<unsigned>(error), "unexpected error in CResponseWriter::write.");
      return pipico::RIZA_FAILURE;
  }
}

}  // namespace

CResponseWriter::~CResponseWriter() { std::free(m_text); }

unsigned CResponseWriter::write(const char* path, const unsigned char* data, unsigned long size) const {
  if (!path) {
    COMLOG('e', pipico::RIZA_INVALID_ARGUMENT, "path is null in CResponseWriter::write.");
    return pipico::RIZA_INVALID_ARGUMENT;
  }
  if (!data) {
    COMLOG('e', pipico::RIZA_INVALID_ARGUMENT, "data is null in CResponseWriter::write.");
    return pipico::RIZA_INVALID_ARGUMENT;
  }
  struct stat st;
  // lstat looks at a link itself, so even a link whose target is gone counts as existing.
  if (lstat(path, &st) == 0) return pipico::RIZA_EXISTS;
  // The folder is cut out of a private copy, because path is still needed whole for the open and
  // the unlink.
  char* folder = strdup(path);
  if (!folder) {
    COMLOG('e', pipico::RIZA_NO_MEMORY, "memory shortage in CResponseWriter::write.");
    return pipico::RIZA_NO_MEMORY;
  }
  if (!admbase::extractDirectory(folder)) {
    COMLOG('e', pipico::RIZA_FAILURE, "admbase::extractDirectory(%s) failed.", path);
    std::free(folder);
    return pipico::RIZA_FAILURE;
  }
  bool folderExists = admbase::directoryExists(folder);
  std::free(folder);
  if (!folderExists) return pipico::RIZA_NO_FOLDER;

  // O_EXCL with O_NOFOLLOW: a file or link that appeared since the check is never written through.
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return pipico::RIZA_EXISTS;
    COMLOG('e', static_cast<unsigned>(errno), "fopen error in CResponseWriter::write.");
    return pipico::RIZA_FAILURE;
  }
  unsigned result = pipico::RIZA_OK;
  unsigned long done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so ENOSPC stands in and the caller gets RIZA_DISK_FULL.
      int error = n < 0 ? errno : ENOSPC;
      COMLOG('e', static_cast<unsigned>(error), "fwrite error in CResponseWriter::write.");
      result = JudgeWriteError(error);
      break;
    }
    done += static_cast<unsigned long>(n);
  }
  // close can be the first call to report a delayed write error. An earlier write error is kept in
  // preference to it.
  if (close(fd) != 0 && result == pipico::RIZA_OK) {
    int error = errno;
    COMLOG('e', static_cast<unsigned>(error), "fclose error in CResponseWriter::write.");
    result = JudgeWriteError(error);
  }
  // Only the file this call created is removed.
  if (result != pipico::RIZA_OK) unlink(path);
  return result;
}
