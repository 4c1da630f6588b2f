/*
 * Decides for each commit whether a store file is written and by which route. PreCommit compares
 * the new bytes with m_onDisk and prepares either a write in place, with the old bytes in m_old
 * and the descriptor in m_fd, or a replacement by a new file. Commit follows that choice, and
 * PostCommit adopts the new bytes as m_onDisk or undoes the write.
 */
#include "CDBStoredForm.h"

#include <sys/stat.h>

#include <cerrno>

#include "CCMLibLogger.h"
#include "CDBFile.h"
#include "CDBFileWriter.h"
#include "FileLayer.h"
#include "JobLogDBInterface.h"

// Only ENOENT means an empty store; another error, such as EACCES, gives Unreadable, which makes
// PreCommit refuse to write.
CDBStoredForm::ReadState CDBStoredForm::OpenFailure(int error) {
  return error == ENOENT ? ReadState::Missing : ReadState::Unreadable;
}

void CDBStoredForm::SetRead(ReadState state, std::string form) {
  m_unreadable = state == ReadState::Unreadable;
  m_damaged = state == ReadState::Partial;
  if (state == ReadState::Whole || state == ReadState::Partial)
    m_onDisk = std::move(form);
  else
    m_onDisk.reset();
}

CDBStoredForm::~CDBStoredForm() { CloseFile(); }

void CDBStoredForm::CloseFile() {
  if (m_fd >= 0) zfile::Files().Close(m_fd);
  m_fd = -1;
}

int CDBStoredForm::PreCommit(const std::string& path, std::string bytes, const char* copyFailedMessage) {
  m_pending = m_inPlace = m_creates = m_backedUp = false;
  m_old.clear();
  CloseFile();
  if (m_unreadable) {
    CMLOG('e', JOBLOGDB_ERR_COMMIT, "[%s] could not be read; it is not written over.", path.c_str());
    return -1;
  }
  // The existence check has a file that vanished since the read written again even when its
  // content is unchanged.
  if (m_onDisk && *m_onDisk == bytes && CDBFile::Exists(path)) return 0;
  const int fd = zfile::Files().Open(path.c_str(), O_RDWR, 0);
  struct stat st;
  if (fd < 0 && errno == ENOENT) {
    // Without a file, a backup left from an earlier run is stale: a failed commit must not put it
    // back.
    if (!CDBFile::Remove(CDBFile::BackupPath(path))) return -1;
    m_creates = true;
  } else if (fd < 0 || ::fstat(fd, &st) != 0) {
    // errno is saved first because Close may change it.
    const int error = errno;
    if (fd >= 0) zfile::Files().Close(fd);
    CMLOG('e', error, "%s errno[%d]", copyFailedMessage, error);
    return -1;
  } else {
    m_fd = fd;
    if (m_damaged) {
      if (!CDBFile::KeepDamagedAside(path)) {
        CloseFile();
        return -1;
      }
      m_damaged = false;
    }
    // The limit is inclusive: 262144 bytes are written in place, 262145 take the backup route.
    if (static_cast<uint64_t>(st.st_size) <= kInPlaceLimit) {
      if (!CDBFile::ReadRest(m_fd, static_cast<size_t>(st.st_size), &m_old)) {
        const int error = errno;
        CloseFile();
        CMLOG('e', error, "%s errno[%d]", copyFailedMessage, error);
        return -1;
      }
      m_inPlace = true;
    } else {
      CloseFile();
      if (!CDBFile::BackUp(path, copyFailedMessage)) return -1;
      m_backedUp = true;
    }
  }
  m_bytes = std::move(bytes);
  m_pending = true;
  return 0;
}

void CDBStoredForm::GetUndo(const std::string& name, std::vector<std::pair<std::string, std::string>>* undo) const {
  if (m_pending && m_inPlace) undo->emplace_back(name, m_old);
}

int CDBStoredForm::Commit(const std::string& path) {
  if (!m_pending) return 0;
  if (m_inPlace) {
    // The descriptor stands after the old bytes, read whole before the flag was written.
    const int fd = m_fd;
    // Cleared so that CloseFile in PostCommit does not touch the descriptor handed to
    // WriteInPlace, whose number may be in use for another file by then.
    m_fd = -1;
    return CDBFile::WriteInPlace(fd, m_bytes, m_old.size()) ? 0 : -1;
  }
  CDBFileWriter writer(path);
  return writer.Open() && writer.Write(m_bytes.data(), m_bytes.size()) && writer.Finish() ? 0 : -1;
}

int CDBStoredForm::PostCommit(const std::string& path, bool ok) {
  CloseFile();
  if (!m_pending) return 0;
  m_pending = false;
  // After a failed commit m_onDisk keeps the old form, so the next PreCommit sees the change again
  // and retries it.
  if (ok) m_onDisk = std::move(m_bytes);
  if (!m_inPlace) return CDBFile::PostCommit(path, ok, m_backedUp);
  if (ok) return 0;
  // Back to the bytes before the commit (synced at once: no scope defers it any more).
  return CDBFile::WriteInPlace(path, m_old) ? 0 : -1;
}
