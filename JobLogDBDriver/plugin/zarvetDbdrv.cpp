// The exported functions of zarvetDbdrv: one database per process, guarded across processes by
// the named lock "T5M3XW8QKR.KW.zarvet/DBACCES" from StartJobLogDB to EndJobLogDB.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "CCMLibLogger.h"
#include "CDBCommitFlag.h"
#include "CJobLogDB.h"
#include "CJobLogDBIterator.h"
#include "CNamedLock.h"
#include "CheckJobLogDB.h"
#include "JobLogDBInterface.h"
#include "PluginExport.h"
#include "ShortenedWait.h"

namespace {

// Null while no database is open; calls that need one then return JOBLOGDB_ERR_NOT_OPEN, or 0 from
// the name lookups. Only StartJobLogDB and EndJobLogDB change it. The functions here take no
// in-process lock around it, so the caller must not let EndJobLogDB overlap another call.
std::unique_ptr<CJobLogDB> g_pJobLogDB;
// Held for as long as g_pJobLogDB is set. Declared after it, so at a normal process exit the lock
// goes first, the same order as in EndJobLogDB.
std::unique_ptr<CNamedLock> g_lock;

// Tests shorten the lock wait with ZARVET_DBACCES_WAIT_MS.
unsigned LockWaitMs() { return ShortenedWaitMs("ZARVET_DBACCES_WAIT_MS", kJobLogDBAccessLockWaitMs); }

// The cast is unchecked: the handle has to be one that CreateJobLogIterator stored, because that
// is where a CJobLogDBIterator pointer was turned into void*.
CJobLogDBIterator* Iterator(void* handle) { return static_cast<CJobLogDBIterator*>(handle); }

}  // namespace

ZARVET_EXPORT int StartJobLogDB(const char* folder, unsigned long long volume) {
  if (!folder || !*folder) return JOBLOGDB_ERR_PARAM;
  // The lock stays with the database already open; a second start must not let it go.
  if (g_pJobLogDB) return JOBLOGDB_ERR_LOCK;
  // Kept in a local until the database object exists, so each error return below gives the lock up
  // again and leaves g_lock as it was.
  auto lock = std::make_unique<CNamedLock>();
  // A timeout gets its own code, so the caller can tell a database in use elsewhere from a lock
  // that could not be taken at all.
  const int locked = lock->Lock(kJobLogDBAccessLockName, LockWaitMs());
  if (locked == CNamedLock::kTimeout) return JOBLOGDB_ERR_LOCK_TIMEOUT;
  if (locked != CNamedLock::kLocked) return JOBLOGDB_ERR_LOCK;
  // A writer that died mid-commit left its flag: repaired now, under the lock just taken, rather
  // than at the background task's next start, so the next commit can succeed.
  if (CDBCommitFlag::Exists(folder) && RepairJobLogDB(folder) != 0)
    CMLOG('e', JOBLOGDB_ERR_COMMIT, "the interrupted commit in [%s] could not be repaired.", folder);
  // Built after the repair and under the lock, so it does not start from files another process is
  // halfway through committing. A failed repair is logged but does not stop the start. With
  // nothrow, a failed allocation of the object comes back as null and can be reported as a code.
  auto* db = new (std::nothrow) CJobLogDB(folder, volume);
  if (!db) {
    CMLOG('e', JOBLOGDB_ERR_MEMORY, "new CJobLogDB() failed.");
    return JOBLOGDB_ERR_MEMORY;
  }
  g_pJobLogDB.reset(db);
  // From here the lock outlives this call and is held until EndJobLogDB.
  g_lock = std::move(lock);
  return 0;
}

// Does not commit: changes made since the last successful Commit are dropped with the object.
// Returns 0 even when nothing is open, since resetting empty pointers does nothing.
ZARVET_EXPORT int EndJobLogDB() {
  // The database's files are settled by now: taking its objects down touches none of them, so
  // the next user need not wait for that.
  std::unique_ptr<CJobLogDB> closed = std::move(g_pJobLogDB);
  g_lock.reset();
  closed.reset();
  return 0;
}

// A commit that fails with JOBLOGDB_ERR_COMMIT keeps its changes in memory, so calling this again
// can still write them. The named lock is not taken here; it has been held since StartJobLogDB.
ZARVET_EXPORT int Commit() {
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->Commit();
}

// The record is only in memory until Commit writes it.
ZARVET_EXPORT int AddJobLog(const tagJOBLOGDB_DATA_t* record, const char* encoding, const tagJoblogField_t* fields,
                            unsigned long fieldCount) {
  // Arguments are checked before the open state, so a bad argument yields JOBLOGDB_ERR_PARAM even
  // with no database open. A null fields pointer is refused even when fieldCount is 0.
  if (!record || !encoding || !*encoding || !fields) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->AddJobLog(record, encoding, fields, fieldCount);
}

ZARVET_EXPORT int DeleteJobLog(const char* printerId, const tagJOBLOGDB_TERM_t* term,
                               const tagJOBLOGDB_CALLBACK_t* callback) {
  // The callback is left out of the check and passed on as it came, null included.
  if (!printerId || !*printerId || !term) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->DeleteJobLog(printerId, term, callback);
}

ZARVET_EXPORT int GetJobLogCount(const tagJOBLOGDB_FILTER_t* filter, int32_t* count) {
  int result = JOBLOGDB_ERR_PARAM;
  if (filter && count) result = g_pJobLogDB ? g_pJobLogDB->GetJobLogCount(filter, count, nullptr) : JOBLOGDB_ERR_NOT_OPEN;
  // A cancelled count goes back to the caller like other results, but is not logged as an error.
  if (result != 0 && result != static_cast<int>(JOBLOGDB_ERR_CANCEL)) CMLOG('e', result, "GetJobLogCount() failed.");
  return result;
}

ZARVET_EXPORT int GetJobLog(const tagJOBLOGDB_FILTER_t* filter, tagJOBLOGDB_VIEW_t* view) {
  if (!filter || !view) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->GetJobLog(filter, view);
}

// The return value carries only the status. The id goes out through the pointer, which is left
// unwritten on an error.
ZARVET_EXPORT int GetFieldSetId(tagJOBLOGDB_FIELDSET_t* fieldSet, int32_t* id) {
  if (!fieldSet || !id) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  *id = static_cast<int32_t>(g_pJobLogDB->GetFieldSetId(fieldSet));
  return 0;
}

ZARVET_EXPORT int GetFieldSet(unsigned fieldSetId, tagJOBLOGDB_FIELDSET_t* out) {
  // 0 is refused as a field set id before the database is asked.
  if (fieldSetId == 0 || !out) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->GetFieldSet(fieldSetId, out);
}

ZARVET_EXPORT int GetMergedFieldSet(tagJOBLOGDB_FIELDSET_t* out) {
  if (!out) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->GetMergedFieldSet(out);
}

ZARVET_EXPORT int GetSectionList(tagJOBLOGDB_USERLIST_t* out) {
  if (!out) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->GetSectionList(out);
}

ZARVET_EXPORT int GetOwnerList(tagJOBLOGDB_USERLIST_t* out) {
  if (!out) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->GetOwnerList(out);
}

ZARVET_EXPORT int GetAccountId2List(tagJOBLOGDB_USERLIST_t* out) {
  if (!out) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "pAccountId2List is NULL");
    return JOBLOGDB_ERR_PARAM;
  }
  if (!g_pJobLogDB) {
    CMLOG('e', JOBLOGDB_ERR_NOT_OPEN, "g_pJobLogDB is NULL");
    return JOBLOGDB_ERR_NOT_OPEN;
  }
  return g_pJobLogDB->GetAccountId2List(out);
}

ZARVET_EXPORT int GetOldestTime(int64_t* time) {
  if (!time) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->GetOldestTime(time);
}

ZARVET_EXPORT int GetLatestTime(int64_t* time) {
  if (!time) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->GetLatestTime(time);
}

ZARVET_EXPORT int MoveJobLog(const char* newFolder, const tagJOBLOGDB_CALLBACK_t* callback) {
  if (!newFolder || !*newFolder) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->MoveJobLog(newFolder, callback);
}

ZARVET_EXPORT int ImportJobLog(const char* path, const tagJOBLOGDB_CALLBACK_t* callback) {
  if (!path || !*path) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->ImportJobLog(path, callback);
}

ZARVET_EXPORT int ExportJobLog(const char* path, const char* printerId, const tagJOBLOGDB_TERM_t* term,
                               const tagJOBLOGDB_CALLBACK_t* callback) {
  if (!path || !*path || !printerId || !*printerId || !term) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->ExportJobLog(path, printerId, term, callback);
}

ZARVET_EXPORT int ChangeManagePrinter(const tagJOBLOGDB_MNGPRINTER_t* list) {
  if (!list) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  return g_pJobLogDB->ChangeManagePrinter(list);
}

// Works through a static member, so a view can still be released after EndJobLogDB.
ZARVET_EXPORT void ReleaseJobLog(tagJOBLOGDB_VIEW_t* view) { CJobLogDB::ReleaseView(view); }

ZARVET_EXPORT void ReleaseFieldSet(tagJOBLOGDB_FIELDSET_t* set) { CJobLogDB::ReleaseFieldSet(set); }

ZARVET_EXPORT void ReleaseUser(tagJOBLOGDB_USERLIST_t* list) { CJobLogDB::ReleaseUser(list); }

// The prepared filter is what GetRange takes; it is given back with ReleaseJobLogFilter.
ZARVET_EXPORT int GetCurrentJobLogFilter(const tagJOBLOGDB_FILTER_t* filter, tagFILTER_JOBLOG_t* prepared) {
  if (!filter || !prepared) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) {
    CMLOG('e', JOBLOGDB_ERR_NOT_OPEN, "g_pJobLogDB is NULL.");
    return JOBLOGDB_ERR_NOT_OPEN;
  }
  return g_pJobLogDB->GetCurrentJobLogFilter(filter, prepared);
}

ZARVET_EXPORT void ReleaseJobLogFilter(tagFILTER_JOBLOG_t* prepared) { CJobLogDB::ReleaseFilter(prepared); }

// Frees the data of one entry, not the entry itself. The pointer is cleared so that a second
// release of the same entry does nothing.
ZARVET_EXPORT void ReleaseSingleJobLog(tagJOBLOGDB_VIEWDATA_t* entry) {
  if (!entry || !entry->data) return;
  std::free(entry->data);
  entry->data = nullptr;
}

ZARVET_EXPORT int GetRange(const tagFILTER_JOBLOG_t* filter, unsigned start, unsigned count,
                           tagJOBLOGDB_VIEWDATA_t* views, int32_t* read, bool countOnly) {
  if (!filter || !views || !read) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) return JOBLOGDB_ERR_NOT_OPEN;
  // Clamped because the database takes a signed count: 3000000000 becomes 2147483647, where a
  // plain cast would give -1294967296.
  const int32_t wanted = count > static_cast<unsigned>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(count);
  return g_pJobLogDB->GetRange(filter, start, wanted, views, read, nullptr, countOnly);
}

// Unlike the other release functions, this one needs the database open, so ranges have to be
// released before EndJobLogDB.
ZARVET_EXPORT void ReleaseRange(tagJOBLOGDB_VIEWDATA_t* views, int32_t count) {
  if (!g_pJobLogDB) {
    CMLOG('e', JOBLOGDB_ERR_NOT_OPEN, "g_pJobLogDB is NULL.");
    return;
  }
  CJobLogDB::ReleaseRange(views, count);
}

// The handle is freed by DisposeJobLogIterator.
ZARVET_EXPORT int CreateJobLogIterator(void** handle) {
  if (!handle) return JOBLOGDB_ERR_PARAM;
  if (!g_pJobLogDB) {
    CMLOG('e', JOBLOGDB_ERR_NOT_OPEN, "g_pJobLogDB is NULL.");
    return JOBLOGDB_ERR_NOT_OPEN;
  }
  std::vector<CJobLogPrinter*> printers;
  // Only pointers are collected; the printers still belong to the database, so the iterator must
  // not be used after EndJobLogDB. Without a job log list the iterator gets no printers.
  if (g_pJobLogDB->GetJobLogList()) g_pJobLogDB->GetJobLogList()->GetPrinters(&printers);
  *handle = new (std::nothrow) CJobLogDBIterator(std::move(printers));
  return 0;
}

// A null handle is accepted, since deleting null does nothing.
ZARVET_EXPORT void DisposeJobLogIterator(void* handle) { delete Iterator(handle); }

// This call and the two below take nothing but the handle, so the position in the walk is kept
// behind it and not in this module. A null handle yields null.
ZARVET_EXPORT const char* GetNextPrinterId(void* handle) {
  return handle ? Iterator(handle)->GetNextPrinterId() : nullptr;
}

ZARVET_EXPORT const tagJOBLOG_DATA_HEADER_t* GetNextJobLogOfCurrentPrinter(void* handle) {
  return handle ? Iterator(handle)->GetNextJobLogOfCurrentPrinter() : nullptr;
}

ZARVET_EXPORT const char* GetCurrentJobLogData(void* handle) {
  return handle ? Iterator(handle)->GetCurrentJobLogData() : nullptr;
}

ZARVET_EXPORT uint32_t GetOwnerInternalIdWithName(const char* name) {
  if (!g_pJobLogDB) {
    CMLOG('e', JOBLOGDB_ERR_NOT_OPEN, "g_pJobLogDB is NULL.");
    return 0;
  }
  // 0 stands for every failure here; a null name or a missing owner list is not logged, unlike a
  // closed database.
  if (!name || !g_pJobLogDB->GetOwnerListObject()) return 0;
  return g_pJobLogDB->GetOwnerListObject()->GetOwnerMngId(name);
}

ZARVET_EXPORT uint16_t GetAccoutId1InternalIdWithName(const char* name) {
  if (!name || !g_pJobLogDB) {
    CMLOG('e', 0, "pName or g_pJogLogDB is NULL.");
    return 0;
  }
  // The job log list must exist, although the lookup itself uses only the section list.
  if (!g_pJobLogDB->GetJobLogList()) {
    CMLOG('e', 0, "GetJobLogList() failed.");
    return 0;
  }
  if (!g_pJobLogDB->GetSectionListObject()) {
    CMLOG('e', 0, "GetSectionList() failed.");
    return 0;
  }
  return g_pJobLogDB->GetSectionListObject()->GetSectionMngId(name);
}

ZARVET_EXPORT uint16_t GetAccoutId2InternalIdWithName(const char* name) {
  if (!name || !g_pJobLogDB) {
    CMLOG('e', 0, "pName or g_pJogLogDB is NULL.");
    return 0;
  }
  CJobLogList* list = g_pJobLogDB->GetJobLogList();
  if (!list) {
    CMLOG('e', 0, "GetJobLogList() failed.");
    return 0;
  }
  // This list hangs off the job log list and not off the database, so the job log list has to be
  // checked first.
  if (!list->GetAccountId2List()) {
    CMLOG('e', 0, "GetAccountId2List() failed.");
    return 0;
  }
  return list->GetAccountId2List()->GetSectionMngId(name);
}

// The entries are freed by DestroyPrinterList.
ZARVET_EXPORT int BuildPrinterList(tagJOBLOGDB_PRINTERLIST_t* list) {
  if (!list) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "BuildPrinterList failed.");
    return JOBLOGDB_ERR_PARAM;
  }
  // Emptied before anything can fail, so after an error DestroyPrinterList can still take the
  // list. Earlier contents are not freed: a filled list must be destroyed before it is built
  // again.
  list->count = 0;
  list->printers = nullptr;
  if (!g_pJobLogDB) {
    CMLOG('e', JOBLOGDB_ERR_NOT_OPEN, "BuildPrinterList failed.");
    return JOBLOGDB_ERR_NOT_OPEN;
  }
  std::vector<CJobLogPrinter*> printers;
  if (g_pJobLogDB->GetJobLogList()) g_pJobLogDB->GetJobLogList()->GetPrinters(&printers);
  // No printers is a success with an empty list. Going on would call calloc with 0 entries, which
  // may return null and look like a lack of memory.
  if (printers.empty()) return 0;
  // Allocated with calloc because DestroyPrinterList uses free. The zero fill also clears the
  // bytes behind a short id.
  auto* entries = static_cast<tagJOBLOGDB_PRINTERLIST_DATA_t*>(
      std::calloc(printers.size(), sizeof(tagJOBLOGDB_PRINTERLIST_DATA_t)));
  if (!entries) {
    CMLOG('e', JOBLOGDB_ERR_MEMORY, "BuildPrinterList failed.");
    return JOBLOGDB_ERR_MEMORY;
  }
  for (size_t i = 0; i < printers.size(); ++i) {
    // Cut to leave room for the terminator: an array of 64 bytes would take at most 63 characters.
    // The copy below then includes the terminator through size() + 1.
    const std::string id = printers[i]->GetPrinterId().substr(0, sizeof entries[i].printerId - 1);
    std::memcpy(entries[i].printerId, id.c_str(), id.size() + 1);
    entries[i].managed = printers[i]->GetEnable();
    entries[i].hasJobLog = printers[i]->HasJobLog();
  }
  // Handed over once every entry is filled. The entries hold copies, so they stay readable after
  // EndJobLogDB but do not follow later changes.
  list->printers = entries;
  list->count = static_cast<int32_t>(printers.size());
  return 0;
}

ZARVET_EXPORT int DestroyPrinterList(tagJOBLOGDB_PRINTERLIST_t* list) {
  if (!list) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "DestroyPrinterList failed.");
    return JOBLOGDB_ERR_PARAM;
  }
  // One free is enough because the ids lie inside the entries. The pointer must be null or come
  // from BuildPrinterList; clearing it makes a second call harmless.
  std::free(list->printers);
  list->printers = nullptr;
  list->count = 0;
  return 0;
}
