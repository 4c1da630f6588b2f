#include "CheckJobLogDB.h"

#include "CCMLibLogger.h"
#include "CDBCommitFlag.h"
#include "CDBFile.h"
#include "CNamedLock.h"
#include "FileLayer.h"

namespace {

bool NothingToRepair(const std::string& folder) {
  std::vector<std::string> backups, temporaries;
  // A folder that cannot be read is left to the repair, which reports it.
  if (!CDBCommitFlag::Backups(folder, &backups) || !CDBCommitFlag::Temporaries(folder, &temporaries)) return false;
  // A first commit makes no backups but does leave the flag file.
  return backups.empty() && temporaries.empty() && !CDBCommitFlag::Exists(folder);
}

}  // namespace

int RepairJobLogDB(const std::string& folder) {
  std::vector<std::string> backups, temporaries;
  if (!CDBCommitFlag::Backups(folder, &backups) || !CDBCommitFlag::Temporaries(folder, &temporaries)) {
    CMLOG('e', errno, "CheckJobLogDB(): the folder cannot be read. [%s]", folder.c_str());
    return -1;
  }
  for (const auto& name : temporaries) CDBFile::Remove(CDBFile::Join(folder, name));

  if (CDBCommitFlag::Exists(folder)) {
    CDBCommitFlag::Entries entries;
    if (!CDBCommitFlag::Read(folder, &entries)) {
      CMLOG('e', errno, "CheckJobLogDB(): the flag file cannot be read.");
      return -1;
    }
    for (const auto& name : backups) {
      const std::string backup = CDBFile::Join(folder, name);
      const std::string data = backup.substr(0, backup.size() - 3);
      // The rename replaces the half-written file in one step.
      if (!CDBFile::RestoreBackup(data)) {
        CMLOG('e', -1, "CheckJobLogDB():Rename file error.");
        return -1;
      }
    }
    // Appends never touch the bytes before them: cutting the file back gives the old one.
    for (const auto& [name, length] : entries.appended) {
      if (!CDBFile::TruncateTo(CDBFile::Join(folder, name), length)) {
        CMLOG('e', errno, "CheckJobLogDB(): [%s] cannot be cut back to %llu bytes.", name.c_str(),
              static_cast<unsigned long long>(length));
        return -1;
      }
    }
    for (const auto& [name, bytes] : entries.undo) {
      if (!CDBFile::WriteInPlace(CDBFile::Join(folder, name), bytes)) {
        CMLOG('e', errno, "CheckJobLogDB(): [%s] cannot be written back.", name.c_str());
        return -1;
      }
    }
    for (const auto& name : entries.created) {
      const std::string path = CDBFile::Join(folder, name);
      if (!CDBFile::Exists(CDBFile::BackupPath(path)) && !CDBFile::Remove(path)) {
        CMLOG('e', -1, "CheckJobLogDB():Rename file error.");
        return -1;
      }
    }
    zfile::SyncFolder(folder);
    if (!CDBCommitFlag::Remove(folder)) return -1;
  } else {
    for (const auto& name : backups) CDBFile::Remove(CDBFile::Join(folder, name));
  }
  return 0;
}

int CheckJobLogDB(const std::string& folder, unsigned lockWaitMs) {
  if (NothingToRepair(folder)) return 0;
  CNamedLock lock;
  if (lock.Lock(kJobLogDBAccessLockName, lockWaitMs) != CNamedLock::kLocked) {
    CMLOG('e', -1, "CheckJobLogDB():mutex timeout.");
    return -1;
  }
  // Read again under the lock: a commit may have finished meanwhile.
  return RepairJobLogDB(folder);
}
