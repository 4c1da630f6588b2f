/*
 * Serves reads, skips and seeks from one 64 KB buffer that Fill reloads once it is used up. The
 * unread bytes lie between m_begin and m_end, and m_position is the file offset of m_begin; SeekTo
 * relies on that relation.
 */
#include "CDBFileReader.h"

#include <cerrno>
#include <cstring>

#include "FileLayer.h"

CDBFileReader::~CDBFileReader() { Close(); }

bool CDBFileReader::Open(const std::string& path) {
  Close();
  m_fd = zfile::Files().Open(path.c_str(), O_RDONLY, 0);
  return m_fd >= 0;
}

void CDBFileReader::Close() {
  if (m_fd >= 0) zfile::Files().Close(m_fd);
  m_fd = -1;
  m_position = 0;
  m_failed = false;
  m_begin = m_end = 0;
}

bool CDBFileReader::Fill() {
  if (m_fd < 0 || m_failed) return false;
  for (;;) {
    ssize_t n = zfile::Files().Read(m_fd, m_buffer.get(), kBufferSize);
    if (n < 0 && errno == EINTR) continue;
    // A zero count is the end of the file and no failure. Once set, m_failed stops further fills
    // until Close clears it.
    if (n < 0) m_failed = true;
    if (n <= 0) return false;
    m_begin = 0;
    m_end = static_cast<size_t>(n);
    return true;
  }
}

size_t CDBFileReader::Read(void* out, size_t size) {
  auto* p = static_cast<char*>(out);
  size_t done = 0;
  while (done < size) {
    if (m_begin == m_end && !Fill()) break;
    size_t n = std::min(size - done, m_end - m_begin);
    std::memcpy(p + done, m_buffer.get() + m_begin, n);
    m_begin += n;
    done += n;
  }
  m_position += done;
  return done;
}

bool CDBFileReader::SeekTo(uint64_t offset) {
  if (m_fd < 0) return false;
  // Within the buffer no system call is needed.
  const uint64_t bufferStart = m_position - m_begin;
  // After 100 bytes of a full first buffer, bufferStart is 0 and offsets 0 to 65536 just move
  // m_begin. Offset 65536 leaves nothing unread, so the next Read refills.
  if (offset >= bufferStart && offset <= bufferStart + m_end) {
    m_begin = static_cast<size_t>(offset - bufferStart);
    m_position = offset;
    return true;
  }
  if (zfile::Files().Seek(m_fd, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
  m_begin = m_end = 0;
  m_position = offset;
  return true;
}

bool CDBFileReader::Skip(uint64_t size) {
  while (size > 0) {
    // The bytes are read rather than seeked over, because a seek past the end succeeds and would
    // hide a short file.
    if (m_begin == m_end && !Fill()) return false;
    size_t n = static_cast<size_t>(std::min<uint64_t>(size, m_end - m_begin));
    m_begin += n;
    m_position += n;
    size -= n;
  }
  return true;
}
