/*
 * Reads and writes whole files in one call each. A reader that does not know the size calls first
 * with a null buffer, then again with a buffer of the size it got.
 */
#include "CFileIO.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "FileLayer.h"

namespace {

// Closes the descriptor on each return path of the reader.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) zfile::Files().Close(fd);
  }
};

}  // namespace

bool CFileIO::ReadBinaryData(const char* path, unsigned char* buffer, unsigned int* size) {
  if (!path || !size) return false;
  Descriptor file{zfile::Files().Open(path, O_RDONLY | O_CLOEXEC, 0)};
  if (file.fd < 0) return false;
  struct stat info{};
  if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const uint64_t length = static_cast<uint64_t>(info.st_size);
  if (length > UINT32_MAX) return false;
  if (!buffer) {
    *size = static_cast<unsigned int>(length);
    return true;
  }
  if (length > *size) return false;
  size_t done = 0;
  // Runs to *size, not to the file's length: a 10-byte file with *size 12 ends in a read of 0 and
  // fails.
  while (done < *size) {
    ssize_t n = zfile::Files().Read(file.fd, buffer + done, *size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool CFileIO::WriteBinaryData(const char* path, const unsigned char* data, unsigned long size) {
  if (!path || !data) return false;
  int fd = zfile::Files().Open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = zfile::WriteAll(fd, data, size);
  // A delayed write error can surface at close, so that result counts too.
  if (zfile::Files().Close(fd) != 0) written = false;
  if (!written) zfile::Files().Remove(path);
  return written;
}
