#include "CDBStoredForm.h"

#include <cerrno>

#include "CCMLibLogger.h"
#include "CDBFile.h"
#include "CDBFileWriter.h"
#include "FileLayer.h"
#include "JobLogDBInterface.h"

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

int CDBStoredForm::PreCommit(const std::string& path, std::string bytes, const char* copyFailedMessage) {
  m_pending = m_inPlace = false;
  m_old.clear();
  if (m_unreadable) {
    CMLOG('e', JOBLOGDB_ERR_COMMIT, "[%s] could not be read; it is not written over.", path.c_str());
    return -1;
  }
  const bool exists = CDBFile::Exists(path);
  if (m_onDisk && *m_onDisk == bytes && exists) return 0;
  if (m_damaged && exists) {
    if (!CDBFile::KeepDamagedAside(path)) return -1;
    m_damaged = false;
  }
  if (exists && CDBFile::Size(path) <= kInPlaceLimit) {
    if (!zfile::ReadWholeFile(path, &m_old)) {
      CMLOG('e', errno, "%s errno[%d]", copyFailedMessage, errno);
      return -1;
    }
    m_inPlace = true;
  } else if (CDBFile::PreCommit(path, copyFailedMessage) != 0) {
    return -1;
  }
  m_bytes = std::move(bytes);
  m_pending = true;
  return 0;
}

void CDBStoredForm::GetUndo(const std::string& name, std::vector<std::pair<std::string, std::string>>* undo) const {
  if (m_pending && m_inPlace) undo->emplace_back(name, m_old);
}

int CDBStoredForm::Commit(const std::string& path) const {
  if (!m_pending) return 0;
  // The file holds the old bytes, read whole before the flag was written.
  if (m_inPlace) return CDBFile::WriteInPlace(path, m_bytes, m_old.size()) ? 0 : -1;
  CDBFileWriter writer(path);
  return writer.Open() && writer.Write(m_bytes.data(), m_bytes.size()) && writer.Finish() ? 0 : -1;
}

int CDBStoredForm::PostCommit(const std::string& path, bool ok) {
  if (!m_pending) return 0;
  m_pending = false;
  if (ok) m_onDisk = std::move(m_bytes);
  if (!m_inPlace) return CDBFile::PostCommit(path, ok);
  if (ok) return 0;
  // Back to the bytes before the commit (synced at once: no scope defers it any more).
  return CDBFile::WriteInPlace(path, m_old) ? 0 : -1;
}
