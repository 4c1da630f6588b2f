// The job-log management window's database operations: import, export, delete and move, each
// around one use-counted open, with a commit after every change and the cancel button disabled
// while it runs. A move also takes the cross-process move lock, ends the background task first
// and records the new folder in the database setting file.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ActionLogWriter.h"
#include "CCommonBNTUtility.h"
#include "CNamedLock.h"
#include "CProgressBlock.h"
#include "CommonXmlPxd.h"
#include "JobCostMaker.h"
#include "ShortenedWait.h"

namespace {

constexpr const char* kMoveLockName = "T5M3XW8QKR.KW.zarvet/DBMOVE";
constexpr unsigned kMoveLockWaitMs = 600000;
constexpr int kMoveLockNotObtained = 5100;

// Tests shorten the move lock's wait with ZARVET_DBMOVE_WAIT_MS.
unsigned MoveLockWaitMs() { return ShortenedWaitMs("ZARVET_DBMOVE_WAIT_MS", kMoveLockWaitMs); }

// The move lock, released when the move returns.
struct ScopedMoveLock {
  CNamedLock lock;
  bool held = false;
  ScopedMoveLock() { held = lock.Lock(kMoveLockName, MoveLockWaitMs()) == CNamedLock::kLocked; }
  ~ScopedMoveLock() {
    if (held) lock.Unlock();
  }
};

}  // namespace

int CJobCostMaker::ReqJobLogImport(const char* path, const tagJOBLOGDB_CALLBACK_t* callback) {
  CProgressBlock block(callback);
  if (!m_db.ImportJobLog || !m_db.Commit || !StartJobLogDB()) return -1;
  int result = m_db.ImportJobLog(path, block.GetCallback());
  if (result == 0) {
    block.DisableCancellation();
    result = m_db.Commit();
  }
  EndJobLogDB();
  return result;
}

int CJobCostMaker::ReqJobLogExport(const char* path, const char* printerId, const tagJOBLOGDB_TERM_t* term,
                                   const tagJOBLOGDB_CALLBACK_t* callback) {
  if (!m_db.ExportJobLog || !StartJobLogDB()) return -1;
  const int result = m_db.ExportJobLog(path, printerId, term, callback);
  EndJobLogDB();
  return result;
}

int CJobCostMaker::ReqJobLogDelete(const char* printerId, const tagJOBLOGDB_TERM_t* term,
                                   const tagJOBLOGDB_CALLBACK_t* callback) {
  if (!m_db.DeleteJobLog || !m_db.Commit || !StartJobLogDB()) return -1;
  int result = m_db.DeleteJobLog(printerId, term, callback);
  if (result == 0) result = m_db.Commit();
  EndJobLogDB();
  return result;
}

int CJobCostMaker::ReqJobLogMove(const char* newFolder, const tagJOBLOGDB_CALLBACK_t* callback) {
  ScopedMoveLock lock;
  if (!lock.held) {
    CORE_LOG_ERROR(kMoveLockNotObtained, "the database move lock was not obtained.");
    return kMoveLockNotObtained;
  }
  {
    CCommonXmlPxd* xml = nullptr;
    if (!CCommonBNTUtility::CreateXmlPxd(&xml) || !xml) return -1;
    const bool named = ReadBntPipeNames(xml);
    const bool ended = named && WaitForEndOfBnt(xml, static_cast<unsigned>(-1));
    CCommonBNTUtility::DeleteXmlPxd(xml);
    if (!ended) {
      CORE_LOG_ERROR(-1, "the background task was not ended before the database move.");
      return -1;
    }
  }
  if (!m_db.MoveJobLog || !m_db.Commit || !newFolder || !StartJobLogDB()) return -1;
  CProgressBlock block(callback);
  int result = m_db.MoveJobLog(newFolder, block.GetCallback());
  if (result == 0) {
    // The job logs are in the new folder now, and the next start looks where the setting file
    // says: a move that is not committed and written there is undone.
    const std::string oldFolder = m_folderPath;
    m_folderPath = newFolder;
    block.DisableCancellation();
    result = m_db.Commit();
    if (result == 0 && !RewriteDBSettingFile()) result = -1;
    if (result != 0) UndoJobLogMove(oldFolder);
  }
  EndJobLogDB();
  return result;
}

void CJobCostMaker::UndoJobLogMove(const std::string& oldFolder) {
  const std::string movedTo = m_folderPath;
  // A failed move leaves the files where they were, so the driver's answer tells where they are.
  const int back = m_db.MoveJobLog(oldFolder.c_str(), nullptr);
  if (back == 0) {
    m_folderPath = oldFolder;
    if (const int committed = m_db.Commit(); committed != 0)
      CORE_LOG_ERROR(committed, "Commit() failed after the database move was undone.");
    CORE_LOG_ERROR(-1, ("the database move was undone; the job logs stay in " + oldFolder).c_str());
    return;
  }
  CORE_LOG_ERROR(back, ("the database move cannot be undone; the job logs are in " + movedTo).c_str());
  if (RewriteDBSettingFile())
    CORE_LOG_ERROR(-1, ("the database setting file now names " + movedTo + ", which holds the job logs").c_str());
  else
    CORE_LOG_ERROR(-1, ("the database setting file still names " + oldFolder + " while the job logs are in " +
                        movedTo)
                           .c_str());
}

bool CJobCostMaker::RewriteDBSettingFile() {
  CCommonXmlPxd* xml = nullptr;
  bool written = false;
  if (CCommonBNTUtility::CreateXmlPxd(&xml) && xml) {
    std::string path;
    // The whole 64-bit limit, as read: a limit above 4 GiB must come back unchanged.
    written = xml->GetDBSettingFilePath(&path) &&
              xml->CreateDBSettingFile(path, m_folderPath, std::to_string(m_volumeLimit)) == 0;
    CCommonBNTUtility::DeleteXmlPxd(xml);
  }
  if (!written) CORE_LOG_ERROR(-1, "the database setting file cannot be rewritten after the move.");
  return written;
}
