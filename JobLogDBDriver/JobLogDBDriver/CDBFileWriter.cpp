#include "CDBFileWriter.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "CDBFile.h"
#include "FileLayer.h"
#include "MacUtility.h"

namespace {
thread_local int t_deferring = 0;
thread_local std::vector<std::string> t_deferred;
thread_local bool t_renamed = false;
}  // namespace

CDBFileWriter::DeferSyncs::DeferSyncs() {
  if (t_deferring++ == 0) {
    t_deferred.clear();
    t_renamed = false;
  }
}

bool CDBFileWriter::DeferSyncs::Renamed() const { return t_renamed; }

CDBFileWriter::DeferSyncs::~DeferSyncs() {
  if (--t_deferring == 0) t_deferred.clear();
}

bool CDBFileWriter::DeferSyncs::SyncAll() {
  bool ok = true;
  int error = 0;
  for (const auto& path : t_deferred) {
    const int fd = zfile::Files().Open(path.c_str(), O_RDONLY, 0);
    if (fd < 0 || zfile::Files().DataSync(fd) != 0) {
      ok = false;
      error = errno;
    }
    if (fd >= 0) zfile::Files().Close(fd);
  }
  t_deferred.clear();
  errno = error;
  return ok;
}

bool CDBFileWriter::DeferSync(const std::string& path) {
  if (t_deferring == 0) return false;
  t_deferred.push_back(path);
  return true;
}

CDBFileWriter::CDBFileWriter(std::string path) : m_path(std::move(path)) {}

CDBFileWriter::~CDBFileWriter() { Abandon(); }

void CDBFileWriter::Abandon() {
  if (m_fd >= 0) zfile::Files().Close(m_fd);
  if (!m_temp.empty()) zfile::Files().Remove(m_temp.c_str());
  m_fd = -1;
  m_temp.clear();
}

bool CDBFileWriter::Open() {
  Abandon();
  m_failed = false;
  m_used = 0;
  m_temp = m_path + ".tmp-" + NewUuidText();
  m_fd = zfile::Files().Open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, CDBFile::kFileMode);
  if (m_fd < 0) {
    m_temp.clear();
    m_failed = true;
    m_error = errno;
    return false;
  }
  return true;
}

bool CDBFileWriter::Flush() {
  if (m_failed || m_fd < 0) {
    errno = m_fd < 0 && !m_failed ? EBADF : m_error;
    return false;
  }
  if (m_used > 0 && !zfile::WriteAll(m_fd, m_buffer.get(), m_used)) {
    m_failed = true;
    m_error = errno;
    return false;
  }
  m_used = 0;
  return true;
}

bool CDBFileWriter::Write(const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    if (m_used == kBufferSize && !Flush()) return false;
    size_t n = std::min(size, kBufferSize - m_used);
    std::memcpy(m_buffer.get() + m_used, p, n);
    m_used += n;
    p += n;
    size -= n;
  }
  if (m_failed || m_fd < 0) {
    errno = m_fd < 0 && !m_failed ? EBADF : m_error;
    return false;
  }
  return true;
}

bool CDBFileWriter::Finish() {
  if (!Flush()) {
    int saved = errno;
    Abandon();
    errno = saved;
    return false;
  }
  const bool deferred = t_deferring > 0;
  bool ok = deferred || zfile::Files().DataSync(m_fd) == 0;
  int saved = errno;
  if (zfile::Files().Close(m_fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  m_fd = -1;
  if (ok && zfile::Files().Rename(m_temp.c_str(), m_path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    Abandon();
    m_failed = true;
    m_error = saved;
    errno = saved;
    return false;
  }
  m_temp.clear();
  if (deferred) {
    DeferSync(m_path);
    t_renamed = true;
  }
  else
    zfile::SyncFolder(CDBFile::FolderOf(m_path));
  return true;
}
