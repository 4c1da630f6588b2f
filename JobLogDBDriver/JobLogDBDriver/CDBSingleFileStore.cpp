#include "CDBSingleFileStore.h"

#include "CDBFile.h"

int CDBSingleFileStore::PreCommit() const { return CDBFile::PreCommit(FilePath(), m_copyFailedMessage); }

int CDBSingleFileStore::PostCommit(bool ok) const { return CDBFile::PostCommit(FilePath(), ok); }

uint64_t CDBSingleFileStore::GetVolume() const { return CDBFile::Size(FilePath()); }

void CDBSingleFileStore::GetFileName(std::string* name) const {
  if (name) *name = m_fileName;
}

std::string CDBSingleFileStore::FilePath() const { return CDBFile::Join(m_folder, m_fileName); }
