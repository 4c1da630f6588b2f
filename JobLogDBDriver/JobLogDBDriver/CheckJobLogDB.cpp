#include "CheckJobLogDB.h"

#include "CCMLibLogger.h"
#include "CDBCommitFlag.h"
#include "CDBFile.h"
#include "CNamedLock.h"
#include "FileLayer.h"

int CheckJobLogDB(const std::string& folder, unsigned lockWaitMs) {
  std::vector<std::string> backups = CDBCommitFlag::Backups(folder);
  // A first commit makes no backups but does leave the flag file.
  if (backups.empty() && !CDBCommitFlag::Exists(folder) && CDBCommitFlag::Temporaries(folder).empty()) return 0;

  CNamedLock lock;
  if (lock.Lock(kJobLogDBAccessLockName, lockWaitMs) != CNamedLock::kLocked) {
    CMLOG('e', -1, "CheckJobLogDB():mutex timeout.");
    return -1;
  }
  // Read again under the lock: a commit may have finished meanwhile.
  backups = CDBCommitFlag::Backups(folder);
  for (const auto& name : CDBCommitFlag::Temporaries(folder)) CDBFile::Remove(CDBFile::Join(folder, name));

  if (CDBCommitFlag::Exists(folder)) {
    for (const auto& name : backups) {
      const std::string backup = CDBFile::Join(folder, name);
      const std::string data = backup.substr(0, backup.size() - 3);
      // The rename replaces the half-written file in one step.
      if (!CDBFile::RestoreBackup(data)) {
        CMLOG('e', -1, "CheckJobLogDB():Rename file error.");
        return -1;
      }
    }
    for (const auto& name : CDBCommitFlag::CreatedNames(folder)) {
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
