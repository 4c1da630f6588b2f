/*
 * Stores records through a database driver loaded at run time and turns the driver's results into
 * the helper's own codes. A batch runs ConnectDB, AddFieldSet, AddJobLog for each record, Commit
 * and DisconnectDB, in that order. The driver handle and the function addresses found in it are
 * kept from batch to batch, while m_open follows the single database session. AddFieldSet leaves
 * its id in m_fieldSetId, and the records added after it carry that id. The destructor only
 * unloads the driver, so an open session has to be ended by DisconnectDB first.
 */
#include "CAccessDB.h"
#include "DetchText.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "JobLogDBInterface.h"

namespace {

using StartFn = int (*)(const char*, unsigned long long);
using EndFn = int (*)();
using FieldSetIdFn = int (*)(tagJOBLOGDB_FIELDSET_t*, int32_t*);
using AddFn = int (*)(const tagJOBLOGDB_DATA_t*, const char*, const tagJoblogField_t*, unsigned long);
using CommitFn = int (*)();

}  // namespace

CAccessDB::CAccessDB(std::string folder, unsigned long long volume, std::string driverPath, IDetchLogger* log)
    : m_log(log), m_folder(std::move(folder)), m_volume(volume), m_driverPath(std::move(driverPath)) {}

CAccessDB::~CAccessDB() { FreeDriver(); }

// Looks an export up once and keeps its address in m_exports, so later batches skip the lookup. Fn
// must match the export's real signature, because the cast cannot check it. A failed lookup is not
// remembered: the next call tries again and logs again.
template <typename Fn>
Fn CAccessDB::Bind(Export which, const char* name, const char* missing, const char* printerId) {
  void*& bound = m_exports[which];
  if (!bound && m_driver) bound = reinterpret_cast<void*>(GetProcAddress(m_driver, name));
  if (!bound) DETCHLOG(m_log, printerId, GetLastError(), 'e', "%s", missing);
  return reinterpret_cast<Fn>(bound);
}

// The cached addresses point into the library, so they are cleared together with it. Otherwise
// Bind would hand out a dead address after the driver is loaded again.
void CAccessDB::FreeDriver() {
  if (m_driver) FreeLibrary(m_driver);
  m_driver = nullptr;
  m_exports.fill(nullptr);
}

// Gives 0 with a session open, kDetchTimeoutBeforeCommit when the database lock was not obtained
// in time, or another code for a failure. AddDB tries again only after the timeout.
int CAccessDB::ConnectDB() {
  // The driver stays loaded from the first connection to the end of the run: loading it again for
  // every batch cost a tenth of a long fetch. The database and its lock still end with each batch.
  if (!m_driver) m_driver = LoadLibrary(m_driverPath.c_str());
  if (!m_driver) {
    DETCHLOG(m_log, "", kDetchDriverNotLoaded, 'e', "ConnectDB(): LoadLibrary() error.");
    return kDetchDriverNotLoaded;
  }
  auto start = Bind<StartFn>(kStart, "StartJobLogDB", "ConnectDB(): GetProcAddress() error(StartJobLogDB).");
  if (!start) {
    FreeDriver();
    return kDetchDatabaseFailure;
  }
  const int result = start(m_folder.c_str(), m_volume);
  if (result == 0) {
    m_open = true;
    return 0;
  }
  // The driver stays loaded and m_open stays false here, so ConnectDB can simply be called again.
  if (result == static_cast<int>(JOBLOGDB_ERR_LOCK_TIMEOUT)) {
    DETCHLOG(m_log, "", GetLastError(), 'd', "AddJobLog(): StartJobLogDB() timeout.");
    return kDetchTimeoutBeforeCommit;
  }
  DETCHLOG(m_log, "", result, 'e', "AddJobLog(): StartJobLogDB() error.");
  return kDetchDatabaseFailure;
}

int CAccessDB::DisconnectDB() {
  if (!m_driver || !m_open) {
    DETCHLOG(m_log, "", kDetchDatabaseFailure, 'e', "DisconnectDB(): m_hDBDll == NULL");
    return kDetchDatabaseFailure;
  }
  // Cleared before the driver is called, so the session counts as ended even when EndJobLogDB is
  // missing or fails, and a second call is refused instead of ending it twice.
  m_open = false;
  auto end = Bind<EndFn>(kEnd, "EndJobLogDB", "DisconnectDB(): GetProcAddress() error(EndJobLogDB).");
  if (!end) {
    FreeDriver();
    return kDetchDatabaseFailure;
  }
  const int result = end();
  if (result != 0) {
    DETCHLOG(m_log, "", result, 'e', "Commit(): EndJobLogDB() error.");
    return kDetchDatabaseFailure;
  }
  return 0;
}

// Has to succeed before AddJobLog, which stamps each record with the id kept here. An unusable set
// is refused before the driver is touched, with a code different from a database failure.
int CAccessDB::AddFieldSet(CDetchFieldSet* fieldSet) {
  if (!fieldSet) {
    DETCHLOG(m_log, "", kDetchUnusableFieldSet, 'e', "AddFieldSet(): in_pFieldSet == NULL");
    return kDetchUnusableFieldSet;
  }
  if (fieldSet->GetFieldNum() == 0) {
    DETCHLOG(m_log, "", kDetchUnusableFieldSet, 'e', "AddFieldSet(): in_pFieldSet->GetFieldNum() == 0");
    return kDetchUnusableFieldSet;
  }
  if (!fieldSet->GetIsModify()) {
    DETCHLOG(m_log, "", kDetchUnusableFieldSet, 'e', "AddFieldSet(): !in_pFieldSet->GetIsModify()");
    return kDetchUnusableFieldSet;
  }
  if (!m_driver || !m_open) {
    DETCHLOG(m_log, "", kDetchUnusableFieldSet, 'e', "AddFieldSet(): m_hDBDll == NULL");
    return kDetchDatabaseFailure;
  }
  auto getId = Bind<FieldSetIdFn>(kFieldSetId, "GetFieldSetId", "AddFieldSet(): GetProcAddress() error(GetFieldSetId).");
  if (!getId) return kDetchDatabaseFailure;
  std::vector<tagJOBLOGDB_FIELD_t> entries;
  try {
    entries.resize(fieldSet->Fields().size());
  } catch (const std::bad_alloc&) {
    DETCHLOG(m_log, "", kDetchDatabaseFailure, 'e', "AddFieldSet(): Memory allocate error.");
    return kDetchDatabaseFailure;
  }
  // The map holds the fields in order of their order values.
  size_t i = 0;
  for (const auto& [order, field] : fieldSet->Fields()) {
    tagJOBLOGDB_FIELD_t& e = entries[i++];
    std::memset(&e, 0, sizeof e);
    // Texts longer than the fixed fields are cut, leaving room for the terminating zero.
    CopyCut(e.name, sizeof e.name, field->GetName());
    CopyCut(e.type, sizeof e.type, field->GetType());
    CopyCut(e.unit, sizeof e.unit, field->GetUnit());
    e.factor = field->GetFactor();
    e.meta = field->GetMeta();
  }
  tagJOBLOGDB_FIELDSET_t set{};
  set.count = static_cast<int32_t>(entries.size());
  // The set only points at the entries, so the vector must live until getId has returned.
  set.fields = entries.data();
  int32_t id = 0;
  const int result = getId(&set, &id);
  if (result != 0) {
    DETCHLOG(m_log, "", result, 'e', "AddFieldSet(): Failed.");
    return kDetchDatabaseFailure;
  }
  m_fieldSetId = static_cast<uint32_t>(id);
  return 0;
}

// An empty record counts as stored and never reaches the driver. The data passed on refers to the
// record's own bytes, so the record must stay alive during the call.
int CAccessDB::AddJobLog(const std::string& printerId, const CDetchJobLog& record, const tagJoblogField_t* fields,
                         unsigned long fieldCount) {
  if (!record.GetRecord() || record.GetRecordSize() == 0) return 0;
  auto add = Bind<AddFn>(kAdd, "AddJobLog", "AddJobLog(): GetProcAddress() error(AddJobLog).", printerId.c_str());
  if (!add) return kDetchDatabaseFailure;
  tagJOBLOGDB_DATA_t data{};
  CopyCut(data.printerId, sizeof data.printerId, printerId);
  data.execTime = record.GetTime();
  data.fieldSetId = m_fieldSetId;
  data.size = static_cast<uint32_t>(record.GetRecordSize());
  data.data = reinterpret_cast<const char*>(record.GetRecord());
  const int result = add(&data, "utf8", fields, fieldCount);
  if (result == 0) return 0;
  DETCHLOG(m_log, printerId.c_str(), result, 'e', "AddJobLog(): AddJobLog() error.");
  // A duplicate gets a code of its own, so that the caller can pass over it and go on with the
  // batch.
  return result == static_cast<int>(JOBLOGDB_ERR_DUPLICATE) ? kDetchAlreadyStored : kDetchDatabaseFailure;
}

int CAccessDB::Commit() {
  if (!m_driver || !m_open) {
    DETCHLOG(m_log, "", kDetchDatabaseFailure, 'e', "Commit(): m_hDBDll == NULL");
    return kDetchDatabaseFailure;
  }
  auto commit = Bind<CommitFn>(kCommit, "Commit", "Commit(): GetProcAddress() error(Commit).");
  if (!commit) return kDetchDatabaseFailure;
  const int result = commit();
  if (result != 0) {
    DETCHLOG(m_log, "", result, 'e', "Commit(): Commit() error.");
    return kDetchDatabaseFailure;
  }
  return 0;
}
