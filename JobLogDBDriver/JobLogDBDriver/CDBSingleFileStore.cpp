/*
 * Turns the content in memory into bytes and leaves the decision to write, back up or restore to
 * m_form, so PreCommit, Commit and PostCommit have to run in that order.
 */
#include "CDBSingleFileStore.h"

#include "CDBFile.h"
#include "CDBFileWriter.h"

int CDBSingleFileStore::PreCommit() {
  std::string bytes;
  if (!Serialize(&bytes)) return -1;
  return m_form.PreCommit(FilePath(), std::move(bytes), m_copyFailedMessage);
}

int CDBSingleFileStore::Commit() { return m_form.Commit(FilePath()); }

int CDBSingleFileStore::PostCommit(bool ok) { return m_form.PostCommit(FilePath(), ok); }

int CDBSingleFileStore::WriteNow() const {
  std::string bytes;
  if (!Serialize(&bytes)) return -1;
  CDBFileWriter writer(FilePath());
  return writer.Open() && writer.Write(bytes.data(), bytes.size()) && writer.Finish() ? 0 : -1;
}

// Content that cannot be serialized is recorded as empty bytes, while the read state is still
// passed on unchanged.
void CDBSingleFileStore::NoteRead(CDBStoredForm::ReadState state) {
  std::string form;
  if (!Serialize(&form)) form.clear();
  m_form.SetRead(state, std::move(form));
}

uint64_t CDBSingleFileStore::GetVolume() const { return CDBFile::Size(FilePath()); }

void CDBSingleFileStore::GetFileName(std::string* name) const {
  if (name) *name = m_fileName;
}

std::string CDBSingleFileStore::FilePath() const { return CDBFile::Join(m_folder, m_fileName); }
